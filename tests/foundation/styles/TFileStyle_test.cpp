/*
 * Checks how a TFileStyle reads, writes, searches and holds style files in the binary form that
 * the mst sample functions build. Bytes go in through LoadFromFile or LoadFromStream, the styles
 * are inspected through Items and the finders, and the bytes from Save or SaveToStream are
 * compared with the samples. Expected offsets follow from an 8-byte header and a 2-byte kind
 * before each record, with a count and an image after a polygon record whose pattern flag is set.
 * The kept stream needs a file name first; its share bits gather over OpenStream calls and end
 * with CloseStream, Reset or another load.
 */
#include "foundation/styles/EFileStyleLoad.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TLineStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/styles/TFileStyleSamples.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes ownership of the style, sets its code and name and hands it back, so a style can be made,
// coded and given to Add or Insert in one expression.
std::unique_ptr<TMapStyle> Coded(std::unique_ptr<TMapStyle> style, int32_t code, const std::string& name = {})
{
    style->Code = code;
    style->Name = name;
    return style;
}

// Saves through a memory stream, so a test can look at the stored bytes of a list that has no file
// name. The list is const here: saving to a stream goes without touching its name or modified
// flag.
std::string SavedBytes(const TFileStyle& file)
{
    MemoryStream out;
    file.SaveToStream(out);
    return out.Bytes();
}

// Runs a shell command and returns its output. Standard error is joined to it, so when a Python
// assertion fails the traceback appears in the test's own failure message. A failed command gets
// an "exit" prefix and so cannot equal the expected text.
std::string RunPython(const std::string& command)
{
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return "popen failed";
    // Lines longer than 255 characters arrive in several pieces; appending them joins them again.
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    // pclose gives the raw wait status and not the exit code: a command that exits with 1 is shown
    // as "exit 256".
    int rc = ::pclose(p);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
}

// Whether a holder in another process is refused the file: the child
// exits 1 when its OpenStream raises EFOpenError, 0 when it gets the hold.
int HolderInOtherProcessRefused(const std::string& name)
{
    // The child makes its own TFileStyle and opens the file by name, so the hold is asked for
    // afresh and not taken over from the parent. LoadFromFile raises EFOpenError for a missing
    // file too, so the file must exist for a result of 1 to mean a refusal.
    const pid_t child = ::fork();
    if (child == 0) {
        // Stays 2 when something other than EFOpenError is raised, which keeps an unexpected error
        // apart from both a refusal and a success. The child leaves by _exit, so neither the
        // parent's exit handlers nor the destructors of its test objects, such as the temporary
        // directory, run a second time.
        int code = 2;
        try {
            TFileStyle other;
            other.LoadFromFile(name);
            other.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
            code = 0;
        } catch (const EFOpenError&) {
            code = 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code; -1 matches none of the results the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(TFileStyle, ReadsHandMadeFileOfEveryKind)
{
    TempDir dir;
    const std::string name = dir.File("styles.mst");
    WriteFileBytes(name, mst::AllKindsFile());
    TFileStyle file;
    // Set beforehand so that the check below shows the load clearing the flag, and not merely a
    // flag that was never set.
    file.SetModified(true);
    file.LoadFromFile(name);
    EXPECT_EQ(file.FileName(), name);
    EXPECT_FALSE(file.Modified());
    ASSERT_EQ(file.Count(), 3);

    auto* polygon = dynamic_cast<TPolygonStyle*>(file.Items(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->Kind(), 1);
    EXPECT_EQ(polygon->Name, "Газон");
    EXPECT_EQ(polygon->Code, 100001);
    EXPECT_EQ(polygon->Reserved1, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Colours are stored low byte first with red in the lowest byte: the sample bytes 00 80 00 00
    // read as 0x008000, green, and the line's FF 00 00 00 as 0x0000FF, red.
    EXPECT_EQ(polygon->Color, 0x008000u);
    EXPECT_EQ(polygon->Width, 50);
    EXPECT_EQ(polygon->FillColor, 0x00FF00u);
    EXPECT_EQ(polygon->BrushStyle, 6);
    EXPECT_EQ(polygon->BackColor, 0xFFFFFFu);
    EXPECT_EQ(polygon->Transparent, 0);
    EXPECT_EQ(polygon->PatternFlag, 1);
    // The pattern is kept as the exact BMP file image beside the decoded bitmap; saving byte for
    // byte depends on that.
    EXPECT_EQ(polygon->PatternData(), mst::CheckerBmp());
    ASSERT_TRUE(polygon->PatternBitmap());
    EXPECT_EQ(polygon->PatternBitmap()->Width(), 8);
    EXPECT_TRUE(polygon->PatternBitmap()->Monochrome());

    auto* line = dynamic_cast<TLineStyle*>(file.Items(1));
    ASSERT_NE(line, nullptr);
    // A cast to TLineStyle would also succeed for a class derived from it, so the entry must in
    // addition fail the polygon cast.
    EXPECT_EQ(dynamic_cast<TPolygonStyle*>(line), nullptr);
    EXPECT_EQ(line->Name, "Edge");
    EXPECT_EQ(line->Code, 200001);
    EXPECT_EQ(line->PenStyle, TLineStyle::PEN_DASH);
    EXPECT_EQ(line->Color, 0x0000FFu);
    // Widths are in hundredths of a millimetre: the stored 64 00 is 100, which is 1 mm.
    EXPECT_EQ(line->Width, 100);

    auto* text = dynamic_cast<TTextStyle*>(file.Items(2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Name, "Подпись");
    EXPECT_EQ(text->Code, 300001);
    EXPECT_TRUE(text->GetCyrillic());
    EXPECT_EQ(text->Scalable, 1);
    EXPECT_EQ(text->Transparent, 0);
    EXPECT_EQ(text->Rotatable, 1);
    EXPECT_EQ(text->Size, 25);
    EXPECT_EQ(text->FaceName, "Arial");
    EXPECT_EQ(text->TextColor, 0xFF0000u);
    EXPECT_EQ(text->FontStyle, TTextStyle::STYLE_BOLD | TTextStyle::STYLE_UNDERLINE);
}

// The bytes must survive a load and a save unchanged, including the polygon's reserved field
// 01..08, which has no meaning to the test beyond being kept.
TEST(TFileStyle, HandMadeFileSavesBackByteForByte)
{
    TempDir dir;
    const std::string name = dir.File("styles.mst");
    WriteFileBytes(name, mst::AllKindsFile());
    TFileStyle file;
    file.LoadFromFile(name);
    // The flag is set by hand since loading has just cleared it; the save must clear it again.
    file.SetModified(true);
    file.Save();
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(mst::AllKindsFile()));
    EXPECT_FALSE(file.Modified());
    // Written through a temporary file that is renamed: nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Builds the three sample styles through their fields alone. What is not set here, such as the
// white back colour and the text's scalable and rotatable bytes of 1, must come from the defaults,
// so a changed default shows up as a byte difference.
TEST(TFileStyle, WriterMakesTheHandMadeFile)
{
    TempDir dir;
    const std::string bmp = dir.File("checks.bmp");
    WriteFileBytes(bmp, mst::CheckerBmp());

    TFileStyle file;
    auto polygon = std::make_unique<TPolygonStyle>();
    polygon->Name = "Газон";
    polygon->Code = 100001;
    polygon->Reserved1 = {1, 2, 3, 4, 5, 6, 7, 8};
    polygon->Color = 0x008000;
    polygon->Width = 50;
    polygon->FillColor = 0x00FF00;
    polygon->BrushStyle = 6;
    // A new polygon has 1 here, while the sample stores 0 for an opaque one.
    polygon->Transparent = 0;
    polygon->LoadPattern(bmp);
    EXPECT_EQ(polygon->PatternFlag, 0); // the editor sets the flag
    polygon->PatternFlag = 1;
    file.Add(std::move(polygon));
    auto line = std::make_unique<TLineStyle>();
    line->Name = "Edge";
    line->Code = 200001;
    line->PenStyle = TLineStyle::PEN_DASH;
    line->Color = 0x0000FF;
    line->Width = 100;
    file.Add(std::move(line));
    auto text = std::make_unique<TTextStyle>();
    text->Name = "Подпись";
    text->Code = 300001;
    // Gives the flag word 04 00 of the sample's text record.
    text->SetCyrillic(true);
    text->Transparent = 0;
    text->Size = 25;
    text->FaceName = "Arial";
    text->TextColor = 0xFF0000;
    // Bold and underlined: the same value the reading test checks as STYLE_BOLD | STYLE_UNDERLINE.
    text->FontStyle = 5;
    file.Add(std::move(text));

    const std::string bytes = SavedBytes(file);
    EXPECT_EQ(ToHex(bytes), ToHex(mst::AllKindsFile()));
    // The second leg reads the written bytes into a fresh list and writes them again, so reader
    // and writer must agree with each other as well as with the sample.
    MemoryStream in(bytes);
    TFileStyle again;
    again.LoadFromStream(in);
    EXPECT_EQ(ToHex(SavedBytes(again)), ToHex(bytes));
}

TEST(TFileStyle, PatternIsWrittenOnlyWithTheFlag)
{
    TempDir dir;
    const std::string bmp = dir.File("checks.bmp");
    WriteFileBytes(bmp, mst::CheckerBmp());
    TFileStyle file;
    auto polygon = std::make_unique<TPolygonStyle>();
    polygon->LoadPattern(bmp);
    // Add takes the ownership, so a plain pointer is kept to change the flag while the list holds
    // the style.
    TPolygonStyle* held = polygon.get();
    file.Add(std::move(polygon));
    // Without the flag the loaded pattern is left out: 8 + 2 + 105 = 115 bytes. With it a 4-byte
    // count and the 94-byte image follow, 213 in all.
    EXPECT_EQ(SavedBytes(file).size(), 8u + 2 + TPolygonStyle::RECORD_SIZE);
    held->PatternFlag = 1;
    EXPECT_EQ(SavedBytes(file).size(), 8u + 2 + TPolygonStyle::RECORD_SIZE + 4 + 94);
}

// Independent reading of a saved file: Pillow decodes the pattern at the
// offset the byte table gives (header 8, entry kind 2, record 105, count 4).
TEST(TFileStyle, PillowReadsTheSavedPattern)
{
    TempDir dir;
    const std::string bmp = dir.File("checks.bmp");
    WriteFileBytes(bmp, mst::CheckerBmp());
    TFileStyle file;
    auto polygon = std::make_unique<TPolygonStyle>();
    polygon->LoadPattern(bmp);
    polygon->PatternFlag = 1;
    file.Add(std::move(polygon));
    const std::string name = dir.File("pattern.mst");
    MemoryStream out;
    file.SaveToStream(out);
    WriteFileBytes(name, out.Bytes());

    // The count lies at 8 + 2 + 105 = 115 and the image at 119. BMP rows are stored from the
    // bottom up, so the first stored row, AA or 10101010, is the image's row 7 and gives 255, 0,
    // 255, 0; row 0 comes from the last stored byte, 55, and gives the reverse.
    const std::string script =
        "import io, struct, sys; from PIL import Image; "
        "d = open(sys.argv[1], \"rb\").read(); "
        "assert struct.unpack_from(\"<HIh\", d, 0) == (0xF001, 0, 1); "
        "assert struct.unpack_from(\"<hHh\", d, 8) == (1, 0xF001, 1); "
        "n = struct.unpack_from(\"<i\", d, 115)[0]; assert len(d) == 119 + n; "
        "im = Image.open(io.BytesIO(d[119:])); "
        "print(im.format, im.mode, im.size, [im.getpixel((x, 0)) for x in range(4)], "
        "[im.getpixel((x, 7)) for x in range(4)])";
    EXPECT_EQ(RunPython("/usr/bin/python3 -c '" + script + "' " + name),
              "BMP 1 (8, 8) [0, 255, 0, 255] [255, 0, 255, 0]\n");
}

TEST(TFileStyle, WrongMagicRaisesAndKeepsTheStyles)
{
    TempDir dir;
    const std::string good = dir.File("good.mst");
    const std::string bad = dir.File("bad.mst");
    WriteFileBytes(good, mst::AllKindsFile());
    std::string wrong = mst::AllKindsFile();
    // Changes the high byte of the mark from F0 to F1, so the file begins with 0xF101 in place of
    // 0xF001 while everything after it stays valid.
    wrong[1] = char(0xF0 ^ 1);
    WriteFileBytes(bad, wrong);

    TFileStyle file;
    file.LoadFromFile(good);
    // With the flag set, a refused load that cleared it would be noticed; the user's unsaved
    // changes must still count as unsaved.
    file.SetModified(true);
    try {
        file.LoadFromFile(bad);
        FAIL() << "no error";
    } catch (const EFileStyleLoad& e) {
        EXPECT_EQ(e.Message(), "Неверный формат файла стилей " + bad);
        EXPECT_EQ(e.FileName(), bad);
    }
    EXPECT_EQ(file.Count(), 3);
    EXPECT_EQ(file.FileName(), good); // a later Save cannot overwrite the other file
    EXPECT_TRUE(file.Modified());
}

// Cuts the sample at different points. The styles held before are given up only once the whole
// 8-byte header has been read; after that, each entry that was read completely is kept and the
// broken one is dropped.
TEST(TFileStyle, TruncatedFileKeepsWhatWasRead)
{
    const std::string whole = mst::AllKindsFile();
    // The text entry is the last one, so its start is the total less its own length: 671 - 362 =
    // 309. A cut there or later leaves the polygon and the line complete, hence the count of 2.
    const size_t textEntry = whole.size() - mst::TextEntry().size();
    struct Case {
        const char* Where;
        size_t Length;
        int CountAfter; // -1: the styles held before stay
    } const cases[] = {
        {"in the magic", 1, -1},
        {"in the count", 7, -1},
        {"before the first entry", 8, 0},
        {"in the pattern count", 8 + 2 + 105 + 2, 0},
        {"in the pattern bytes", 8 + 2 + 105 + 4 + 50, 0},
        {"in the text kind", textEntry + 1, 2},
        {"in the face name", textEntry + 2 + 100, 2},
        {"before the last byte", whole.size() - 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        TFileStyle file;
        // One style is held before the load. Afterwards a count of 1 means the old list is
        // untouched, and 0 means it was emptied before the error.
        file.Add(std::make_unique<TLineStyle>());
        file.SetModified(true);
        MemoryStream in(whole.substr(0, c.Length));
        EXPECT_THROW(file.LoadFromStream(in), EReadError);
        EXPECT_EQ(file.Count(), c.CountAfter < 0 ? 1 : c.CountAfter);
        // An interrupted load must not pass for a clean one, so the flag set above stays.
        EXPECT_TRUE(file.Modified());
    }
}

// Forms that load without an error. A count of FF FF is -1 and reads no entry, the four reserved
// header bytes may hold anything, and bytes after the counted entries are ignored. An unknown kind
// takes up just its 2-byte word: in the four-entry case the kinds 9, 0 and -1 are passed over, and
// the line between them is still found.
TEST(TFileStyle, HeaderAndEntryVariants)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<int16_t> Kinds;
    } const cases[] = {
        {"no styles", mst::Header("00 00"), {}},
        {"negative count", mst::Header("FF FF") + mst::LineEntry(), {}},
        {"reserved header bytes", HexBytes("01 F0 DE AD BE EF 01 00") + mst::LineEntry(), {2}},
        {"unknown kinds skipped", mst::Header("04 00") + HexBytes("09 00 00 00") + mst::LineEntry() + HexBytes("FF FF"),
         {2}},
        {"extra bytes after the entries", mst::Header("01 00") + mst::TextEntry() + "junk", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileStyle file;
        // This style must be gone after every load, even one that brings no styles, so a load
        // replaces the list and does not add to it.
        file.Add(std::make_unique<TPolygonStyle>());
        MemoryStream in(c.Bytes);
        file.LoadFromStream(in);
        std::vector<int16_t> kinds;
        for (int i = 0; i < file.Count(); ++i)
            kinds.push_back(file.Items(i)->Kind());
        EXPECT_EQ(kinds, c.Kinds);
    }
}

TEST(TFileStyle, RecordKindWordDoesNotChangeTheClass)
{
    // The entry says line; its record says text. The entry decides, and the
    // file written back stays readable.
    std::string entry = mst::LineEntry();
    // Offset 4 is the low byte of the record's own kind, after the 2-byte entry kind and the
    // 2-byte mark.
    entry[4] = 3;
    MemoryStream in(mst::Header("01 00") + entry);
    TFileStyle file;
    file.LoadFromStream(in);
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Items(0)->Kind(), TMapStyle::KIND_LINE);
    // The writer stores the kind of the class, 2, so the changed word does not come back.
    EXPECT_EQ(ToHex(SavedBytes(file)), ToHex(mst::Header("01 00") + mst::LineEntry()));
}

TEST(TFileStyle, FindByCodeAndName)
{
    // Two styles share the code 200001 and the name, and the earlier one must win. Names are
    // compared exactly: a difference in case or a trailing space gives no match.
    TFileStyle file;
    file.Add(Coded(std::make_unique<TLineStyle>(), 200001, "Граница"));
    file.Add(Coded(std::make_unique<TTextStyle>(), 399999, "граница"));
    file.Add(Coded(std::make_unique<TPolygonStyle>(), 200001, "Граница"));
    EXPECT_EQ(file.FindByCode(200001), file.Items(0));
    EXPECT_EQ(file.FindByCode(399999), file.Items(1));
    EXPECT_EQ(file.FindByCode(5), nullptr);
    EXPECT_EQ(file.FindByName("граница"), file.Items(1));
    EXPECT_EQ(file.FindByName("Граница"), file.Items(0));
    EXPECT_EQ(file.FindByName("ГРАНИЦА"), nullptr);
    EXPECT_EQ(file.FindByName("Граница "), nullptr);
}

// Expected codes are one above the larger of the kind's base and the codes listed for that kind.
// The base is the kind times 100000 up to kind 5 and zero for kind 6. A line list with 200001 and
// 250000 gives 250001, whatever the polygon's 900000, and a lone line code of 17 gives 200001. The
// largest 32-bit code wraps to the smallest; that is written as -2147483647 - 1 because 2147483648
// does not fit an int literal.
TEST(TFileStyle, NextCode)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<int16_t, int32_t>> Styles; // kind, code
        int Kind;
        int32_t Expected;
    } const cases[] = {
        {"first polygon", {}, 1, 100001},
        {"second polygon", {{1, 100001}}, 1, 100002},
        {"line after 200001 and 250000", {{2, 200001}, {2, 250000}, {1, 900000}}, 2, 250001},
        {"text after the default code", {{3, 399999}}, 3, 400000},
        {"codes below the base", {{2, 17}}, 2, 200001},
        {"kind 5 has a base", {}, 5, 500001},
        {"kind 6 has none", {}, 6, 1},
        {"kind 0 counts base styles", {{0, 41}}, 0, 42},
        {"past the largest code", {{3, 2147483647}}, 3, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileStyle file;
        for (auto [kind, code] : c.Styles) {
            std::unique_ptr<TMapStyle> style;
            switch (kind) {
            case 1: style = std::make_unique<TPolygonStyle>(); break;
            case 2: style = std::make_unique<TLineStyle>(); break;
            case 3: style = std::make_unique<TTextStyle>(); break;
            // The base class itself has kind 0, which the last but one case needs.
            default: style = std::make_unique<TMapStyle>(); break;
            }
            file.Add(Coded(std::move(style), code));
        }
        EXPECT_EQ(file.NextCode(c.Kind), c.Expected);
    }
}

TEST(TFileStyle, ListOperations)
{
    TFileStyle file;
    file.Add(Coded(std::make_unique<TLineStyle>(), 1));
    file.Insert(0, Coded(std::make_unique<TTextStyle>(), 2));
    // Add and Insert leave the flag alone; whoever changes the list calls SetModified.
    EXPECT_FALSE(file.Modified());
    EXPECT_EQ(file.Items(0)->Code, 2);
    // With two styles the valid indexes are 0 and 1, and an insert position of 3 lies beyond the
    // end of the list.
    EXPECT_THROW(file.Items(2), EStringListError);
    EXPECT_THROW(file.Insert(3, std::make_unique<TLineStyle>()), EStringListError);

    TMapStyle* first = file.Items(0);
    // Remove hands the ownership back. The style lives on in taken, so the pointer is still good
    // for the second call, which finds nothing and returns null.
    std::unique_ptr<TMapStyle> taken = file.Remove(first);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Remove(first), nullptr);
}

TEST(TFileStyle, SaveResetAndReload)
{
    TempDir dir;
    const std::string name = dir.File("styles.mst");
    TFileStyle file;
    file.Add(std::make_unique<TLineStyle>());
    file.SetModified(true);
    file.Save(); // no name yet: nothing happens
    EXPECT_TRUE(file.Modified());
    EXPECT_FALSE(std::filesystem::exists(name));

    WriteFileBytes(name, mst::AllKindsFile());
    file.LoadFromFile(name);
    // The file is changed behind the list's back, so the single style seen after Reload can only
    // come from a new read of the remembered name.
    WriteFileBytes(name, mst::Header("01 00") + mst::LineEntry());
    file.Reload();
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Items(0)->Name, "Edge");

    // An empty list is saved too, and its flag cleared.
    file.FreeStyles();
    file.SetModified(true);
    file.Save();
    EXPECT_FALSE(file.Modified());
    EXPECT_EQ(ReadFileBytes(name), mst::Header("00 00"));

    file.Add(std::make_unique<TLineStyle>());
    file.SetModified(true);
    file.SetComment("заметка");
    file.Reset();
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(file.FileName(), "");
    EXPECT_FALSE(file.Modified());
    file.Reload(); // no name: nothing
    EXPECT_EQ(file.Count(), 0);

    // A file that cannot be opened must not leave its name behind, or a later Save would create
    // it.
    EXPECT_THROW(file.LoadFromFile(dir.File("missing.mst")), EFOpenError);
    EXPECT_EQ(file.FileName(), "");
}

TEST(TFileStyle, KeptStreamHoldsTheUnionOfAskedBits)
{
    TempDir dir;
    const std::string name = dir.File("styles.mst");
    WriteFileBytes(name, mst::AllKindsFile());
    TFileStyle file;
    // Unlike Save and Reload, which do nothing without a name, OpenStream raises an error, since
    // the caller relies on having the hold.
    EXPECT_THROW(file.OpenStream(TFileStyle::SHARE_EXCLUSIVE), EFOpenError); // no file name
    EXPECT_FALSE(file.HasStream());
    EXPECT_EQ(file.OpenMode(), 0);

    file.LoadFromFile(name);
    file.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    EXPECT_TRUE(file.HasStream());
    EXPECT_EQ(file.OpenMode(), 0x10);
    file.OpenStream(TFileStyle::SHARE_DENY_WRITE);
    // The bits asked for earlier stay: 0x10 joined with the deny-write bits reads 0x30, and asking
    // again for a part of them changes nothing.
    EXPECT_EQ(file.OpenMode(), 0x30);
    file.OpenStream(TFileStyle::SHARE_EXCLUSIVE); // held already
    EXPECT_EQ(file.OpenMode(), 0x30);
    // The kept stream writes nothing: the file is unchanged.
    EXPECT_EQ(ReadFileBytes(name), mst::AllKindsFile());

    file.CloseStream();
    EXPECT_FALSE(file.HasStream());
    EXPECT_EQ(file.OpenMode(), 0);

    file.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    file.Reload(); // loading closes the kept stream
    EXPECT_FALSE(file.HasStream());
    EXPECT_EQ(file.OpenMode(), 0);
    file.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    file.Reset();
    EXPECT_FALSE(file.HasStream());

    // A failed reopening leaves no stream and no bits.
    file.LoadFromFile(name);
    file.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    std::filesystem::remove(name);
    // The new request has to open the file by name, and the name is gone. The earlier hold is not
    // kept in that case, so the caller must not go on as if it still had the file.
    EXPECT_THROW(file.OpenStream(TFileStyle::SHARE_DENY_NONE), EFOpenError);
    EXPECT_FALSE(file.HasStream());
    EXPECT_EQ(file.OpenMode(), 0);
}

TEST(TFileStyle, ExclusiveHoldRefusesASecondHolderButNotReaders)
{
    TempDir dir;
    const std::string name = dir.File("styles.mst");
    WriteFileBytes(name, mst::AllKindsFile());
    TFileStyle editor;
    editor.LoadFromFile(name);
    editor.OpenStream(TFileStyle::SHARE_EXCLUSIVE);

    // A second holder, in this process or in another, is refused; a
    // reader is not, and the held file is neither written nor shortened.
    TFileStyle second;
    // Loading works while the editor holds the file; only the hold itself is exclusive.
    second.LoadFromFile(name);
    EXPECT_EQ(second.Count(), 3);
    try {
        second.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
        ADD_FAILURE() << "a second holder got the file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.FileName(), name);
        EXPECT_NE(std::string(e.what()).find("Не удается открыть файл"), std::string::npos);
    }
    EXPECT_FALSE(second.HasStream());
    EXPECT_EQ(second.OpenMode(), 0);
    EXPECT_EQ(HolderInOtherProcessRefused(name), 1);
    EXPECT_EQ(ReadFileBytes(name), mst::AllKindsFile());

    // A save puts a new file in place: the editor lets go, saves and holds
    // the new file, which is refused to others again.
    editor.CloseStream();
    // The hold is on the file that the rename replaces, so it has to be taken again after the save
    // to cover the new one.
    editor.Save();
    editor.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    EXPECT_THROW(second.OpenStream(TFileStyle::SHARE_EXCLUSIVE), EFOpenError);
    EXPECT_EQ(HolderInOtherProcessRefused(name), 1);

    // Letting go frees the file for the next holder.
    editor.CloseStream();
    // The child's hold ends with its process, so second can take the file straight afterwards.
    EXPECT_EQ(HolderInOtherProcessRefused(name), 0);
    second.OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    EXPECT_TRUE(second.HasStream());
    // The roles are now reversed: having been the first holder gives the editor no claim.
    EXPECT_THROW(editor.OpenStream(TFileStyle::SHARE_EXCLUSIVE), EFOpenError);
    second.CloseStream();
    EXPECT_EQ(ReadFileBytes(name), mst::AllKindsFile());
}
