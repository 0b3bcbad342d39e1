/*
 * Holds a style tree and answers lookups by class and code. The typed Find methods go through
 * FindStyle, which builds the index on the first lookup after a change; the scale-dependent ones
 * then ask the style found for its variant. The index holds plain pointers into the tree, so
 * TreeChanged has to follow each change of the tree, or lookups could return items that are gone.
 * Loading and saving keep one order: root, notes, inherited header.
 */
#include "foundation/styles/TStyleFile.h"

#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSText.h"

#include "platform/core/CodePage.h"

namespace {
// Shared by all style files, so a generation kept from one file never equals that of another.
// Raised before use: the first file gets 1.
uint64_t nextGeneration = 0;

// Compares exact classes; a class derived from one of the four gives 0 and is not indexed.
uint8_t StyleKind(const std::type_info& type)
{
    if (type == typeid(TFSPoint))
        return TFSItem::KIND_POINT;
    if (type == typeid(TFSLine))
        return TFSItem::KIND_LINE;
    if (type == typeid(TFSContur))
        return TFSItem::KIND_CONTUR;
    if (type == typeid(TFSText))
        return TFSItem::KIND_TEXT;
    return 0;
}

// The cast to uint32_t keeps a negative code out of the kind half: kind 2 with code -1 gives
// 0x2FFFFFFFF, where sign extension would set all the high bits.
uint64_t IndexKey(uint8_t kind, int32_t code)
{
    return uint64_t(kind) << 32 | uint32_t(code);
}

// Visits the items in the order of TFSGroup::WalkFind, so the first entry
// kept per key is the walk's first match.
void IndexGroup(const TFSGroup& group, std::unordered_map<uint64_t, TFSGroup*>& index)
{
    for (const std::unique_ptr<TObject>& child : group.ItemList()) {
        if (!child)
            continue;
        const TObject& item = *child;
        const std::type_info& type = typeid(item);
        if (uint8_t kind = StyleKind(type)) {
            auto* style = static_cast<TFSGroup*>(child.get());
            // try_emplace leaves an existing entry alone, so of two lines with code 7 the one met
            // first is found.
            index.try_emplace(IndexKey(kind, style->Cod()), style);
        } else if (type == typeid(TFSGroup)) {
            // Only plain groups are entered; what lies inside a style is not indexed.
            IndexGroup(*static_cast<TFSGroup*>(child.get()), index);
        }
    }
}
} // namespace

TStyleFile::TStyleFile(TObject* owner)
    : TObjectListF(owner), FRoot(std::make_unique<TFSGroup>(this)), FGeneration(++nextGeneration)
{
    SetListCode(LIST_CODE);
    FRoot->SetName("Новый файл стилей");
}

TStyleFile::~TStyleFile() = default;

void TStyleFile::SetReserved(uint32_t value)
{
    FReserved = value;
    SetModified();
}

void TStyleFile::SetRootName(std::string_view text)
{
    FRoot->SetName(Utf8Left(text, TFSNameItem::NAME_CAPACITY));
}

void TStyleFile::TreeChanged()
{
    FGeneration = ++nextGeneration;
    FIndexValid = false;
    FIndex.clear();
}

void TStyleFile::BuildIndex() const
{
    FIndex.clear();
    IndexGroup(*FRoot, FIndex);
    // A flag of its own, because the index of a tree without styles is empty and yet valid;
    // testing for emptiness would walk such a tree on every lookup.
    FIndexValid = true;
}

TFSGroup* TStyleFile::FindStyle(const std::type_info& styleClass, int32_t code) const
{
    uint8_t kind = StyleKind(styleClass);
    // Classes outside the index are searched in the tree itself.
    if (kind == 0)
        return FRoot->WalkFind(styleClass, code);
    if (!FIndexValid)
        BuildIndex();
    auto found = FIndex.find(IndexKey(kind, code));
    return found == FIndex.end() ? nullptr : found->second;
}

TFSPoint* TStyleFile::FindPoint(int32_t code) const
{
    return static_cast<TFSPoint*>(FindStyle(typeid(TFSPoint), code));
}

TFSLine* TStyleFile::FindLine(int32_t code) const
{
    return static_cast<TFSLine*>(FindStyle(typeid(TFSLine), code));
}

TFSContur* TStyleFile::FindContur(int32_t code) const
{
    return static_cast<TFSContur*>(FindStyle(typeid(TFSContur), code));
}

TFSText* TStyleFile::FindText(int32_t code) const
{
    return static_cast<TFSText*>(FindStyle(typeid(TFSText), code));
}

TFSSymbol* TStyleFile::FindSymbol(int32_t code, double mapScale) const
{
    TFSPoint* style = FindPoint(code);
    return style ? style->SymbolForScale(mapScale) : nullptr;
}

TFSSymbolLine* TStyleFile::FindSymbolLine(int32_t code, double mapScale) const
{
    TFSLine* style = FindLine(code);
    return style ? style->SymbolLineForScale(mapScale) : nullptr;
}

TFSSymContur* TStyleFile::FindSymContur(int32_t code, double mapScale) const
{
    TFSContur* style = FindContur(code);
    return style ? style->SymConturForScale(mapScale) : nullptr;
}

void TStyleFile::LoadHeader(Stream& stream)
{
    // The old tree goes now: whoever kept items of it sees the new
    // generation and looks them up again.
    TreeChanged();
    FRoot->LoadFromStream(stream);
    FNotes.LoadFromStream(stream);
    TObjectListF::LoadHeader(stream);
    // Drops any index that a lookup built while the tree was still being read.
    TreeChanged();
}

void TStyleFile::SaveHeader(Stream& stream)
{
    FRoot->SaveToStream(stream);
    FNotes.SaveToStream(stream);
    TObjectListF::SaveHeader(stream);
}

// Reads the 4 bytes that HeaderSize announces; a new header field needs UnpackHeader, PackHeader
// and HeaderSize changed together.
void TStyleFile::UnpackHeader()
{
    GetValue(FReserved);
}

void TStyleFile::PackHeader()
{
    PutValue(FReserved);
}

bool TStyleFile::GetModified() const
{
    return TObjectListF::GetModified() || FRoot->GetModified();
}

// The root keeps its own mark; clearing just one of the two would leave GetModified true.
void TStyleFile::ClearModified()
{
    TObjectListF::ClearModified();
    FRoot->ClearModified();
}
