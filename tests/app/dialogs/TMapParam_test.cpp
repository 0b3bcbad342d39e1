/*
 * Checks how ReadHeader fills a TMapParam from the start of a map file, and how it fails. The good
 * cases save a map through TMap or spell the header out in hex, then compare the public fields
 * with what went in. The bad cases expect an exception, and a foreign list code must raise
 * EMapLoad with its own text. Each test writes into a TempDir of its own.
 */
#include "app/dialogs/TMapParam.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/TMap.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string WriteMap(const TempDir& dir, const std::string& fileName, uint16_t listCode)
{
    TMap map;
    map.SetListCode(listCode);
    map.SetName("Город");
    map.Description().Add("Первая строка");
    map.Description().Add("Вторая");
    map.SetAccessLevel(2);
    map.SaveToFile(dir.File(fileName));
    return dir.File(fileName);
}

TEST(TMapParam, ReadsTheHeaderOfMapsOfBothForms)
{
    TempDir dir;
    for (uint16_t code : {MAP_LIST_CODE_NEW, MAP_LIST_CODE_OLD}) {
        WriteMap(dir, "town.map", code);
        TMapParam param;

        // The folder is passed with its closing slash, and FileName must still come back as the
        // bare name.
        param.ReadHeader("town.map", dir.Path() + "/");

        EXPECT_EQ(param.FileName, "town.map");
        EXPECT_EQ(param.MapName, "Город");
        ASSERT_EQ(param.Description.Count(), 2);
        EXPECT_EQ(param.Description[0], "Первая строка");
        EXPECT_EQ(param.Description[1], "Вторая");
        EXPECT_EQ(param.AccessLevel, 2);
    }
}

TEST(TMapParam, ReadsTheWholeNameAndAnyLevelByte)
{
    // A 70-character name (longer than the map itself keeps), no description
    // lines, level byte 5, and nothing after it.
    TempDir dir;
    const std::string name(70, 'N');
    // 0x46 is 70, the length byte of the name. The two zero bytes after the name are the line
    // count and 05 is the level, so reading must end exactly where the file does.
    WriteFileBytes(dir.File("long.map"), HexBytes("FE F0 46") + name + HexBytes("00 00 05"));
    TMapParam param;

    param.ReadHeader(dir.File("long.map"));

    EXPECT_EQ(param.MapName, name);
    EXPECT_EQ(param.Description.Count(), 0);
    EXPECT_EQ(param.AccessLevel, 5);
}

TEST(TMapParam, DamagedHeadersRaise)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("old.map"));
    // In the row "lines past the end", 01 41 is the name A, 05 00 promises five lines, and only
    // one of them, 02 41 42, follows.
    struct {
        const char* What;
        std::string Bytes; // none: no file is written
    } cases[] = {
        {"empty file", ""},
        {"half a list code", HexBytes("FE")},
        {"text file", "notes about the maps\r\n"},
        {"name past the end", HexBytes("FE F0 10 41 42")},
        {"lines past the end", HexBytes("FE F0 01 41 05 00 02 41 42")},
        {"line count negative and no level", HexBytes("FF F0 01 41 FF FF")},
        {"no level byte", HexBytes("FE F0 01 41 00 00")},
    };
    for (const auto& c : cases) {
        WriteFileBytes(dir.File("bad.map"), c.Bytes);
        TMapParam param;
        EXPECT_THROW(param.ReadHeader("bad.map", dir.Path() + "/"), Exception) << c.What;
    }
    TMapParam param;
    // old.map is a directory, so the path exists but there is no header to read from it.
    EXPECT_THROW(param.ReadHeader("old.map", dir.Path() + "/"), Exception);
    EXPECT_THROW(param.ReadHeader("missing.map", dir.Path() + "/"), Exception);
}

TEST(TMapParam, AnotherListCodeIsTheMapLoadError)
{
    TempDir dir;
    // Apart from its code this header is complete, with an empty name, no lines and level 0, so
    // only the code can cause the error.
    WriteFileBytes(dir.File("other.map"), HexBytes("30 F0 00 00 00 00"));
    TMapParam param;
    try {
        param.ReadHeader(dir.File("other.map"));
        FAIL() << "no error";
    } catch (const EMapLoad& e) {
        EXPECT_STREQ(e.what(), "Несовпадение кода-определителя данных");
    }
}

TEST(TMapParam, AccessLevelTexts)
{
    EXPECT_EQ(AccessLevelText(0), "общий");
    EXPECT_EQ(AccessLevelText(1), "ДСП");
    EXPECT_EQ(AccessLevelText(2), "секретно");
    EXPECT_EQ(AccessLevelText(3), "сов. секретно");
    EXPECT_EQ(AccessLevelText(4), "");
    EXPECT_EQ(AccessLevelText(255), "");
}

} // namespace
