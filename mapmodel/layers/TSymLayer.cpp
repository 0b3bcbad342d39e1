/*
 * Keeps a layer of signs in a store, each record holding a position, an angle, a sign number, a
 * code and flags. Stored coordinates are whole hundredths of a map unit: FillEditObj divides by
 * 100 for editing, and StoredObjectFrom multiplies and rounds on the way back. FindFirstAt starts
 * a search whose state stays in FStore, and FindNextAt goes on from there. ImportFile and
 * AppendFileWithSign bring in whole files, AddSign adds a single sign, and LoadSymList copies the
 * records out into FSymList.
 */
#include "mapmodel/layers/TSymLayer.h"

#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/layers/TSym.h"
#include "mapmodel/layers/TSymList.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"
#include "platform/files/Stream.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// Distance of the direction point from the sign, map units: the finding
// operations hand out a longer handle than the search that steps on.
constexpr double HANDLE_FIRST = 10;
constexpr double HANDLE_NEXT = 3;

// Rounds to the nearest whole hundredth, halves to the even one in the default rounding mode:
// 0.125 gives 12 and 0.375 gives 38. The result must fit 32 bits, so the range has to be checked
// beforehand, as CheckStorable does.
int32_t ToHundredths(double mapUnits)
{
    return int32_t(std::nearbyint(mapUnits * 100));
}

// The handle points opposite to the sign's angle: with angle 0, length 10 and base (100, 50) it
// lies at (90, 50). The base and the angle must be set before the call.
void SetHandleLength(TEditObj& obj, double length)
{
    TEditObj::TextPoints& p = obj.Points();
    double a = obj.SignAngle() - std::numbers::pi;
    p.Direction = TDblPoint{p.Base.X + length * std::cos(a), p.Base.Y + length * std::sin(a)};
}

} // namespace

TSymLayer::TSymLayer(TMapObj* owner) : StoreOutlineLayer(owner, 0)
{
    FItemType = IT_SIGN;
    FListCode = LC_SYM_LAYER;
    SetStorageMode(STORAGE_STORE);
}

TSymLayer::~TSymLayer() = default;

void TSymLayer::RegisterKind()
{
    RegisterMapItemClass(IT_SIGN, LC_SYM_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TSymLayer>(owner); });
}

std::unique_ptr<TObjList> TSymLayer::Create() const
{
    return std::make_unique<TSymLayer>(nullptr);
}

void TSymLayer::SaveHeader(Stream& stream)
{
    // Goes to TMapLayer directly, past the immediate base StoreOutlineLayer. LoadHeader does the
    // same, and the two must stay matched.
    TMapLayer::SaveHeader(stream);
    stream.WriteU16(Reserved);
    FFileNameField.Write(stream, FFileName);
    stream.WriteI32(LayerSign);
}

void TSymLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    Reserved = stream.ReadU16();
    FFileName = FFileNameField.Read(stream);
    if (!FFileName.empty()) {
        // A damaged or locked store must not stop the whole map from
        // loading: the layer stays closed and the next use tries again.
        try {
            Open();
        } catch (const Exception&) {
            Close();
        }
    }
    // Read after a failed opening too, so that the stream stands at the end of this record for
    // whatever comes next.
    LayerSign = stream.ReadI32();
}

TRectDouble TSymLayer::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

void TSymLayer::SetUseLayerSign(bool on)
{
    // The other element flags are kept. The bit operations yield an int, hence the casts back to
    // 16 bits.
    FElementFlags = on ? uint16_t(FElementFlags | EF_OWN_SIGN) : uint16_t(FElementFlags & ~EF_OWN_SIGN);
    FModified = true;
}

// --- the kind's answers -----------------------------------------------------

uint8_t TSymLayer::EditKind() const
{
    return EDIT_CONV_SIGN;
}

uint16_t TSymLayer::NewStoreKind() const
{
    return STORE_SIGN;
}

std::string TSymLayer::NotOpenMessage()
{
    if (FFileName.empty())
        return "Файл для слоя " + Name() + " не задан!";
    return "Файл для слоя " + Name() + " не открыт!";
}

std::string TSymLayer::NoStoreMessage()
{
    return "Файл для слоя " + Name() + " не содан!";
}

void TSymLayer::FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator)
{
    obj.ResetForKind(EDIT_CONV_SIGN);
    // The locator ties the object to its stored record. Without it StoredObjectFrom has no code or
    // flags to carry over.
    if (withLocator)
        obj.SetLocator(std::make_unique<TFindPolyData>(object, block, record, this));
    const RecordImage& image = object.Image();
    obj.Points().Base = TDblPoint{image.Word(SIGN_X) / 100.0, image.Word(SIGN_Y) / 100.0};
    // SIGN_ANGLE counts 32-bit words while DoubleAt takes a byte offset, hence the factor 4.
    obj.SetSignAngle(image.DoubleAt(SIGN_ANGLE * 4));
    obj.SetSignNumber(image.Word(SIGN_NUMBER));
    SetHandleLength(obj, HANDLE_FIRST);
    // Comes last, so that filling the object does not count as an edit.
    obj.SetModified(false);
}

TAMObject TSymLayer::StoredObjectFrom(const TEditObj& obj) const
{
    TAMObject object;
    object.SetKind(STORE_SIGN);
    RecordImage& image = object.Image();
    // The code and flags are not taken from the edited values but from the record the object was
    // found in. Flags are copied only from a sign record; one of another kind gives 0.
    if (const TFindPolyData* locator = obj.Locator()) {
        image.SetWord(SIGN_CODE, locator->GetObjectCode());
        image.SetWord(SIGN_FLAGS, locator->Kind == STORE_SIGN ? locator->Image.Word(SIGN_FLAGS) : 0);
    }
    image.SetWord(SIGN_X, ToHundredths(obj.Points().Base.X));
    image.SetWord(SIGN_Y, ToHundredths(obj.Points().Base.Y));
    image.SetWord(SIGN_NUMBER, obj.SignNumber());
    image.SetDoubleAt(SIGN_ANGLE * 4, obj.SignAngle());
    return object;
}

// Refuses by throwing and otherwise returns true, so callers never see false. FStore is used
// unchecked and must exist. The range is tested on the hundredths, the form in which the
// coordinates are stored.
bool TSymLayer::CheckStorable(const TEditObj& obj)
{
    if (FStore->ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    if (FStore->StoreKind() != STORE_SIGN)
        throw Exception("Не соответствие типа объекта и слоя!");
    if (!InStoreRange(obj.Points().Base.X * 100) || !InStoreRange(obj.Points().Base.Y * 100))
        throw ESaveLayer(MSG_COORDINATE_RANGE);
    return true;
}

TRectDouble TSymLayer::RecordBox(const TAMObject& object) const
{
    double x = object.Image().Word(SIGN_X) / 100.0;
    double y = object.Image().Word(SIGN_Y) / 100.0;
    // A sign counts as a bare point: the box has no width or height and leaves out the drawn size
    // of the symbol.
    return TRectDouble{x, x, y, y};
}

void TSymLayer::PutKeptRecord(TAMObject& object)
{
    FStore->PutSymbol(object);
}

void TSymLayer::TransformRecord(TAMObject& object, const AffineMap& map) const
{
    TransformWordPair(object.Image(), SIGN_X, SIGN_Y, map);
}

// --- finding --------------------------------------------------------------------

std::optional<TDblPoint> TSymLayer::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                      double scale)
{
    std::optional<TDblPoint> point = StoreOutlineLayer::FindNearestVertex(obj, x, y, radius, scale);
    // A hit hands out only the position, so the object made by the base search is dropped.
    if (point)
        obj.reset();
    return point;
}

TEditObjPtr TSymLayer::FindFirstAt(double x, double y, double tolerance, double)
{
    if (!EnsureStoreOpen())
        return nullptr;
    std::unique_ptr<TAMObject> found = FStore->FindFirstAt(x, y, tolerance, false, false);
    if (!found)
        return nullptr;
    return MakeEditObj(*found, FStore->Found().Block, FStore->Found().Record, FindOrigin::AtPoint);
}

TEditObjPtr TSymLayer::FindNextAt()
{
    if (!EnsureStoreOpen())
        return nullptr;
    // No point or tolerance is passed: the store continues from its last search, so FindFirstAt
    // must have run before.
    std::unique_ptr<TAMObject> found = FStore->FindNextAt();
    if (!found)
        return nullptr;
    TEditObjPtr obj = MakeEditObj(*found, FStore->Found().Block, FStore->Found().Record, FindOrigin::AtPoint);
    SetHandleLength(*obj, HANDLE_NEXT);
    return obj;
}

std::optional<TDblPoint> TSymLayer::FindNearestOnOutline(TEditObjPtr&, double, double, double, double)
{
    // A sign has no outline to hit. The caller's object is left alone here, unlike in
    // FindNearestVertex.
    return std::nullopt;
}

TEditObjPtr TSymLayer::FindFirstAtEx(double, double, double)
{
    return nullptr;
}

TEditObjPtr TSymLayer::FindNextAtEx()
{
    return nullptr;
}

// --- transfers ---------------------------------------------------------------------

bool TSymLayer::OpenForTransfer()
{
    if (EnsureStoreOpen())
        return true;
    // The message is shown here, so the transfer methods simply return on false.
    ShowError("Нельзя открыть слой " + Name() + "!");
    return false;
}

void TSymLayer::ImportFile(const std::string& fileName)
{
    if (!OpenForTransfer())
        return;
    // Both settings are held by the store and must be in place before the base import runs.
    FStore->SetImportPointsAsSigns(Switches().fLineToSymbol);
    FStore->SetImportSignNumber(LayerSign);
    StoreOutlineLayer::ImportFile(fileName);
}

void TSymLayer::AppendFileWithSign(const std::string& fileName, int32_t sign)
{
    if (!OpenForTransfer())
        return;
    // Reading the store while adding to it would read its own new records.
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths, so a relative path to the
    // same store is caught as well. With ec an error, such as a file that does not exist, gives
    // false instead of an exception, and the append goes on.
    if (std::filesystem::equivalent(ChangeExtension(fileName, ".&qz"), FStore->DirectoryFileName(), ec)) {
        ShowError(MSG_APPEND_ONTO_ITSELF);
        return;
    }
    ChangeScope changed(*this);
    FStore->AppendFileWithValue(fileName, sign);
}

void TSymLayer::AddSign(double x, double y, int32_t sign, int32_t objectCode)
{
    // Tested before the conversion below, because casting a double outside the 32-bit range is
    // undefined. FStore is used as it stands, so the caller must have opened it.
    double hx = x * 100, hy = y * 100;
    if (!InStoreRange(hx) || !InStoreRange(hy))
        throw ESaveLayer(MSG_COORDINATE_RANGE);
    TAMObject object;
    object.SetKind(STORE_SIGN);
    RecordImage& image = object.Image();
    image.SetWord(SIGN_X, int32_t(std::nearbyint(hx)));
    image.SetWord(SIGN_Y, int32_t(std::nearbyint(hy)));
    image.SetWord(SIGN_NUMBER, sign);
    image.SetWord(SIGN_CODE, objectCode);
    image.SetDoubleAt(SIGN_ANGLE * 4, 0.0);
    FStore->AddObject(object, false);
}

// --- sign list -----------------------------------------------------------------------

void TSymLayer::LoadSymList()
{
    EnsureStoreOpen();
    // A store that does not open leaves the former list as it was, whereas an open store of
    // another kind leaves an empty list.
    if (!FStore || !HasOpenStore())
        return;
    if (!FSymList)
        FSymList = std::make_unique<TSymList>(nullptr);
    FSymList->Clear();
    if (FStore->StoreKind() != STORE_SIGN)
        return;
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int b = 0; b < FStore->Count(); ++b) {
        // The try stands inside the loop, so damage costs only the rest of its own block: if block
        // 1 fails at its third sign, two are listed and block 2 follows.
        try {
            FStore->SelectBlock(b);
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                // Taken before ReadSymbol, which moves the read position past the record.
                int32_t offset = FStore->Cursor();
                FStore->ReadSymbol(object);
                auto sym = std::make_unique<TSym>(nullptr);
                sym->Block = b;
                sym->Offset = offset;
                // The same object receives the next record, so each sign needs its own copy.
                sym->Record = object.Image();
                FSymList->Add(std::move(sym));
            }
        } catch (const EReadLayer&) {
            // A damaged block lists the signs read before the damage.
        }
    }
}
