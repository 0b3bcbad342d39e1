// The structure file writer, reader and text description on small trees
// built in memory.

#include "tools/layermanager/LayerStructureFiles.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The lines joined as the file has them: CP1251, each ended by CR LF.
std::string FileLines(std::initializer_list<std::string> lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += Utf8ToBytes(line) + "\r\n";
    return bytes;
}

// Runs the writer on any element, a single layer or a whole map, and returns the bytes as they
// would stand in the file.
std::string Written(TMapObj& element)
{
    std::ostringstream out;
    WriteStructureItem(out, element);
    return out.str();
}

// The type must be one whose element is a StoreOutlineLayer, since the result of the cast is used
// directly. Text layers keep their style in a setter of their own, so the style is routed by
// class; the caller need not care.
StoreOutlineLayer* AddStoreLayer(TMapObj& parent, uint8_t type, const std::string& name, uint16_t mode,
                                 int32_t style)
{
    auto* layer = dynamic_cast<StoreOutlineLayer*>(AddElement(parent, type, name));
    layer->SetStorageMode(mode);
    if (auto* text = dynamic_cast<TTextLayer*>(layer))
        text->SetStyleCode(style);
    else
        layer->SetLayerStyleCode(style);
    return layer;
}

// A map with a group, a group from file holding a line layer, a text
// layer and a raster.
void BuildTree(TMap& map)
{
    map.SetName("План");
    map.SetStyleFileName("C:\\STYLES\\plan.stl");
    // Fractions and a negative value are chosen so that the two-decimal output can be told from
    // the input: 1500.5 must come out as "1500.50".
    map.SavedView().X = 1500.5;
    map.SavedView().Y = -20.25;
    map.SavedView().Scale = 2000;
    map.SetMaxScale(10000);
    TMapItem* group = AddElement(map, IT_GROUP, "Кадастр");
    dynamic_cast<TMapGroup*>(group)->SetIndependent(1);
    AddStoreLayer(*group, IT_CONTOUR, "Участки", 2, 199999)->SetFileName("C:\\DATA\\uch.q&z");
    TMapItem* fromFile = AddElement(*group, IT_GROUP_FILE, "Сети");
    fromFile->SetFileName("C:\\DATA\\seti.grp");
    AddStoreLayer(*fromFile, IT_LINE, "Трубы", 1, 7)->SetMinScale(500);
    AddStoreLayer(map, IT_TEXT, "Подписи", 2, 3);
    AddElement(map, IT_RASTER, "Подложка")->SetFileName("C:\\RASTR\\podl.rsw");
}

} // namespace

TEST(LayerStructureFiles, WritesTheBuildingsLayerByteForByte)
{
    TMap map;
    // Tags and values alternate, one to a line. The values set here come back as 102 with code 12,
    // 107 with storage mode 2 and 108 with style 199999. The type tag 101 stands first, which the
    // reader insists on. Order and number format are part of the file format, so the comparison is
    // exact.
    StoreOutlineLayer* layer = AddStoreLayer(map, IT_CONTOUR, "Здания", 2, 199999);
    layer->SetFileName("C:\\КАРТА\\zdan.q&z");
    layer->SetItemCode(12);
    EXPECT_EQ(Written(*layer),
              FileLines({"[StartLayer]", "101", "3", "001", "Здания", "002", "C:\\КАРТА\\zdan.q&z", "102", "12",
                         "201", "-1.00", "202", "-1.00", "107", "2", "108", "199999", "[EndLayer]"}));
}

TEST(LayerStructureFiles, MapStructureReadsBackToTheSameFile)
{
    TMap map;
    BuildTree(map);
    // The first output is both the input of the reader and the basis of the expected result, so
    // what the writer puts out and the reader drops would show as a difference.
    const std::string first = Written(map);
    EXPECT_NE(first.find(FileLines({"[StartLayer]", "101", "2"})), std::string::npos);
    EXPECT_NE(first.find(FileLines({"301", "TRUE"})), std::string::npos);
    EXPECT_NE(first.find(FileLines({"203", "1500.50", "204", "-20.25", "205", "2000.00"})), std::string::npos);

    TMap read;
    std::istringstream in(first);
    std::string line;
    // The opening "[StartMap]" is consumed by the caller; ReadStructureItems starts on the line
    // after it.
    ASSERT_TRUE(ReadStructureLine(in, line));
    EXPECT_EQ(line, "[StartMap]");
    StructureReadContext context;
    // The answer No leaves a missing layer file uncreated but keeps its name in the element, which
    // the round trip needs because the names are written out again.
    context.AskCreate = [](const std::string&, const std::string&) { return DialogResult::No; };
    ReadStructureItems(in, read, context);
    // A style file that does not exist is not taken; the rest is the same.
    std::string expected = first;
    const std::string style = "003\r\nC:\\STYLES\\plan.stl\r\n";
    // Checked before the replacement, because replace throws when given the position npos.
    ASSERT_NE(expected.find(style), std::string::npos);
    expected.replace(expected.find(style), style.size(), "003\r\n\r\n");
    EXPECT_EQ(Written(read), expected);
    // The group from file must come back with its type and with Трубы still inside it.
    auto* fromFile = dynamic_cast<TMapItem*>(read.FindByName("Сети"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->ItemType(), IT_GROUP_FILE);
    EXPECT_EQ(fromFile->Count(), 1);
}

TEST(LayerStructureFiles, TextDescriptionIndentsByLevelAndLeavesClosedElementsOut)
{
    SetAccessMask(1);
    TMap map;
    BuildTree(map);
    // Архив lies beside Кадастр, not in it, so the text description below does not reach it; the
    // map's structure file at the end shows that it is left out.
    AddElement(map, IT_CONTOUR, "Архив")->SetAccessLevel(2);
    std::ostringstream out;
    WriteStructureText(out, *map.FindByName("Кадастр"));
    // Two spaces of indent for each level below the starting element, then name, kind and file,
    // each closed by a semicolon. Without a file the last field is empty, so the line ends in
    // ";;".
    EXPECT_EQ(out.str(), FileLines({"Кадастр;" + map.FindByName("Кадастр")->GetKindName() + ";;",
                                    "  Участки;" + map.FindByName("Участки")->GetKindName() + ";C:\\DATA\\uch.q&z;",
                                    "  Сети;" + map.FindByName("Сети")->GetKindName() + ";C:\\DATA\\seti.grp;",
                                    "    Трубы;" + map.FindByName("Трубы")->GetKindName() + ";;"}));
    EXPECT_EQ(Written(map).find(Utf8ToBytes("Архив")), std::string::npos);
    // The mask is shared by all tests of the program and there is no fixture here to put it back.
    SetAccessMask(0);
}

// Damaged files: what was read before the damage stays, nothing below a
// layer and nothing deeper than the map loader reads is created.
TEST(LayerStructureFiles, ReaderKeepsTheTreeLoadable)
{
    struct Case {
        const char* What;
        std::string File;
        int Children;     // of the map afterwards
        bool Throws;
    };
    // In the first case the nested group and layer are skipped with their own closing lines, so
    // "102", "5" still belongs to the outer layer and the second layer makes 2. In the third the
    // second layer exists already, created at its type tag, when "1x1" ends the load: 2 children
    // and an exception. A bad real likewise leaves the layer that holds it.
    const Case cases[] = {
        {"a section inside a layer is skipped whole",
         FileLines({"[StartLayer]", "101", "3", "001", "А", "[StartGroup]", "101", "1", "[StartLayer]", "101", "4",
                    "[EndLayer]", "[EndGroup]", "102", "5", "[EndLayer]", "[StartLayer]", "101", "4", "[EndLayer]"}),
         2, false},
        {"an unknown kind is skipped to its closing line",
         FileLines({"[StartLayer]", "101", "12", "001", "Сетка", "[EndLayer]", "[StartLayer]", "101", "3",
                    "[EndLayer]"}),
         1, false},
        {"a non-integer tag ends the load",
         FileLines({"[StartLayer]", "101", "3", "[EndLayer]", "[StartLayer]", "101", "4", "1x1", "Б", "[EndLayer]"}),
         2, true},
        {"a real that is not a number ends the load",
         FileLines({"[StartLayer]", "101", "3", "201", "abc", "[EndLayer]"}), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RecordingUi ui;
        TMap map;
        std::istringstream in(c.File);
        StructureReadContext context;
        bool threw = false;
        try {
            ReadStructureItems(in, map, context);
        } catch (const EConvertError&) {
            // Bad numbers must surface as EConvertError; another exception type would escape and
            // fail the test.
            threw = true;
        }
        EXPECT_EQ(threw, c.Throws);
        // The count is checked after an exception too, as the elements read so far stay in the
        // map.
        EXPECT_EQ(map.Count(), c.Children);
        if (map.Count() > 0)
            EXPECT_EQ(map.Child(0)->Count(), 0);
    }
}

TEST(LayerStructureFiles, WrongTypeTagAndDeepNestingAreRefused)
{
    RecordingUi ui;
    {
        TMap map;
        // The first tag in a section has to be 101. With 102 in its place no element is created,
        // and the user gets one message naming the file instead of an exception.
        std::istringstream in(FileLines({"[StartLayer]", "102", "3", "[EndLayer]"}));
        StructureReadContext context;
        context.FileName = "a.lsr";
        ReadStructureItems(in, map, context);
        EXPECT_EQ(map.Count(), 0);
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, "Не соответствие типа данных\n\ra.lsr");
    }
    std::string deep;
    // The groups are never closed, so each one opens inside the one before and the depth grows
    // until the reader refuses.
    for (int i = 0; i < 10000; ++i)
        deep += FileLines({"[StartGroup]", "101", "1"});
    TMap map;
    std::istringstream in(deep);
    StructureReadContext context;
    context.FileName = "deep.lsr";
    try {
        ReadStructureItems(in, map, context);
        FAIL() << "nesting accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ошибка формата файла \n\rdeep.lsr");
    }
    int depth = 0;
    // Follows the first child down and counts the levels below the map. Groups accepted before the
    // refusal remain, exactly up to the limit.
    for (TMapObj* e = &map; e->Count() > 0; e = e->Child(0))
        ++depth;
    EXPECT_EQ(depth, MAX_STRUCTURE_DEPTH);
}

// Missing files: Yes creates, No keeps the name, All creates the rest
// without asking; a file that exists is opened and never replaced.
TEST(LayerStructureFiles, MissingLayerFilesFollowTheAnswers)
{
    TempDir dir;
    const std::string existing = dir.File("есть.q&z");
    {
        // The store is created through a map that is then thrown away, and closed so that its
        // bytes on disk are final before they are taken for comparison.
        TMap scratch;
        auto* layer = AddStoreLayer(scratch, IT_CONTOUR, "x", 2, 0);
        layer->SetFileName(ToStoredPath(existing));
        layer->CreateFile();
        layer->Close();
    }
    const std::string existingBytes = ReadFileBytes(existing);
    std::string file;
    const char* names[] = {"a.q&z", "b.q&z", "c.q&z", "d.q&z"};
    for (const char* name : names)
        file += FileLines({"[StartLayer]", "101", "3", "001", name, "002", ToStoredPath(dir.File(name)), "107", "2",
                           "[EndLayer]"});
    file += FileLines({"[StartLayer]", "101", "3", "002", ToStoredPath(existing), "[EndLayer]"});
    TMap map;
    std::istringstream in(file);
    StructureReadContext context;
    std::vector<std::string> asked;
    // Three answers for four missing files: a is refused, b created, c answered with All, and d
    // must be created without a question, for which the queue would hold no answer.
    std::deque<DialogResult> answers{DialogResult::No, DialogResult::Yes, DialogResult::All};
    context.AskCreate = [&](const std::string& fileName, const std::string&) {
        asked.push_back(fileName);
        DialogResult r = answers.front();
        answers.pop_front();
        return r;
    };
    ReadStructureItems(in, map, context);
    // The question gets the full path, although the structure file holds the stored form. The file
    // that exists is not asked about.
    EXPECT_EQ(asked, (std::vector<std::string>{dir.File("a.q&z"), dir.File("b.q&z"), dir.File("c.q&z")}));
    EXPECT_FALSE(FileExists(dir.File("a.q&z")));
    EXPECT_TRUE(FileExists(dir.File("b.q&z")));
    EXPECT_TRUE(FileExists(dir.File("c.q&z")));
    EXPECT_TRUE(FileExists(dir.File("d.q&z")));
    // Refusing a file does not drop its layer, so a counts with the rest: four listed names and
    // the existing one.
    EXPECT_EQ(map.Count(), 5);
    // The stores are closed first, so that the comparison also covers what closing might write.
    for (int i = 0; i < map.Count(); ++i)
        map.Child(i)->Close();
    EXPECT_EQ(ReadFileBytes(existing), existingBytes);
}
