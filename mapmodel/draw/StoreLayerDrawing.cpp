/*
 * Walks the blocks of an object store and readies each outline for drawing: view test, point
 * reading, filter, selection, fillets and thematic style, with database labels drawn in a walk of
 * their own. StoreLayerDraw holds the state of one draw, and its destructor gives back what was
 * opened, selected or created. SetView has to succeed before a walk, because blocks and objects
 * are tested against the context's bounds. A failing object is recorded and stepped over, while a
 * read error ends its block. RunLayerDraw collects these errors and catches what still escapes.
 */
#include "mapmodel/draw/StoreLayerDrawing.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/draw/DBCardDrawing.h"
#include "mapmodel/draw/TEasyStyle.h"
#include "mapmodel/layers/MapLabelText.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/ControlLayout.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/core/Numbers.h"
#include "platform/core/UiHooks.h"

#include <cmath>
#include <string>

// Puts a dataset's record and controls back however the walk ends.
class DataSetPosition {
public:
    // The record code is taken before the controls are disabled. A negative code is not sought
    // again at the end.
    explicit DataSetPosition(DataSetDrawing& dataSet) : FDataSet(dataSet), FCode(dataSet.CardData().GetRecordCode())
    {
        dataSet.DisableControls();
    }
    ~DataSetPosition()
    {
        // An exception leaving a destructor would call std::terminate, so a failed return to the
        // record is swallowed here.
        try {
            if (FCode >= 0)
                FDataSet.CardData().GotoRecordCode(FCode);
        } catch (const std::exception&) {
            // The record may be gone meanwhile; the controls come back all
            // the same.
        }
        FDataSet.EnableControls();
    }
    DataSetPosition(const DataSetPosition&) = delete;
    DataSetPosition& operator=(const DataSetPosition&) = delete;

private:
    DataSetDrawing& FDataSet;
    int32_t FCode;
};

namespace {

// GetStyleKind of the layers drawn with line styles.
constexpr uint8_t LINE_STYLE_KIND = 3;

// Words of the record that starts at `start` of the current block, or 0
// when its size cannot be trusted (the block walk then ends).
int32_t RecordWords(TTalvLayer& store, int32_t start)
{
    const BlockRecord* block = store.CurrentBlock();
    if (!block || start < 1 || start >= BLOCK_WORDS)
        return 0;
    // Segment records have one fixed size; in the other stores the first word of a record holds
    // its size.
    int32_t words = store.StoreKind() == STORE_SEGMENT ? SEG_WORDS : block->Words[size_t(start)];
    // The sum is made in 64 bits so that a damaged, huge size cannot overflow. With start at
    // BLOCK_WORDS - 3, a size of 3 just fits and a size of 4 gives 0.
    if (words < 1 || int64_t(start) + words > BLOCK_WORDS)
        return 0;
    return words;
}

} // namespace

bool StoreLayerDraws(StoreOutlineLayer& layer, TMapDrawParams& params)
{
    // The order matters: the store is opened first, so even a hidden or out-of-scale layer gets
    // its store opened by this test.
    return layer.EnsureStoreOpen(true) && layer.GetVisible() && layer.InScaleRange(params.ViewScale) &&
           layer.DrawsInPass(params) && layer.StorageMode() == 2;
}

void RecordDrawError(LayerDrawError& error, const std::string& fileName, int32_t block, int32_t record,
                     const std::exception& failure, bool readError)
{
    // Each failure is counted, but only the first one leaves its message and position, so later
    // ones cannot overwrite it.
    if (error.Count++ > 0)
        return;
    error.Message = "Ошибка вывода слоя " + fileName;
    // Negative numbers mean an unknown position and are left out of the message. Block 3 with
    // record -1 names the block alone.
    if (block >= 0)
        error.Message += " блок " + std::to_string(block);
    if (record >= 0)
        error.Message += " объект " + std::to_string(record);
    error.Cause = failure.what();
    error.Block = block;
    error.Record = record;
    error.ReadError = readError;
}

void RunLayerDraw(std::shared_ptr<LayerDrawError>& slot, const std::string& fileName,
                  const std::function<void(LayerDrawError& error)>& body)
{
    // Cleared first, so an error of the previous draw does not outlive a draw that succeeds; the
    // slot then stays null.
    slot.reset();
    LayerDrawError error;
    try {
        body(error);
    } catch (const std::exception& failure) {
        // A failure that reaches this point has passed the per-record handling, so no block or
        // record can be given.
        RecordDrawError(error, fileName, -1, -1, failure, dynamic_cast<const EReadLayer*>(&failure) != nullptr);
    }
    if (error.Count > 0)
        slot = std::make_shared<LayerDrawError>(std::move(error));
}

ThematicStyleAnswer& ThematicObjectStyle()
{
    // One answer is shared by the whole program and handed out by reference so that it can be
    // assigned. While it is empty, askChildren in ThematicLookup accepts nothing.
    static ThematicStyleAnswer answer;
    return answer;
}

// Pixels per millimetre come from the horizontal resolution: 96 pixels per inch / 25.4 is about
// 3.78. The layer, the parameters and the error are held from outside and must outlive this
// object.
StoreLayerDraw::StoreLayerDraw(StoreOutlineLayer& layer, TMapDrawParams& params, LayerDrawError& error)
    : FLayer(layer), FParams(params), FError(error), FStore(layer.Store()), FStyleFile(layer.GetStyleFile()),
      FPixelsPerMM(params.PixelsPerInchX / 25.4)
{
    FContext.Info.SetPixelsPerMM(FPixelsPerMM);
    FContext.CurrentColor = int32_t(layer.GetLayerColor());
}

// Each step is undone only if its flag or pointer shows that it was done, so a draw abandoned
// halfway is cleaned up too. FKeptDataSet is a member and is released after this body, which is
// when the dataset returns to its record.
StoreLayerDraw::~StoreLayerDraw()
{
    if (FDrawReads)
        FSetDrawing->EndDrawReads();
    FreeVariants();
    if (FEasyStyle)
        FEasyStyle->FreeTools();
    if (FObjectsSaved && FContext.DC)
        RestoreGdiObjects(*FContext.DC, FSavedObjects);
    // By now the device context has its former objects back, so the font handle goes last.
    if (FNumberFont)
        FNumberFont->FreeHandle();
    if (FDataOpened && FStore)
        FStore->SetDataOpen(false);
}

bool StoreLayerDraw::SetView()
{
    // On failure nothing has been selected into the device context and FObjectsSaved stays unset,
    // so the destructor restores nothing.
    if (!FContext.SetView(FParams))
        return false;
    FContext.Info.MapScale = FParams.ViewScale;
    FContext.TakeLayerState(FLayer);
    FContext.CreateSelectionPen();
    if (FContext.DC) {
        SelectNullObjects(*FContext.DC, FSavedObjects);
        FObjectsSaved = true;
    }
    return true;
}

TFSSymContur* StoreLayerDraw::AreaVariant(int32_t code)
{
    auto found = FAreaVariants.find(code);
    if (found != FAreaVariants.end())
        return found->second;
    TFSSymContur* variant = FStyleFile ? FStyleFile->FindSymContur(code, FParams.ViewScale) : nullptr;
    if (variant)
        variant->CreateTools(FParams.ViewScale, FPixelsPerMM);
    // A code with no style is remembered as null, so the style file is searched once per code and
    // not once per object.
    FAreaVariants.emplace(code, variant);
    return variant;
}

TFSSymbolLine* StoreLayerDraw::LineVariant(int32_t code)
{
    auto found = FLineVariants.find(code);
    if (found != FLineVariants.end())
        return found->second;
    TFSSymbolLine* variant = FStyleFile ? FStyleFile->FindSymbolLine(code, FParams.ViewScale) : nullptr;
    if (variant)
        variant->CreateTools(FPixelsPerMM);
    // Null is kept here too, and UseStyleOf then refuses the code without another search.
    FLineVariants.emplace(code, variant);
    return variant;
}

void StoreLayerDraw::MakeEasyTools(TEasyStyle& style)
{
    style.CreateTools(1, FPixelsPerMM, FParams.ViewScale);
    // Only the pointer is kept: the style must outlive this object, whose destructor frees the
    // tools. From here on UseStyleOf accepts any code without a lookup.
    FEasyStyle = &style;
}

bool StoreLayerDraw::UseStyleOf(int32_t styleCode)
{
    // Neighbouring objects with the same code skip the map lookup. When false is returned, the
    // context still holds the style of an earlier object, so the result has to be checked before
    // drawing.
    if (FEasyStyle || FCurrentCode == styleCode)
        return true;
    if (FLayer.GetStyleKind() == LINE_STYLE_KIND) {
        TFSSymbolLine* variant = LineVariant(styleCode);
        if (!variant)
            return false;
        FContext.LineStyle = variant;
    } else {
        TFSSymContur* variant = AreaVariant(styleCode);
        if (!variant)
            return false;
        FContext.AreaStyle = variant;
    }
    FCurrentCode = styleCode;
    return true;
}

void StoreLayerDraw::FreeVariants()
{
    // Two codes of one style file never share a variant, so each is freed
    // once.
    for (auto& [code, variant] : FAreaVariants)
        if (variant)
            variant->FreeTools();
    for (auto& [code, variant] : FLineVariants)
        if (variant)
            variant->FreeTools();
    FAreaVariants.clear();
    FLineVariants.clear();
}

void StoreLayerDraw::TakeThematicState()
{
    for (int i = 0; i < FLayer.Count(); ++i) {
        auto* child = dynamic_cast<TDBOformLayer*>(FLayer.Child(i));
        if (!child || !child->GetVisible())
            continue;
        FThematic = true;
        FThematicChildren.push_back(child);
        // One visible child that shows unlinked objects is enough to show them for the whole
        // layer.
        if (child->GetShowUnlinked())
            FShowUnlinked = true;
    }
    if (FParams.DrawFlags & DRAW_VERTEX_MARKERS)
        FShowUnlinked = true;
}

void StoreLayerDraw::TakeLinks()
{
    // Fills either the dataset members or the table set members, never both. The later lookups and
    // label walks choose their path by which of them is set.
    TDBLinkList& links = FLayer.Links();
    if (links.IsDataSetLink()) {
        MapDataSet* dataSet = links.GetDataSet();
        FDataSet = dynamic_cast<DataSetDrawing*>(dataSet);
        if (FDataSet && dataSet->ViewFormCount() > 0) {
            // The cards draw on the same device and view, outside any pass.
            FCardRequest = std::make_unique<TMapDrawParams>();
            FCardRequest->DC = FParams.DC;
            FCardRequest->Frame = FParams.Frame;
            FCardRequest->x1 = FParams.x1;
            FCardRequest->y1 = FParams.y1;
            FCardRequest->x2 = FParams.x2;
            FCardRequest->y2 = FParams.y2;
            FCardRequest->ViewScale = FParams.ViewScale;
            FCardRequest->PixelsPerInchX = FParams.PixelsPerInchX;
            FCardRequest->PixelsPerInchY = FParams.PixelsPerInchY;
            FCardRequest->DrawFlags = 0;
            FCardRequest->Pass = 0;
            FViewForm = FDataSet->FirstViewForm(*FCardRequest);
        }
    } else if (TDBLink* link = links.GetCurrentLink()) {
        FSet = link->Set();
        FSetDrawing = dynamic_cast<LinkedTableDrawing*>(FSet);
        // The thematic lookups and the labels read the same records again
        // and again within the draw.
        if (FSetDrawing && !FDrawReads) {
            FSetDrawing->BeginDrawReads();
            // Remembers that EndDrawReads is owed; the destructor pays it.
            FDrawReads = true;
        }
    }
    // A dataset counts as a label source only with a view form, a table set by itself. The layer
    // tree, the view scale and the pass must also allow labels.
    bool source = FViewForm || FSetDrawing;
    FDBLabels = source && FLayer.IsDataViewInTree() &&
                FLayer.Extension().DBViewParam.DataViewInScale(FParams.ViewScale) &&
                FLayer.IsDrawPassDB(FParams.Pass);
}

void StoreLayerDraw::SetUpObjectNumbers()
{
    if (!FSetDrawing)
        return;
    FContext.ObjectNumbers = FLayer.IsDBActiveInTree();
    FNumberFont = std::make_unique<TMFont>(nullptr);
    FNumberFont->AssignFontDesc(FSetDrawing->NumberFont());
    FContext.NumberFont = FNumberFont.get();
    // Offsets come in millimetres: 2 mm at 96 pixels per inch is about 7.56 pixels before
    // rounding.
    FContext.NumberOffsetX = RoundClamped(FSetDrawing->NumberOffsetX() * FPixelsPerMM);
    FContext.NumberOffsetY = RoundClamped(FSetDrawing->NumberOffsetY() * FPixelsPerMM);
}

// Tells whether the object is shown and may change styleCode and color, so the caller passes in
// the defaults. FShowUnlinked decides for objects without a positive code and for layers with no
// linked source.
bool StoreLayerDraw::ThematicLookup(int32_t objectCode, int32_t& styleCode, uint32_t& color)
{
    if (objectCode <= 0)
        return FShowUnlinked;
    auto askChildren = [&] {
        bool accepted = false;
        const ThematicStyleAnswer& answer = ThematicObjectStyle();
        if (!answer)
            return false;
        // There is no early exit: each child is asked, so a later one can replace the style or
        // colour that an earlier one gave.
        for (TDBOformLayer* child : FThematicChildren)
            if (answer(*child, styleCode, color))
                accepted = true;
        return accepted;
    };
    if (FSetDrawing) {
        FSet->GotoRecord(objectCode);
        // The position is read back to learn whether the record exists. A code without its record
        // gives false, whatever FShowUnlinked says.
        if (FSetDrawing->GetRecNo() != objectCode)
            return false;
        return askChildren();
    }
    if (FDataSet) {
        // Restores the record after this one lookup, on the early return as well.
        DataSetPosition kept(*FDataSet);
        FDataSet->CardData().GotoRecordCode(objectCode);
        if (FDataSet->CardData().GetRecordCode() != objectCode)
            return false;
        return askChildren();
    }
    return FShowUnlinked;
}

void StoreLayerDraw::KeepDataSetForDraw()
{
    // Needs TakeLinks to have run, since that sets FDataSet. The guard lives as long as this
    // object and so spans all lookups of the draw.
    if (FDataSet)
        FKeptDataSet = std::make_unique<DataSetPosition>(*FDataSet);
}

void StoreLayerDraw::OpenData()
{
    // Data that was already open is left to whoever opened it; only data opened here is closed by
    // the destructor.
    if (!FStore->DataOpen()) {
        FStore->SetDataOpen(true);
        FDataOpened = true;
    }
}

void StoreLayerDraw::WalkRecords(const std::function<void(int32_t block, int32_t record)>& visit,
                                 const std::function<void()>& afterBlock)
{
    TTalvLayer& store = *FStore;
    for (int32_t b = 0; b < store.Count(); ++b) {
        const DirectoryEntry* entry = store.GetBlockEntry(b);
        // X runs north here, so it is compared with Bottom and Top. In a view from 100 to 200, a
        // block spanning 210 to 300 is skipped. Y is tested per object in ReadHeaderInView.
        if (!entry || entry->XMax < FContext.Bottom || entry->XMin > FContext.Top)
            continue;
        int32_t r = WalkBlock(b, visit);
        // Runs even after a block that ended early. Its failure is recorded with the index at
        // which the record loop stopped, and the walk goes on to the next block.
        if (afterBlock) {
            try {
                afterBlock();
            } catch (const std::exception& failure) {
                RecordError(b, r, failure, false);
            }
        }
        // A stop request is looked at only between blocks and only when messages may run, so a
        // block once begun is walked on.
        if (LetMessagesRun()) {
            ProcessMessages();
            if (StopRequest())
                break;
        }
    }
}

int32_t StoreLayerDraw::WalkBlock(int32_t b, const std::function<void(int32_t block, int32_t record)>& visit)
{
    TTalvLayer& store = *FStore;
    // Declared outside the try so that the handler can name the record. It is still -1 if
    // selecting the block fails.
    int32_t r = -1;
    try {
        store.SelectBlock(b);
        int32_t count = store.CurrentCount();
        for (r = 0; r < count; ++r) {
            // Noted before the visit, which may fail with the cursor anywhere inside the record. A
            // visit that returns normally must leave the cursor at the next record.
            int32_t start = store.Cursor();
            try {
                visit(b, r);
            } catch (const EReadLayer&) {
                // After a read error the block's contents cannot be relied on, so it passes to the
                // outer handler and ends this block only.
                throw;
            } catch (const std::exception& failure) {
                RecordError(b, r, failure, false);
                int32_t words = RecordWords(store, start);
                if (words == 0)
                    return r;
                // A record starting at word 40 with a size of 12 resumes the walk at word 52.
                store.SetCursor(start + words);
            }
        }
    } catch (const EReadLayer& failure) {
        RecordError(b, r, failure, true);
    }
    return r;
}

bool StoreLayerDraw::ReadHeaderInView(TAMObject& object)
{
    FStore->ReadOutlineHeader(object);
    const VectorDrawContext& c = FContext;
    // A box that only touches the view's edge still counts as inside.
    if (object.GetXMin() > c.Top || object.GetXMax() < c.Bottom || object.GetYMin() > c.Right ||
        object.GetYMax() < c.Left) {
        // The rest of the record must be passed over, or the next header would be read from the
        // middle of this one.
        FStore->SkipRecordRest(object.Image().Word(OUT_SIZE));
        return false;
    }
    return true;
}

// False means the object is not drawn, yet its record has been consumed, so a visitor can simply
// return. Points left in FStoredPoints are not in the object until LoadStoredPoints is called.
bool StoreLayerDraw::ReadObjectToDraw(TAMObject& object, int32_t block, int32_t record)
{
    FStoredPoints = {};
    if (!ReadHeaderInView(object))
        return false;
    // Most outlines are plain points: these are converted to the screen
    // straight from the block, not copied into the object first.
    bool plain = !object.HasPointReals() && !object.GetCardKept();
    if (plain)
        FStoredPoints = FStore->ReadPointWords(object);
    else
        FStore->ReadPoints(object);
    // Tested after the points are read, because reading them is what moves the cursor on to the
    // next record.
    if (FilterRejects(object.GetCode()))
        return false;
    FContext.Selected = IsSelected(block, record);
    // The work object keeps the fillet corners of the last object that had
    // some; the vertex markers must not show them on this one.
    if (object.HasPointReals())
        object.ExpandFillets(2 / FContext.Ky);
    else
        object.FilletCorners().ClearPoints();
    return true;
}

// For steps that need the points in the object itself. The stored words are cleared afterwards, so
// a second call does nothing.
void StoreLayerDraw::LoadStoredPoints(TAMObject& object)
{
    if (!FStoredPoints.empty())
        object.LoadPoints(FStoredPoints);
    FStoredPoints = {};
}

bool StoreLayerDraw::ThematicShows(const TAMObject& object, int32_t& styleCode)
{
    if (!FThematic)
        return true;
    // Starts from the layer's colour for each object, so a colour set by the thematic children for
    // one object does not carry over to the next.
    uint32_t color = FLayer.GetLayerColor();
    bool shown = ThematicLookup(object.GetCode(), styleCode, color);
    FContext.CurrentColor = int32_t(color);
    return shown;
}

bool StoreLayerDraw::FilterRejects(int32_t objectCode)
{
    return FLayer.FilterOn() && !FLayer.PassesDisplayFilter(objectCode);
}

bool StoreLayerDraw::IsSelected(int32_t block, int32_t record)
{
    // The count is tested first, which spares the group search for each object when nothing is
    // selected.
    return FLayer.SelectedCount() > 0 && FLayer.SelectionGroup().Contains(block, record);
}

void StoreLayerDraw::RecordError(int32_t block, int32_t record, const std::exception& failure, bool readError)
{
    RecordDrawError(FError, FStore->FileName(), block, record, failure, readError);
}

// Makes its own walk over the store, separate from the one that draws the outlines. Only objects
// that the thematic lookup accepts get labels.
void StoreLayerDraw::DrawDatabaseLabels()
{
    if (StopRequest() || !FDBLabels)
        return;
    TAMObject object;
    DBCard card;
    auto accepted = [&](int32_t code) {
        if (!FThematic)
            return true;
        // The lookup needs somewhere to write, but its style and colour are dropped here; the
        // context's current colour is untouched.
        int32_t styleCode = FLayer.LayerStyleCode();
        uint32_t color = FLayer.GetLayerColor();
        return ThematicLookup(code, styleCode, color);
    };
    if (FSetDrawing) {
        int32_t kept = FSetDrawing->GetRecNo();
        struct Restore {
            LinkedTableSet& Set;
            int32_t Record;
            // Runs when the walk throws as well, so the set returns to the record it stood on.
            ~Restore() { Set.GotoRecord(Record); }
        } restore{*FSet, kept};
        WalkRecords([&](int32_t, int32_t) {
            if (!ReadHeaderInView(object))
                return;
            // Read even for an object that is then rejected, to bring the cursor to the next
            // record.
            FStore->ReadPoints(object);
            if (accepted(object.GetCode()))
                DrawFieldLabels(object);
        });
    } else if (FDataSet && FViewForm) {
        DataSetPosition kept(*FDataSet);
        WalkRecords([&](int32_t, int32_t) {
            FStore->ReadOutlineHeader(object);
            FStore->ReadPoints(object);
            if (accepted(object.GetCode()))
                FLayer.DrawDBLabels(FDataSet->CardData(), object, card, *FViewForm);
        });
    }
}

void StoreLayerDraw::DrawFieldLabels(const TAMObject& object)
{
    int32_t code = object.GetCode();
    if (code <= 0 || !FContext.DC)
        return;
    std::vector<const TDBPoleMap*> labels = FSetDrawing->CurrentFormMapLabels();
    // Checked before the set is moved, so a form without map labels costs no record change.
    if (labels.empty())
        return;
    FSet->GotoRecord(code);
    // The code has no record in the set; without this test the fields of some other record could
    // be shown.
    if (FSetDrawing->GetRecNo() != code)
        return;
    // The middle of the bounding box: X from 100 to 300 and Y from 50 to 150 give (200, 100). For
    // a bent outline it can lie off the object itself.
    ScreenPoint centre =
        FContext.Convert((object.GetXMin() + object.GetXMax()) / 2, (object.GetYMin() + object.GetYMax()) / 2);
    for (const TDBPoleMap* label : labels) {
        // A label whose field is missing from the set loses its name text too, not just the value.
        if (!label || !FSet->HasField(label->FieldName))
            continue;
        // Value and name are switched separately and have separate layouts, so one label can put
        // two texts around the same centre.
        if (label->GetDataVisible())
            DrawOneLabel(FSet->GetFieldTextByName(label->FieldName), label->ValueLayout, centre);
        if (label->GetNameVisible())
            DrawOneLabel(label->LabelText, label->NameLayout, centre);
    }
}

// The device context is dereferenced without a test, as DrawFieldLabels has already returned if
// there is none.
void StoreLayerDraw::DrawOneLabel(const std::string& text, const ControlLayout& layout, const ScreenPoint& centre)
{
    // Offsets in millimetres from the box centre.
    DrawMapLabelText(*FContext.DC, text, layout, centre.X, centre.Y, FPixelsPerMM);
}
