/*
 * Writes an element tree as a tagged structure file or as an indented text list, and rebuilds
 * elements from the tagged form. Writing recurses between WriteStructureItem and WriteChildren.
 * Reading recurses in ReadStructureItems, which attaches a new child before reading its section
 * and hands each pair of tag and value to ApplyTag. Text is converted between UTF-8 and the file's
 * bytes only in Line and ReadStructureLine. One context serves the whole recursion, so the answer
 * All for one layer holds for the layers after it.
 */
#include "tools/layermanager/LayerStructureFiles.h"

#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <charconv>

namespace {

// Written out in full, so the output stream should be binary: a Windows text stream would expand
// the LF once more.
const char* const CRLF = "\r\n";

void Line(std::ostream& out, const std::string& utf8)
{
    out << Utf8ToBytes(utf8) << CRLF;
}

// The reader takes tags and values strictly in pairs of lines, so a value must hold no line break,
// and an empty value still gets its own line.
void Tag(std::ostream& out, const char* tag, const std::string& value)
{
    Line(out, tag);
    Line(out, value);
}

void TagInt(std::ostream& out, const char* tag, int64_t value)
{
    Tag(out, tag, std::to_string(value));
}

// "%.2f" whatever locale the program runs in.
void TagReal(std::ostream& out, const char* tag, double value)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    Tag(out, tag, std::string(buffer, r.ptr));
}

// File groups count as groups here, so they are written as a group section together with their
// children.
bool IsGroupType(uint8_t type)
{
    return type == IT_GROUP0 || type == IT_GROUP || type == IT_GROUP_FILE;
}

// Contour, line, sign, text and callout-note layers keep a storage mode and
// a style code (the text style number for texts and notes).
StoreOutlineLayer* StoreLayer(TMapObj& element)
{
    return dynamic_cast<StoreOutlineLayer*>(&element);
}

void WriteCommon(std::ostream& out, TMapObj& element)
{
    Tag(out, "001", element.Name());
    Tag(out, "002", element.GetFileName());
    TagInt(out, "102", element.GetItemCode());
    TagReal(out, "201", element.MaxScale());
    TagReal(out, "202", element.MinScale());
}

void WriteChildren(std::ostream& out, TMapObj& element)
{
    for (int i = 0; i < element.Count(); ++i)
        if (TMapObj* child = element.Child(i); child && child->AccessOpen())
            WriteStructureItem(out, *child);
}

// Counts the parent links: an element without a parent is at 0, its grandchild at 2.
int Depth(const TMapObj& element)
{
    int depth = 0;
    for (const TMapObj* p = element.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

int ReadInt(const std::string& text)
{
    return StrToInt(text);
}

double ReadReal(const std::string& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError("'" + text + "' - недопустимое вещественное значение");
    return value;
}

bool IsOpening(const std::string& line)
{
    return line == "[StartMap]" || line == "[StartGroup]" || line == "[StartLayer]";
}

bool IsClosing(const std::string& line)
{
    return line == "[EndMap]" || line == "[EndGroup]" || line == "[EndLayer]";
}

// Skips a section whose opening line was read, nested sections included.
void SkipSection(std::istream& in)
{
    std::string line;
    // Starts at 1 for the section already entered. A nested opening line raises it to 2, the
    // nested closing line brings it back to 1, and the section's own closing line ends the loop at
    // 0.
    int open = 1;
    while (open > 0 && ReadStructureLine(in, line)) {
        if (IsOpening(line))
            ++open;
        else if (IsClosing(line))
            --open;
    }
}

// A written file has the name (001) before the file (002), so the question can show the layer's
// name, and the storage mode and style code (107, 108) after it, so those are set once the store
// has been opened or created. Elements other than layers only take the name.
void SetLayerFile(TMapObj& element, const std::string& fileName, StructureReadContext& context)
{
    // A layer must not keep a store open under a name it no longer has.
    if (element.GetFileName() != fileName)
        element.Close();
    element.SetFileName(fileName);
    if (!dynamic_cast<TMapLayer*>(&element))
        return;
    // The stored name is taken as the map takes it, relative to its folder.
    const std::string local = element.LocalFileName();
    if (FileExists(local)) {
        element.Open();
        return;
    }
    // Stands as the answer when CreateAll is already on and nobody is asked.
    DialogResult answer = DialogResult::Yes;
    if (!context.CreateAll) {
        answer = context.AskCreate
                     ? context.AskCreate(local, element.Name())
                     : AskQuestion("Создать новый файл " + local + "\n\rдля слоя " + element.Name(),
                                   DialogButtons::YesNoAll);
        if (answer == DialogResult::All)
            context.CreateAll = true;
    }
    // Nothing is ever made over a file that exists by now.
    if ((answer == DialogResult::Yes || answer == DialogResult::All) && !FileExists(local))
        element.CreateFile();
}

// The map's style file from a stored name, when that file exists; loaded
// aside, so that a file that fails leaves the map's style file as it was.
void LoadMapStyleFile(TMap& map, const std::string& stored)
{
    const std::string local = ResolveStoredPath(stored, FolderPart(map.GetFileName()));
    if (stored.empty() || !FileExists(local))
        return;
    auto loaded = std::make_shared<TStyleFile>();
    try {
        loaded->LoadFromFile(local);
    } catch (const Exception& e) {
        // The error is shown and not passed on, so the rest of the structure is still read.
        ShowError(e.Message());
        return;
    }
    map.SetStyleFile(std::move(loaded));
    // The map keeps the name as stored, not the resolved path, so a relative name stays relative
    // to the map's folder.
    map.SetStyleFileName(stored);
    map.SetModified(true);
}

// Tags that belong to one kind of element are ignored on the others, and their value is then not
// even converted: a malformed 107 raises an error on a store layer but not on a group. The values
// of 102, 201 and 202 are converted for every element.
void ApplyTag(TMapObj& element, int tag, const std::string& value, StructureReadContext& context)
{
    auto* map = dynamic_cast<TMap*>(&element);
    auto* raster = dynamic_cast<TRastrLayer*>(&element);
    auto* store = StoreLayer(element);
    switch (tag) {
    case 1: element.SetName(Utf8Left(value, 60)); break;
    case 2:
        // WriteCommon writes the map's own file name too, but reading ignores it, so loading a
        // structure does not rename the map.
        if (!map)
            SetLayerFile(element, value, context);
        break;
    case 3:
        if (map)
            LoadMapStyleFile(*map, value);
        break;
    case 102: element.SetItemCode(ReadInt(value)); break;
    case 103: if (raster) raster->ImageColor = uint32_t(ReadInt(value)); break;
    case 104: if (raster) raster->BackColor = uint32_t(ReadInt(value)); break;
    case 105: if (raster) raster->Rop = uint32_t(ReadInt(value)); break;
    case 106: if (raster) raster->StretchMode = ReadInt(value); break;
    case 107: if (store) store->SetStorageMode(uint16_t(ReadInt(value))); break;
    case 108: if (store) SetLayerStyleCode(*store, ReadInt(value)); break;
    case 201: element.SetMaxScale(ReadReal(value)); break;
    case 202: element.SetMinScale(ReadReal(value)); break;
    case 203: if (map) map->SavedView().X = ReadReal(value); break;
    case 204: if (map) map->SavedView().Y = ReadReal(value); break;
    case 205: if (map) map->SavedView().Scale = ReadReal(value); break;
    case 301:
        // The word TRUE in any letter case gives 1, any other text 0.
        if (auto* group = dynamic_cast<TMapGroup*>(&element))
            group->SetIndependent(AnsiUpperCase(value) == "TRUE" ? 1 : 0);
        break;
    // The value line of an unknown tag is already consumed, so the pairing of the following lines
    // holds.
    default: break;
    }
}

} // namespace

int32_t LayerStyleCode(TMapItem& item)
{
    if (auto* text = dynamic_cast<TTextLayer*>(&item))
        return text->StyleCode();
    return item.GetLayerStyleCode();
}

void SetLayerStyleCode(TMapItem& item, int32_t code)
{
    // Sign and text layers are store layers as well, so they must be tested before
    // StoreOutlineLayer, or the last branch would take them. Items of other kinds are left
    // unchanged.
    if (auto* sign = dynamic_cast<TSymLayer*>(&item))
        sign->LayerSign = code;
    else if (auto* text = dynamic_cast<TTextLayer*>(&item))
        text->SetStyleCode(code);
    else if (auto* outline = dynamic_cast<StoreOutlineLayer*>(&item))
        outline->SetLayerStyleCode(code);
}

bool ReadStructureLine(std::istream& in, std::string& line)
{
    std::string bytes;
    // Fails only when nothing is left to read: an empty line gives true with empty text, and a
    // last line without a line end is still returned.
    if (!std::getline(in, bytes))
        return false;
    // getline stops at the LF and leaves the CR of a CR LF line in the text, where it would spoil
    // every comparison with a section name.
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = BytesToUtf8(bytes);
    return true;
}

void WriteStructureItem(std::ostream& out, TMapObj& element)
{
    if (auto* map = dynamic_cast<TMap*>(&element)) {
        Line(out, "[StartMap]");
        WriteCommon(out, element);
        Tag(out, "003", map->StyleFileName());
        TagReal(out, "203", map->SavedView().X);
        TagReal(out, "204", map->SavedView().Y);
        TagReal(out, "205", map->SavedView().Scale);
        WriteChildren(out, element);
        Line(out, "[EndMap]");
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(&element);
    if (!item)
        return;
    const uint8_t type = item->ItemType();
    if (IsGroupType(type)) {
        Line(out, "[StartGroup]");
        // The type must be the first tag of a group or layer section: the reader expects 101 right
        // after the opening line, since it needs the type to create the element.
        TagInt(out, "101", type);
        WriteCommon(out, element);
        auto* group = dynamic_cast<TMapGroup*>(&element);
        Tag(out, "301", group && group->Independent() != 0 ? "TRUE" : "FALSE");
        WriteChildren(out, element);
        Line(out, "[EndGroup]");
        return;
    }
    // Children of a layer are not written; the reader would skip their sections anyway.
    Line(out, "[StartLayer]");
    TagInt(out, "101", type);
    WriteCommon(out, element);
    if (auto* raster = dynamic_cast<TRastrLayer*>(&element)) {
        TagInt(out, "103", raster->ImageColor);
        TagInt(out, "104", raster->BackColor);
        TagInt(out, "105", raster->Rop);
        TagInt(out, "106", raster->StretchMode);
    } else if (auto* store = StoreLayer(element)) {
        TagInt(out, "107", store->StorageMode());
        TagInt(out, "108", LayerStyleCode(*store));
    }
    Line(out, "[EndLayer]");
}

void WriteStructureText(std::ostream& out, TMapObj& element)
{
    const int base = Depth(element);
    std::function<void(TMapObj&)> write = [&](TMapObj& e) {
        // Two spaces for each level below the starting element, at most 200: an element three
        // levels down gets 6.
        const std::string indent(std::min(200, 2 * (Depth(e) - base)), ' ');
        Line(out, indent + e.Name() + ";" + e.GetKindName() + ";" + e.GetFileName() + ";");
        auto* item = dynamic_cast<TMapItem*>(&e);
        if (dynamic_cast<TMap*>(&e) || (item && IsGroupType(item->ItemType())))
            for (int i = 0; i < e.Count(); ++i)
                if (TMapObj* child = e.Child(i); child && child->AccessOpen())
                    write(*child);
    };
    write(element);
}

// The caller must have consumed the element's own opening line, and this call consumes the closing
// line. A [StartMap] met here is not a child section; it would be read as a tag number and raise
// EConvertError.
void ReadStructureItems(std::istream& in, TMapObj& element, StructureReadContext& context)
{
    auto* item = dynamic_cast<TMapItem*>(&element);
    const bool container = dynamic_cast<TMap*>(&element) || (item && IsGroupType(item->ItemType()));
    std::string line;
    while (ReadStructureLine(in, line)) {
        if (IsClosing(line))
            return;
        if (line == "[StartGroup]" || line == "[StartLayer]") {
            // A layer's children are read back as thematic data layers: a
            // group or a layer inside a layer would make the map unreadable.
            if (!container) {
                SkipSection(in);
                continue;
            }
            std::string tagLine;
            int tag = 0;
            if (!ReadStructureLine(in, tagLine) || !TryStrToInt(tagLine, tag) || tag != 101) {
                ShowError("Не соответствие типа данных\n\r" + context.FileName);
                return;
            }
            std::string typeLine;
            if (!ReadStructureLine(in, typeLine))
                return;
            const int type = ReadInt(typeLine);
            // The low seven bits choose the class to create, while the item type keeps the eighth
            // bit too: 130 gives kind 2, and SetItemType still receives 130.
            const int kind = type & 0x7F;
            const bool known = kind <= 6 || kind == IT_GEOPOINT || kind == IT_MEMO || kind == IT_NOTE ||
                               kind == IT_GROUP_FILE;
            if (!known) {
                while (ReadStructureLine(in, line) && !IsClosing(line)) {
                }
                continue;
            }
            // The limit is tested on the level the child would have, before it is created: a
            // parent at 62 may take a child at 63, a parent at 63 raises the error.
            if (Depth(element) + 1 > MAX_STRUCTURE_DEPTH)
                throw Exception("Ошибка формата файла \n\r" + context.FileName);
            std::unique_ptr<TMapItem> child = CreateMapItem(uint8_t(kind), &element);
            if (!child)
                continue;
            child->SetItemType(uint8_t(type));
            // The pointer is taken before the move empties `child`. The tree owns the element
            // before its section is read, so an exception further down leaves it in place with the
            // tags read so far.
            TMapItem* added = child.get();
            element.Add(std::move(child));
            ReadStructureItems(in, *added, context);
            continue;
        }
        // Whatever is neither a closing line nor a child section must be a tag number.
        const int tag = ReadInt(line);
        std::string value;
        // A tag at the very end of the stream, without a value line, is dropped.
        if (!ReadStructureLine(in, value))
            return;
        ApplyTag(element, tag, value, context);
    }
}
