/*
 * Builds the style files and the style library used by the style picker tests, and offers two
 * helpers to inspect them. MakeSimpleStyles writes a flat file of polygon, line and text styles
 * and returns it as read back from disk. MakeStyleLibrary assembles a tree of groups in memory,
 * with awkward cases such as an empty group and a repeated code. FindNamed looks an entry up in
 * such a tree, and TreeText flattens a tree widget into one comparable string.
 */
#include "tests/tools/styleeditor/StylePickerTestSupport.h"

#include "foundation/styleitems/TPILine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFSText.h"
#include "foundation/styles/TLineStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TTextStyle.h"

#include "platform/files/MemoryStream.h"

#include "tests/foundation/styles/TFileStyleSamples.h"
#include "tests/support/TestSupport.h"

namespace {

// The returned reference stays valid after the move, because only the pointer changes hands and
// the object stays where it is. The file owns the style, so the reference must not outlive it.
template <class S> S& AddSimple(TFileStyle& file, int32_t code, const std::string& name)
{
    auto style = std::make_unique<S>();
    style->Code = code;
    style->Name = name;
    S& result = *style;
    file.Add(std::move(style));
    return result;
}

std::unique_ptr<TFSGroup> MakeGroup(int32_t code, const std::string& name)
{
    auto group = std::make_unique<TFSGroup>();
    group->SetCod(code);
    group->SetName(name);
    return group;
}

// S is the style that carries code and name, and V the single variant put into it with its default
// settings.
template <class S, class V> std::unique_ptr<S> MakeStyle(int32_t code, const std::string& name)
{
    auto style = std::make_unique<S>();
    style->SetCod(code);
    style->SetName(name);
    style->Add(std::make_unique<V>());
    return style;
}

} // namespace

std::unique_ptr<TFileStyle> MakeSimpleStyles(const std::string& fileName)
{
    TFileStyle file;
    auto& lawn = AddSimple<TPolygonStyle>(file, 100001, "Газон");
    lawn.Color = 0xFF0000;
    lawn.Width = 50;
    lawn.FillColor = 0x008000;
    lawn.BrushStyle = 6;
    lawn.BackColor = 0x00FFFF;
    lawn.Transparent = 0;
    auto& field = AddSimple<TPolygonStyle>(file, 100002, "Пашня");
    field.Color = 0x0000FF;
    field.Width = 30;
    field.Transparent = 1;
    field.PatternFlag = 1;
    {
        // The bitmap exists only inside this block, while the styles are saved further down, so
        // the pattern has to be in the style by the time the block ends.
        TempDir dir;
        WriteFileBytes(dir.File("checker.bmp"), mst::CheckerBmp());
        field.LoadPattern(dir.File("checker.bmp"));
    }
    auto& border = AddSimple<TLineStyle>(file, 200001, "Граница");
    border.Color = 0x0000FF;
    border.PenStyle = TLineStyle::PEN_DASH;
    border.Width = 100;
    // Two line styles share this name and differ in code, colour and width, so the name alone
    // cannot tell them apart.
    auto& first = AddSimple<TLineStyle>(file, 200002, "Дубль");
    first.Color = 0xFF0000;
    first.Width = 30;
    auto& second = AddSimple<TLineStyle>(file, 200003, "Дубль");
    second.Color = 0x00A000;
    second.Width = 80;
    auto& caption = AddSimple<TTextStyle>(file, 300001, "Подпись");
    caption.FaceName = "DejaVu Sans";
    caption.Size = 40;
    caption.TextColor = 0xFF0000;
    MemoryStream stream;
    file.SaveToStream(stream);
    WriteFileBytes(fileName, stream.Bytes());
    // Returns a fresh object loaded from the file just written, not the one filled above, so
    // callers see what survives saving. The file stays at fileName for them to use.
    auto result = std::make_unique<TFileStyle>();
    result->LoadFromFile(fileName);
    return result;
}

// Adds one variant per scale, with the same diagonal stroke from (-3, -3) to (3, 3) in each: {500,
// 2000} gives two variants, and an empty list gives a style with none.
std::unique_ptr<TFSPoint> MakeSign(int32_t code, const std::string& name, std::initializer_list<double> scales,
                                   int32_t color)
{
    auto style = std::make_unique<TFSPoint>();
    style->SetCod(code);
    style->SetName(name);
    for (double scale : scales) {
        auto variant = std::make_unique<TFSSymbol>();
        variant->SetScale(scale);
        // The segment gets a raw pointer to its variant. It stays good when the variant is moved
        // into the style below, as the object itself does not move.
        auto segment = std::make_unique<TPILine>(variant.get());
        segment->x1 = -3;
        segment->y1 = -3;
        segment->x2 = 3;
        segment->y2 = 3;
        segment->SetLineWidth(0.5);
        segment->SetLineColor(color);
        segment->SetStat(0x100); // drawn in the caller's colour
        variant->Add(std::move(segment));
        style->Add(std::move(variant));
    }
    return style;
}

std::unique_ptr<TStyleFile> MakeStyleLibrary()
{
    auto file = std::make_unique<TStyleFile>();
    TFSGroup& root = file->Root();
    root.SetName("Библиотека");

    auto signs = MakeGroup(10, "Знаки");
    signs->Add(MakeSign(1001, "Колодец", {500, 2000}));
    // Holds no sign at any depth, only a nested group with a line style. It stands between two
    // signs, so groups and styles are mixed in the order of their parent.
    auto noSigns = MakeGroup(11, "Без знаков");
    auto nested = MakeGroup(12, "Вложенная");
    nested->Add(MakeStyle<TFSLine, TFSSymbolLine>(2002, "Канава"));
    noSigns->Add(std::move(nested));
    signs->Add(std::move(noSigns));
    signs->Add(MakeSign(1002, "Столб опоры", {1000}));
    auto poles = MakeGroup(13, "Опоры");
    poles->Add(MakeSign(1003, "Опора ЛЭП", {1000}));
    signs->Add(std::move(poles));
    root.Add(std::move(signs));

    auto lines = MakeGroup(20, "Линии");
    lines->Add(MakeStyle<TFSLine, TFSSymbolLine>(2001, "Забор"));
    // A group with no entries at all, unlike the one above that merely lacks signs.
    lines->Add(MakeGroup(21, "Пустая"));
    root.Add(std::move(lines));

    auto areas = MakeGroup(30, "Площади");
    areas->Add(MakeStyle<TFSContur, TFSSymContur>(3001, "Луг"));
    root.Add(std::move(areas));

    auto trees = MakeGroup(40, "Деревья");
    // Both trees carry code 1005 under different names, so a search by code alone finds two
    // candidates.
    trees->Add(MakeSign(1005, "Дерево хвойное", {1000}));
    trees->Add(MakeSign(1005, "Дерево лиственное", {1000}));
    root.Add(std::move(trees));

    auto texts = MakeGroup(50, "Тексты");
    texts->Add(MakeStyle<TFSText, TFSSymText>(5001, "Подпись"));
    root.Add(std::move(texts));

    // This sign lies directly in the root, after the groups and outside any of them.
    root.Add(MakeSign(1010, "Репер", {1000}));
    return file;
}

// Searches depth first and returns the first match, or null. An entry is compared before its
// contents, so a group can be found by its own name, and with repeated names the earliest in tree
// order wins. The group keeps ownership of the result.
TFSNameItem* FindNamed(const TFSGroup& group, const std::string& name)
{
    for (int i = 0; i < group.Count(); ++i) {
        auto* item = dynamic_cast<TFSNameItem*>(group.GetItem(i));
        if (!item)
            continue;
        if (item->Name() == name)
            return item;
        // The cast alone does not decide: an entry is entered only if it is also saved as a plain
        // group, so the variants inside other kinds are not searched.
        if (auto* inner = dynamic_cast<TFSGroup*>(item); inner && item->SaveType() == TFSItem::KIND_GROUP)
            if (TFSNameItem* found = FindNamed(*inner, name))
                return found;
    }
    return nullptr;
}

// Writes children in brackets after their parent, separated by commas without spaces: A with
// children B and C, where C holds D, gives "A[B,C[D]]". Only column 0 is used, a leaf has no
// brackets, and a null node gives an empty string.
std::string TreeText(const QTreeWidgetItem* node)
{
    if (!node)
        return "";
    std::string text = node->text(0).toStdString();
    if (node->childCount() == 0)
        return text;
    text += "[";
    for (int i = 0; i < node->childCount(); ++i)
        text += (i ? "," : "") + TreeText(node->child(i));
    return text + "]";
}
