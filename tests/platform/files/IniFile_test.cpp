/*
 * Checks that settings are looked up without regard to case, that missing or unreadable values
 * give the caller's default, and that a save leaves other lines as they were. Edits show in later
 * reads of the same object; UpdateFile puts them on disk, where a second object reads them back.
 */
#include "platform/files/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(IniFile, MissingFileReadsDefaults)
{
    TempDir dir;
    IniFile ini(dir.File("none.ini"));
    EXPECT_EQ(ini.ReadString("Main", "DefaultStyle", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Main", "Options", 1), 1);
    EXPECT_TRUE(ini.ReadBool("Main", "RastrCache ", true));
}

TEST(IniFile, KeepsKeysAsWrittenAndUnknownLines)
{
    TempDir dir;
    std::string name = dir.File("vorlan.ini");
    WriteFileBytes(name, "; settings\r\n[Main]\r\nUnknown=keep me\r\nRastrCache =0\r\n\r\n[Other]\r\nA=1\r\n");
    {
        IniFile ini(name);
        EXPECT_FALSE(ini.ReadBool("main", "RASTRCACHE ", true));
        // Surrounding blanks of a key do not matter when reading.
        EXPECT_FALSE(ini.ReadBool("Main", "RastrCache", true));
        ini.WriteBool("Main", "RastrCache ", true);
        ini.WriteString("Main", "DefaultStyle", "Стили.mst");
        ini.WriteString("New", "Key ", " value");
        ini.UpdateFile();
    }
    std::string bytes = ReadFileBytes(name);
    // The changed key keeps its place and its spelling, blank included. A new key follows the last
    // one of its section, before the empty line, and a new section goes to the end. Cyrillic is
    // stored as CP1251.
    EXPECT_EQ(bytes, "; settings\r\n[Main]\r\nUnknown=keep me\r\nRastrCache =1\r\nDefaultStyle=\xd1\xf2\xe8\xeb\xe8.mst\r\n\r\n"
                     "[Other]\r\nA=1\r\n[New]\r\nKey = value\r\n");
    IniFile again(name);
    EXPECT_EQ(again.ReadString("MAIN", "defaultstyle", ""), "Стили.mst");
    EXPECT_EQ(again.ReadString("New", "Key ", ""), "value");
    EXPECT_EQ(again.ReadSection("Main"), (std::vector<std::string>{"Unknown", "RastrCache ", "DefaultStyle"}));
}

TEST(IniFile, NumbersAndQuotes)
{
    IniFile ini("");
    ini.LoadFromBytes("[S]\r\nHex=$FF\r\nC=0x0000FF\r\nBad=12x\r\nF=2.5\r\nQ=\"  a b \"\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 255);
    EXPECT_EQ(ini.ReadInteger("S", "C", 0), 255);
    // No partial parse: 12x gives the default, not 12.
    EXPECT_EQ(ini.ReadInteger("S", "Bad", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 2.5);
    // Quotes protect the outer blanks.
    EXPECT_EQ(ini.ReadString("S", "Q", ""), "  a b ");
    ini.WriteFloat("S", "F", 0.1);
    EXPECT_EQ(ini.ReadString("S", "F", ""), "0.1");
    ini.DeleteKey("S", "hex");
    EXPECT_FALSE(ini.ValueExists("S", "Hex"));
    ini.EraseSection("s");
    EXPECT_FALSE(ini.SectionExists("S"));
}
