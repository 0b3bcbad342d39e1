// Notes from attribute cards: the template expansion, the generation of one
// note per object of the source layer and the refreshing of the texts.

#include "mapmodel/notes/TNoteLayer.h"

#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/UiHooks.h"

#include <cmath>
#include <vector>

std::string ExpandNoteTemplate(const std::string& pattern,
                               const std::function<std::string(const std::string& field)>& fieldText)
{
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '[') {
            out += pattern[i++];
            continue;
        }
        size_t close = pattern.find(']', i + 1);
        size_t end = close == std::string::npos ? pattern.size() : close;
        out += fieldText(pattern.substr(i + 1, end - i - 1));
        i = close == std::string::npos ? pattern.size() : close + 1;
        // Long field texts could make the expansion far longer than a note
        // keeps; nothing past the capacity is gathered.
        if (Utf8Length(out) > size_t(NOTE_TEXT_CAPACITY))
            break;
    }
    return Utf8Left(out, NOTE_TEXT_CAPACITY);
}

namespace {

// Puts the set on the card of the object code; false when the code is no
// record number of its table. A set that cannot tell its record numbers
// reaches no card.
bool ReachCard(LinkedTableSet& set, int32_t code)
{
    set.SetActive(true);
    if (code < 1 || !set.IsActive())
        return false;
    if (auto* table = dynamic_cast<TDataBaseSet*>(&set); table && code > table->GetRecordCount())
        return false;
    auto* numbered = dynamic_cast<LinkedTableDrawing*>(&set);
    if (!numbered)
        return false;
    set.GotoRecord(code);
    // A table clamps a number past its end to its last record.
    return numbered->GetRecNo() == code;
}

} // namespace

void TNoteLayer::FillNoteTextFromCard(TAMObject& note)
{
    std::string text;
    if (LinkedTableSet* set = GetLayerDataBaseSet(*this)) {
        try {
            if (ReachCard(*set, note.GetCode()))
                text = ExpandNoteTemplate(TextTemplate.Text(),
                                          [set](const std::string& field) { return set->GetFieldTextByName(field); });
        } catch (const Exception&) {
            // A table that cannot be read gives no card.
            text.clear();
        }
    }
    note.SetText(text.empty() ? NOTE_NO_DATA : text);
}

bool TNoteLayer::AddNoteFromCard(const TAMObject& note, bool recreate, bool noCard, bool repeatedCard,
                                 std::unordered_set<int32_t>& codes)
{
    const int32_t code = note.GetCode();
    std::string text;
    if (code != 0) {
        if (!codes.contains(code))
            text = note.Text();
        else if (recreate && repeatedCard)
            text = NOTE_REPEATED_CARD;
        else
            return false;
    } else if (recreate && noCard) {
        text = NOTE_NO_CARD;
    } else {
        return false;
    }
    TAMObject record = note;
    TEditObj obj;
    // A locator of no stored record gives the new note the object's code.
    FillEditObj(obj, record, -1, -1, true);
    obj.SetText(text);
    AddObject(obj);
    if (code != 0)
        codes.insert(code);
    return true;
}

template <typename Each> void TNoteLayer::ForEachNote(Each each)
{
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        try {
            FStore->SelectBlock(e);
            const int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                FStore->ReadNoteRecord(object);
                each(object);
            }
        } catch (const EReadLayer&) {
            // A damaged block ends here.
        }
    }
}

std::unordered_set<int32_t> TNoteLayer::StoredCodes()
{
    std::unordered_set<int32_t> codes;
    ForEachNote([&](const TAMObject& note) { codes.insert(note.GetCode()); });
    return codes;
}

bool TNoteLayer::GenerateNote(int32_t code, int32_t targetX, int32_t targetY, bool recreate, bool noCard,
                              bool repeatedCard, std::unordered_set<int32_t>& codes)
{
    const double anchorX = double(targetX) + std::nearbyint(StemHeight * 100);
    const double anchorY = double(targetY) + std::nearbyint(StemWidth * 100);
    const double height = std::nearbyint(TextHeight * 100);
    if (!InStoreRange(anchorX) || !InStoreRange(anchorY) || !InStoreRange(height))
        throw ESaveLayer(MSG_COORDINATE_RANGE);
    TAMObject note;
    note.SetKind(STORE_NOTE);
    RecordImage& image = note.Image();
    image.SetI32At(NOTE_CODE, code);
    image.SetI32At(NOTE_ANCHOR_X, int32_t(anchorX));
    image.SetI32At(NOTE_ANCHOR_Y, int32_t(anchorY));
    image.SetI32At(NOTE_TARGET_X, targetX);
    image.SetI32At(NOTE_TARGET_Y, targetY);
    image.SetI32At(NOTE_ATTACH, 0);
    image.SetI32At(NOTE_HEIGHT, int32_t(height));
    image.SetDoubleAt(NOTE_ANGLE, TextAngle);
    image.Header[NOTE_HALIGN] = uint8_t(HorzAlign);
    image.Header[NOTE_VALIGN] = uint8_t(VertAlign);
    FillNoteTextFromCard(note);
    return AddNoteFromCard(note, recreate, noCard, repeatedCard, codes);
}

void TNoteLayer::CreateNotes(bool recreate, bool noCard, bool repeatedCard)
{
    if (!SourceLayer)
        return;
    if (recreate)
        CreateFile();
    EnsureStoreOpen();
    if (!FStoreOpen)
        throw Exception(NotOpenMessage());
    if (!HasOpenStore())
        return;
    if (SourceLayerName.Text() != SourceLayer->Name()) {
        SourceLayerName.SetText(SourceLayer->Name());
        FModified = true;
    }
    const uint8_t type = SourceLayer->ItemType();
    auto* source = dynamic_cast<StoreOutlineLayer*>(SourceLayer);
    if ((type != IT_CONTOUR && type != IT_LINE) || !source || source == this || !source->EnsureStoreOpen())
        return;

    // The codes that have a note, gathered once and grown by each note
    // added: a second object of the same card then finds the first one's.
    std::unordered_set<int32_t> codes = StoredCodes();
    struct ReleaseData {
        TTalvLayer& Store;
        ~ReleaseData() { Store.SetDataOpen(false); }
    } release{*FStore};

    TTalvLayer& in = *source->Store();
    StoreDataScope data(in);
    TAMObject object;
    for (int e = 0; e < in.Count(); ++e) {
        try {
            in.SelectBlock(e);
            const int32_t records = in.CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                int32_t x = 0, y = 0;
                if (in.StoreKind() == STORE_SEGMENT) {
                    in.ReadSegment(object);
                    const RecordImage& image = object.Image();
                    x = MidKey(image.Word(SEG_X1), image.Word(SEG_X2));
                    y = MidKey(image.Word(SEG_Y1), image.Word(SEG_Y2));
                } else if (in.StoreKind() == STORE_OUTLINE && type == IT_CONTOUR) {
                    in.ReadOutlineHeader(object);
                    in.SkipRecordRest(object.Image().Word(OUT_SIZE));
                    const RecordImage& image = object.Image();
                    x = MidKey(image.Word(OUT_XMIN), image.Word(OUT_XMAX));
                    y = MidKey(image.Word(OUT_YMIN), image.Word(OUT_YMAX));
                } else if (in.StoreKind() == STORE_OUTLINE) {
                    in.ReadOutlineHeader(object);
                    in.ReadPoints(object);
                    const int n = object.GetPointCount();
                    if (n <= 0)
                        continue;
                    // The middle vertex: 2 of 5, 1 of 4.
                    const int middle = (n - 1) / 2;
                    x = int32_t(object.GetX(middle));
                    y = int32_t(object.GetY(middle));
                } else {
                    return;
                }
                GenerateNote(object.GetCode(), x, y, recreate, noCard, repeatedCard, codes);
            }
        } catch (const EReadLayer&) {
            // A damaged block of the source ends that block.
        }
        ProcessMessages();
        PollRewriteStop();
    }
}

void TNoteLayer::UpdateTexts()
{
    if (!SourceLayer)
        return;
    EnsureStoreOpen();
    if (!FStoreOpen)
        throw Exception(NotOpenMessage());
    if (!HasOpenStore())
        return;
    struct ReleaseData {
        TTalvLayer& Store;
        ~ReleaseData() { Store.SetDataOpen(false); }
    } release{*FStore};

    // Each card's note once, in store order. Replacing a note moves it in
    // the store, so asking again per record would find another note of the
    // same card (a "Повторная сноска!" one) and give it the card's text.
    // Notes without a card (code 0) have no card to refill them from.
    std::vector<int32_t> order;
    std::unordered_set<int32_t> seen;
    ForEachNote([&](const TAMObject& note) {
        const int32_t code = note.GetCode();
        if (code != 0 && seen.insert(code).second)
            order.push_back(code);
    });
    for (int32_t code : order) {
        TEditObjPtr obj = FindByCode(code);
        if (!obj)
            continue;
        TAMObject card;
        card.SetKind(STORE_NOTE);
        card.SetCode(code);
        FillNoteTextFromCard(card);
        obj->SetText(card.Text());
        ReplaceObject(*obj);
        ProcessMessages();
        PollRewriteStop();
    }
}
