/*
 * Holds a layer of texts as store records of two points, base and direction, in hundredths of the
 * map unit. StoreOutlineLayer supplies the general handling, and the overrides here convert
 * between records and edit objects: FillEditObj reads a record out, StoredObjectFrom builds one
 * back, and CheckStorable has to pass first because the conversion to 32-bit words does no check
 * of its own. FindText and ExportDXFEntities read the store directly, block by block.
 */
#include "mapmodel/layers/TTextLayer.h"

#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/draw/StoreLayerDxf.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The store's texts are kept in 32-bit hundredths; a point is taken to
// them rounded, after InStoreRange said it fits.
int32_t ToHundredths(double mapUnits)
{
    // Rounds instead of cutting off: 12.346 becomes 1235, not 1234.
    return int32_t(std::nearbyint(mapUnits * 100));
}

} // namespace

TTextLayer::TTextLayer(TMapObj* owner) : StoreOutlineLayer(owner, TEXT_DEFAULT_STYLE)
{
    FItemType = IT_TEXT;
    FListCode = LC_TEXT_LAYER;
}

TTextLayer::~TTextLayer() = default;

void TTextLayer::RegisterKind()
{
    RegisterMapItemClass(IT_TEXT, LC_TEXT_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TTextLayer>(owner); });
}

std::unique_ptr<TObjList> TTextLayer::Create() const
{
    // Only the kind is carried over: the new layer has no owner and none of this one's settings.
    return std::make_unique<TTextLayer>(nullptr);
}

void TTextLayer::LoadHeader(Stream& stream)
{
    // Has to come first: it reads the storage mode and the file name tested next.
    StoreOutlineLayer::LoadHeader(stream);
    if (!StoreLayerSettings::HasStore(StorageMode()) || FFileName.empty())
        return;
    // A damaged or locked store must not stop the whole map from loading:
    // the layer stays closed and the next use tries again and reports.
    try {
        Open();
    } catch (const Exception&) {
        Close();
    }
}

// With an open store in STORAGE_STORE mode the north and south limits are kept, while east and
// west are opened to nearly the largest double. FExtent is updated here in that case alone.
TRectDouble TTextLayer::GetExtent()
{
    TRectDouble extent = StoreExtent(false);
    if (FStoreOpen && FStore && StorageMode() == STORAGE_STORE) {
        extent.RightY = 1.7e308;
        extent.LeftY = -1.7e308;
        FExtent = extent;
    }
    return extent;
}

void TTextLayer::SetSizeCorrection(bool on)
{
    // Setting the same value again must not mark the layer modified.
    if (on == GetSizeCorrection())
        return;
    FElementFlags = on ? uint16_t(FElementFlags | EF_SIZE_CORRECT) : uint16_t(FElementFlags & ~EF_SIZE_CORRECT);
    FModified = true;
}

TTextStyle* TTextLayer::FindTextStyle() const
{
    TFileStyle* file = Switches().SimpleStyleFile;
    if (!file)
        return nullptr;
    // Null too when the code belongs to a style that is not a text style.
    return dynamic_cast<TTextStyle*>(file->FindByCode(FSettings.StyleCode));
}

// --- the kind's answers -----------------------------------------------------

uint8_t TTextLayer::EditKind() const
{
    return EDIT_TEXT;
}

uint16_t TTextLayer::NewStoreKind() const
{
    return STORE_TEXT;
}

std::string TTextLayer::NotOpenMessage()
{
    if (FFileName.empty())
        return "Файл для слоя " + Name() + " не задан!";
    return "Файл для слоя " + Name() + " не открыт!";
}

std::string TTextLayer::NoStoreMessage()
{
    return "Файл для слоя " + Name() + " не содан!";
}

// Words become map units, 12345 giving 123.45. The locator ties the object to its record, and
// StoredObjectFrom later takes the code and flags from it; without a locator they are not carried
// over.
void TTextLayer::FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator)
{
    obj.ResetForKind(EDIT_TEXT);
    if (withLocator)
        obj.SetLocator(std::make_unique<TFindPolyData>(object, block, record, this));
    const RecordImage& image = object.Image();
    obj.SetText(object.Text());
    obj.Points().Base = TDblPoint{image.Word(TXT_X1) / 100.0, image.Word(TXT_Y1) / 100.0};
    obj.Points().Direction = TDblPoint{image.Word(TXT_X2) / 100.0, image.Word(TXT_Y2) / 100.0};
    // Comes last, so that filling the object in does not count as an edit.
    obj.SetModified(false);
}

TAMObject TTextLayer::StoredObjectFrom(const TEditObj& obj) const
{
    TAMObject object;
    object.SetKind(STORE_TEXT);
    RecordImage& image = object.Image();
    if (const TFindPolyData* locator = obj.Locator()) {
        image.SetWord(TXT_CODE, locator->GetObjectCode());
        // The word at TXT_FLAGS is the flags word only in a text record, so a locator of another
        // kind gives 0.
        image.SetWord(TXT_FLAGS, locator->Kind == STORE_TEXT ? locator->Image.Word(TXT_FLAGS) : 0);
    }
    object.SetText(obj.Text());
    const TEditObj::TextPoints& p = obj.Points();
    image.SetWord(TXT_X1, ToHundredths(p.Base.X));
    image.SetWord(TXT_Y1, ToHundredths(p.Base.Y));
    image.SetWord(TXT_X2, ToHundredths(p.Direction.X));
    image.SetWord(TXT_Y2, ToHundredths(p.Direction.Y));
    return object;
}

// Refuses by throwing; it never returns false.
bool TTextLayer::CheckStorable(const TEditObj& obj)
{
    if (FStore->ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    if (FStore->StoreKind() != NewStoreKind())
        throw Exception("Не соответствие типа объекта и слоя!");
    const TEditObj::TextPoints& p = obj.Points();
    // All four values are tested at the scale they are stored in: 32-bit hundredths end at about
    // 21474836 map units, past which the cast in ToHundredths would be undefined.
    for (double v : {p.Base.X, p.Base.Y, p.Direction.X, p.Direction.Y})
        if (!InStoreRange(v * 100))
            throw ESaveLayer(MSG_COORDINATE_RANGE);
    return true;
}

TRectDouble TTextLayer::RecordBox(const TAMObject& object) const
{
    return TRectDouble{object.GetXMax() / 100, object.GetXMin() / 100, object.GetYMax() / 100,
                       object.GetYMin() / 100};
}

void TTextLayer::PutKeptRecord(TAMObject& object)
{
    FStore->PutText(object);
}

// Both points go through the map, so a rotation turns the text's direction along with its place.
void TTextLayer::TransformRecord(TAMObject& object, const AffineMap& map) const
{
    TransformWordPair(object.Image(), TXT_X1, TXT_Y1, map);
    TransformWordPair(object.Image(), TXT_X2, TXT_Y2, map);
}

// --- finding ------------------------------------------------------------------

std::optional<TDblPoint> TTextLayer::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                       double scale)
{
    std::optional<TDblPoint> point = StoreOutlineLayer::FindNearestVertex(obj, x, y, radius, scale);
    if (point) {
        // On a hit the caller gets a text object reset to its kind, made here if the base class
        // left none.
        if (!obj)
            obj = std::make_unique<TEditObj>();
        obj->ResetForKind(EDIT_TEXT);
    }
    return point;
}

std::optional<TDblPoint> TTextLayer::FindNearestOnOutline(TEditObjPtr&, double, double, double, double)
{
    return std::nullopt;
}

TEditObjPtr TTextLayer::FindFirstAtEx(double, double, double)
{
    return nullptr;
}

TEditObjPtr TTextLayer::FindNextAtEx()
{
    return nullptr;
}

TEditObjPtr TTextLayer::FindFirstObject()
{
    return nullptr;
}

TEditObjPtr TTextLayer::FindNextObject()
{
    return nullptr;
}

// Scans in store order and gives the first record whose code and whole text both match exactly.
// The result is the base point in hundredths, not in map units: 12345 comes back as 12345.0.
std::optional<TDblPoint> TTextLayer::FindText(const std::string& text, int32_t code)
{
    if (!EnsureStoreOpen(true) || FStore->StoreKind() != STORE_TEXT)
        return std::nullopt;
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        try {
            FStore->SelectBlock(e);
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                FStore->ReadText(object);
                if (object.GetCode() == code && object.Text() == text)
                    return TDblPoint{double(object.Image().Word(TXT_X1)), double(object.Image().Word(TXT_Y1))};
            }
        } catch (const EReadLayer&) {
            // The rest of a damaged block is passed over.
        }
    }
    return std::nullopt;
}

// --- DXF output -------------------------------------------------------------------

namespace {

// Baseline direction in degrees, counter-clockwise from east (DXF x).
double DxfAngle(const RecordImage& image)
{
    double dy = image.Word(TXT_Y2) - image.Word(TXT_Y1);
    double dx = image.Word(TXT_X2) - image.Word(TXT_X1);
    // dy is a difference of whole numbers, so this catches just zero: straight north or south. Two
    // equal points give 90.
    if (std::fabs(dy) < 1e-10)
        return dx >= 0 ? 90.0 : -90.0;
    // X is north and Y east, so dx is the rise: dx = 100, dy = 100 gives 45 degrees; dx = 0, dy =
    // -100 gives 180.
    return std::atan2(dx, dy) * 180 / std::numbers::pi;
}

} // namespace

void TTextLayer::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    if (!EnsureStoreOpen(true) || !GetVisible() || !InScaleRange(scale) || FStore->StoreKind() != STORE_TEXT)
        return;
    const std::string layerName = DxfLayerName(entityCounter, FStore->FileName());
    // The directory keeps its limits in hundredths, so the frame is scaled to match. Only north
    // and south can rule out a whole block; east and west are tested text by text.
    const double top = frame.TopX * 100, bottom = frame.BottomX * 100;
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        const DirectoryEntry* entry = FStore->GetBlockEntry(e);
        if (!entry || entry->XMax < bottom || entry->XMin > top)
            continue;
        try {
            FStore->SelectBlock(e);
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                FStore->ReadText(object);
                if (FilterOn() && !PassesDisplayFilter(object.GetCode()))
                    continue;
                const RecordImage& image = object.Image();
                double x1 = image.Word(TXT_X1) / 100.0, y1 = image.Word(TXT_Y1) / 100.0;
                // Judged by the base point alone; a point exactly on the frame is left out.
                if (!(frame.BottomX < x1 && x1 < frame.TopX && frame.LeftY < y1 && y1 < frame.RightY))
                    continue;
                out.WritePair(0, "TEXT");
                out.WritePair(8, layerName);
                out.WritePair(40, "10.0");
                out.WriteNumber(50, DxfAngle(image));
                // The axes swap here: group 10 is the DXF x, which is east, the store's Y.
                out.WriteNumber(10, y1);
                out.WriteNumber(20, x1);
                out.WritePair(30, "0.0");
                out.WritePair(1, object.Text());
            }
        } catch (const EReadLayer&) {
            // A damaged block loses only its own remaining texts.
        }
        ProcessMessages();
    }
}
