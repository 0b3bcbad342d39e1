/*
 * Gives a map layer its objects from a block store on disk: opens and creates the store, finds and
 * edits records, selects, transforms and transfers them. Stored coordinates are whole hundredths
 * of a map unit, so they are divided or multiplied by 100 on the way. A found record leaves as an
 * edit object with a locator (block, record, layer), and replacing or deleting goes by that
 * locator. Writes can shift record numbers, so they end in StoreChanged, which drops the selection
 * and renews the remembered file date. The searches that continue rely on state left by their
 * first call.
 */
#include "mapmodel/layers/StoreOutlineLayer.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TMatrix3D.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/layers/TransformProgress.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <typeinfo>

// Tests the value as it will be after rounding: 2147483647.4 passes, 2147483647.6 does not.
// Infinity and NaN are refused first. Converting a value outside this range to int32_t has no
// defined result, so the test must come before the cast.
bool InStoreRange(double hundredths)
{
    if (!std::isfinite(hundredths))
        return false;
    double r = std::nearbyint(hundredths);
    return r >= -2147483648.0 && r <= 2147483647.0;
}

namespace {

// The largest outline record an empty block takes (7999 free words, two
// kept spare by the fit test).
constexpr int64_t MAX_RECORD_WORDS = BLOCK_WORDS - 1 - 2;

// Map units to the store's hundredths, rounded; the range is checked before.
int32_t ToStoreWord(double mapUnits)
{
    // Rounding matters because products fall just short: 0.29 * 100 is 28.999999999999996 in a
    // double, which a bare cast would turn into 28 instead of 29.
    return int32_t(std::nearbyint(mapUnits * 100));
}

// The two names lead to the same directory file (one store), however they
// are written.
bool SameStoreFile(const std::string& a, const std::string& b)
{
    // Two layers without a file name do not share a store.
    if (a.empty() || b.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    // The extension is set first, so either file of the pair, or a name with another extension,
    // leads to the directory file. weakly_canonical also takes a path whose last part does not
    // exist yet, as with a target still to be created.
    fs::path pa = fs::weakly_canonical(fs::path(ChangeExtension(a, ".&qz")), ea);
    fs::path pb = fs::weakly_canonical(fs::path(ChangeExtension(b, ".&qz")), eb);
    // When a path cannot be resolved, the names are compared as written.
    if (ea || eb)
        return ChangeExtension(a, ".&qz") == ChangeExtension(b, ".&qz");
    return pa == pb;
}

// Runs the action when the scope ends, however it ends: a transfer that
// stops half-way has still changed the store.
template <typename Action> class OnExit {
public:
    explicit OnExit(Action action) : FAction(std::move(action)) {}
    // The action must not throw: an exception leaving a destructor ends the program.
    ~OnExit() { FAction(); }
    // A copy would run the action a second time.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Action FAction;
};

// Flags word of a locator's header copy by its record kind.
int32_t LocatorFlags(const TFindPolyData& locator)
{
    // Segments and outlines keep their flags in different words, so the kind has to be asked
    // before the image is read.
    return locator.Kind == STORE_SEGMENT ? locator.Image.Word(SEG_FLAGS) : locator.Image.Word(OUT_FLAGS);
}

} // namespace

StoreOutlineLayer::StoreOutlineLayer(TMapObj* owner, int32_t defaultStyleCode)
    : TMapLayer(owner), FSettings(defaultStyleCode)
{
}

StoreOutlineLayer::~StoreOutlineLayer() = default;

void StoreOutlineLayer::SaveHeader(Stream& stream)
{
    // The base part goes first and the store settings after it. LoadHeader reads in the same
    // order; a change to one must be made in the other.
    TMapLayer::SaveHeader(stream);
    FSettings.Write(stream, FFileName);
}

void StoreOutlineLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FSettings.Read(stream, FFileName);
}

// --- store ---------------------------------------------------------------

void StoreOutlineLayer::Open()
{
    std::string name = LocalFileName();
    // A missing file is not an error here, nor is a mode without a store: the method returns with
    // FStoreOpen as it was. Callers learn the outcome from HasOpenStore or EnsureStoreOpen.
    if (name.empty() || !FileExists(name))
        return;
    if (!StoreLayerSettings::HasStore(FSettings.StorageMode))
        return;
    // Made on first need and kept through Close, so a non-null FStore does not mean an open store.
    if (!FStore)
        FStore = std::make_unique<TTalvLayer>();
    // Record indexes of a selection made before belong to the store as it
    // was; after a (re)open they may name other objects.
    ClearSelection();
    RememberFileDate();
    FStore->Open(name);
    // Set last, so that an error raised by the store's Open does not leave a closed layer marked
    // as open.
    FStoreOpen = true;
}

void StoreOutlineLayer::Close()
{
    if (FStore)
        FStore->Close();
    // The selection is left alone here; it is the next Open that clears it.
    FStoreOpen = false;
}

void StoreOutlineLayer::CreateFile()
{
    if (!StoreLayerSettings::HasStore(FSettings.StorageMode))
        return;
    if (!FStore)
        FStore = std::make_unique<TTalvLayer>();
    ClearSelection();
    // Starts the store anew under the layer's name. ClearObjects and TransformAffine count on this
    // to begin from an empty store.
    FStore->CreateFiles(LocalFileName(), NewStoreKind());
    RememberFileDate();
    FStoreOpen = true;
    FReadOnly = false;
}

void StoreOutlineLayer::OpenFile(const std::string& fileName)
{
    // The store of the old name must not take the edits meant for the new.
    Close();
    SetFileName(fileName);
    // The new name and the modified mark stay even when the user declines to create the file
    // below; the layer is then left closed.
    SetModified(true);
    if (!StoreLayerSettings::HasStore(FSettings.StorageMode)) {
        Open();
        return;
    }
    if (!FStore)
        FStore = std::make_unique<TTalvLayer>();
    // The test keeps CreateFile away from a store that exists, whose objects it would discard.
    if (FileExists(LocalFileName()))
        Open();
    else if (AskQuestion("Создать новый слой?\r" + fileName, DialogButtons::OkCancel) == DialogResult::Ok)
        CreateFile();
}

bool StoreOutlineLayer::IsReadOnly()
{
    // Without a store object the layer counts as read-only, so a caller that asks this first does
    // not go on to write.
    return !FStore || FStore->ReadOnly();
}

bool StoreOutlineLayer::HasOpenStore() const
{
    // No single test is enough: FStore outlives Close, and reading a header can change the storage
    // mode while the flag is still set.
    return FStoreOpen && FStore && FStore->IsOpen() && StoreLayerSettings::HasStore(FSettings.StorageMode);
}

bool StoreOutlineLayer::EnsureStoreOpen(bool reopenWhenChanged)
{
    if (!FStoreOpen) {
        // Opening is put off until a method first needs the store, which is why most public
        // methods begin with this call.
        Open();
    } else if (reopenWhenChanged && FileChanged()) {
        // Reopening goes through Open and so clears the selection and the remembered positions in
        // it. Pass true where fresh contents matter more than a selection made earlier.
        Close();
        Open();
    }
    return HasOpenStore();
}

void StoreOutlineLayer::StoreChanged()
{
    // Record numbers in the selection may name other objects after a write. The date is renewed so
    // that the layer's own write is not taken for a change from outside, which would make
    // EnsureStoreOpen(true) reopen the store.
    ClearSelection();
    RememberFileDate();
}

TRectDouble StoreOutlineLayer::StoreExtent(bool hiddenStoreGivesRange)
{
    EnsureStoreOpen();
    if (!FStoreOpen || !FStore) {
        // A store that cannot be opened answers with everything, not with an empty extent, since
        // where its objects lie is unknown.
        FExtent = UnboundedExtent();
        return FExtent;
    }
    // Remains the answer for a hidden store when hiddenStoreGivesRange is false, and for modes
    // other than the three tested below.
    TRectDouble extent = EmptyExtent();
    uint16_t mode = FSettings.StorageMode;
    if (mode == STORAGE_INTERNAL)
        extent = TMapObj::GetExtent();
    else if (mode == STORAGE_STORE || (mode == STORAGE_STORE_HIDDEN && hiddenStoreGivesRange))
        extent = TRectDouble{FStore->GetStripeMax(), FStore->GetStripeMin(), 1.7e307, -1.7e307};
    FExtent = extent;
    return FExtent;
}

int32_t StoreOutlineLayer::GetBlockCount()
{
    EnsureStoreOpen(true);
    return FStore && FStoreOpen ? FStore->Count() : 0;
}

int32_t StoreOutlineLayer::GetObjectCount()
{
    EnsureStoreOpen();
    if (!FStore || !FStoreOpen)
        return 0;
    // Clamped before narrowing: a count of 3000000000 becomes 2147483647 instead of a negative
    // number.
    return int32_t(std::min<int64_t>(FStore->GetObjectCount(), std::numeric_limits<int32_t>::max()));
}

// --- the kinds' answers ---------------------------------------------------

void StoreOutlineLayer::SearchModes(bool ex, bool& insideMode, bool& closingSegmentMode) const
{
    // Exactly one of the two modes is on: the plain search takes the inside mode, the Ex search
    // the closing segment mode. FirstHit hands both to the store.
    insideMode = !ex;
    closingSegmentMode = ex;
}

std::optional<bool> StoreOutlineLayer::CardKeptFor(FindOrigin origin, const TEditObj& obj)
{
    // An empty answer tells the caller to leave the card flag as it is, and AtPointEx returns the
    // flag already held. The other origins, snapping and walking included, keep the card when the
    // layer has view forms and the object's code is above 0.
    switch (origin) {
    case FindOrigin::ByCode: return std::nullopt;
    case FindOrigin::AtPointEx: return obj.GetCardKept();
    default: return HasViewForms() && obj.GetLocatorCode() > 0;
    }
}

std::string StoreOutlineLayer::NotOpenMessage()
{
    return "Слой " + Name() + " не открыт!";
}

std::string StoreOutlineLayer::NoStoreMessage()
{
    return "Слой " + Name() + " не создан!";
}

// --- objects under edit ---------------------------------------------------

void StoreOutlineLayer::FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record,
                                   bool withLocator)
{
    // Serves both new edit objects and one passed in by the caller, so whatever the object held is
    // reset before the record goes in.
    obj.ResetForKind(EditKind());
    if (withLocator)
        obj.SetLocator(std::make_unique<TFindPolyData>(object, block, record, this));
    // Stored vertices are kept as they are, repeated ones included: an
    // object written back must not lose points it was read with.
    bool skip = obj.SkipDuplicates();
    obj.SetSkipDuplicates(false);
    if (object.Kind() == STORE_SEGMENT) {
        const RecordImage& image = object.Image();
        // Word gives an integer, so the divisor has to be 100.0: 1234 / 100 would lose the 34
        // hundredths.
        obj.AddPoint(image.Word(SEG_X1) / 100.0, image.Word(SEG_Y1) / 100.0);
        obj.AddPoint(image.Word(SEG_X2) / 100.0, image.Word(SEG_Y2) / 100.0);
    } else {
        // Card points are taken over only together with a locator. Without one the object receives
        // just its vertices.
        if (withLocator && object.GetCardKept()) {
            obj.GetDBViewData().FromCardPoints(object.SaveArea());
            obj.SetCardHidden(object.GetCardHidden());
        }
        // The third value, for arcs, is passed on unscaled; OutlineFrom writes it back the same
        // way.
        for (int i = 0; i < object.Count(); ++i)
            obj.AddArcPoint(object.GetX(i) / 100, object.GetY(i) / 100, object.GetReal(i));
    }
    obj.SetSkipDuplicates(skip);
    // The first vertex becomes current, or -1 when the record had no points. FindNearestVertex
    // later replaces it with the vertex it found.
    obj.SetCurrent(obj.Count() > 0 ? 0 : -1);
}

TEditObjPtr StoreOutlineLayer::MakeEditObj(TAMObject& object, int32_t block, int32_t record, FindOrigin origin)
{
    auto obj = std::make_unique<TEditObj>();
    FillEditObj(*obj, object, block, record, true);
    // Must follow FillEditObj, because the answer may depend on the locator code and the card flag
    // set there.
    if (std::optional<bool> kept = CardKeptFor(origin, *obj))
        obj->SetCardKept(*kept);
    return obj;
}

TAMObject StoreOutlineLayer::OutlineFrom(const TEditObj& obj) const
{
    // The way back from FillEditObj: map units become whole hundredths, still held as doubles. An
    // object without a locator keeps the code and flags of a fresh TAMObject.
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    if (const TFindPolyData* locator = obj.Locator()) {
        object.SetCode(locator->GetObjectCode());
        object.Image().SetWord(OUT_FLAGS, LocatorFlags(*locator));
    }
    for (int i = 0; i < obj.Count(); ++i) {
        TLinePointRec rec;
        rec.X = std::nearbyint(obj.GetX(i) * 100);
        rec.Y = std::nearbyint(obj.GetY(i) * 100);
        rec.Kind = KIND_VERTEX;
        rec.Value = obj.GetArcValue(i);
        object.AddLinePoint(rec);
    }
    object.SetCardKept(obj.GetCardKept());
    if (obj.GetCardKept()) {
        // Card points travel in the save area beside the vertices, where FillEditObj looks for
        // them when the record is read again.
        object.SaveArea() = obj.GetDBViewData().ToCardPoints();
        object.SetKeptAside(true);
    }
    return object;
}

TAMObject StoreOutlineLayer::StoredObjectFrom(const TEditObj& obj) const
{
    // AddToStore asks this method for the record, so the choice of record for a store of outlines
    // is made here.
    return OutlineFrom(obj);
}

// --- editing ---------------------------------------------------------------

void StoreOutlineLayer::RequireOpenForEdit()
{
    EnsureStoreOpen();
    // Raises instead of returning, so that an edit meant for a closed layer is not dropped without
    // a word.
    if (!FStoreOpen)
        throw Exception(NotOpenMessage());
}

void StoreOutlineLayer::RequireStoredHere(const TEditObj& obj)
{
    const TFindPolyData* locator = obj.Locator();
    // Block or Index -1 marks an object with no single record: DeleteObject sets it, and
    // AddToStore does when a line became several segments.
    if (!locator || locator->Block < 0 || locator->Index < 0)
        throw ESaveLayer(MSG_OBJECT_NOT_STORED);
}

bool StoreOutlineLayer::CheckStorable(const TEditObj& obj)
{
    // ReplaceObject calls this before it deletes the old record, so a refusal here leaves the
    // store as it was. Refusals are raised, except for too many points, which is shown to the user
    // and answered with false.
    if (FStore->ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    uint16_t kind = FStore->StoreKind();
    if (kind != STORE_OUTLINE && kind != STORE_SEGMENT)
        throw Exception("Не соответствие типа объекта и слоя!");
    int n = obj.Count();
    for (int i = 0; i < n; ++i)
        if (!InStoreRange(obj.GetX(i) * 100) || !InStoreRange(obj.GetY(i) * 100))
            throw ESaveLayer(MSG_COORDINATE_RANGE);
    // The limits below concern one outline record that grows with its points. In a segment store a
    // longer line simply makes more records.
    if (kind == STORE_SEGMENT)
        return true;
    if (n == 0)
        throw ESaveLayer(MSG_OBJECT_NO_POINTS);
    if (n > MAX_OUTLINE_POINTS) {
        ShowError("Слишком много точек!\n" + std::to_string(n));
        return false;
    }
    // Counts the record's words: the header, two for each point with three extra points for a
    // card, and three more for each vertex with an arc value above REAL_EPSILON. 100 points with a
    // card take 206 words after the header, and ten arcs add 30. The 64-bit type keeps the sum
    // from overflowing.
    int64_t words = OUT_HEADER_WORDS + 2 * int64_t(n + (obj.GetCardKept() ? 3 : 0));
    for (int i = 0; i < n; ++i)
        if (obj.GetArcValue(i) > REAL_EPSILON)
            words += 3;
    // The limit is 7997 words: 7999 free in an empty block less the two spare. A record of 7997
    // passes and one of 7998 raises.
    if (words > MAX_RECORD_WORDS)
        throw ESaveLayer(MSG_OBJECT_TOO_LARGE);
    return true;
}

int StoreOutlineLayer::AddToStore(TEditObj& obj)
{
    TFindPolyData* locator = obj.Locator();
    // Counts records, not objects: a line of 4 points gives 3 in a segment store, while an outline
    // gives 1. The callers treat 0 as nothing stored.
    int written = 0;
    std::unique_ptr<TAMObject> last;
    if (FStore->StoreKind() == STORE_SEGMENT) {
        int32_t code = locator ? locator->GetObjectCode() : 0;
        int32_t flags = locator ? LocatorFlags(*locator) : 0;
        // The whole line is checked before its first segment is written, so a point out of range
        // at the far end does not leave part of the line in the store.
        for (int i = 0; i + 1 < obj.Count(); ++i) {
            if (!InStoreRange(obj.GetX(i) * 100) || !InStoreRange(obj.GetY(i) * 100) ||
                !InStoreRange(obj.GetX(i + 1) * 100) || !InStoreRange(obj.GetY(i + 1) * 100))
                throw ESaveLayer(MSG_COORDINATE_RANGE);
        }
        for (int i = 0; i + 1 < obj.Count(); ++i) {
            auto segment = std::make_unique<TAMObject>();
            segment->SetKind(STORE_SEGMENT);
            RecordImage& image = segment->Image();
            image.SetWord(SEG_X1, ToStoreWord(obj.GetX(i)));
            image.SetWord(SEG_Y1, ToStoreWord(obj.GetY(i)));
            image.SetWord(SEG_X2, ToStoreWord(obj.GetX(i + 1)));
            image.SetWord(SEG_Y2, ToStoreWord(obj.GetY(i + 1)));
            // All segments of the line get the same code and flags, taken from the locator, or 0
            // without one.
            image.SetWord(SEG_CODE, code);
            image.SetWord(SEG_FLAGS, flags);
            if (FStore->AddObject(*segment, false)) {
                ++written;
                // The last written record is kept alive because the new locator below is built
                // from it.
                last = std::move(segment);
            }
        }
    } else {
        auto object = std::make_unique<TAMObject>(StoredObjectFrom(obj));
        if (FStore->AddObject(*object, false)) {
            written = 1;
            last = std::move(object);
        }
    }
    FStore->SetDataOpen(false);
    if (written > 0)
        StoreChanged();
    // An object that came without a locator leaves without one. One that had it gets a new one,
    // since the old may name a record that has been deleted or moved.
    if (locator) {
        // The locator follows the record just written, in this layer. A line
        // stored as several segments has no one record to go by.
        if (written == 1)
            obj.SetLocator(std::make_unique<TFindPolyData>(*last, FStore->Found().Block, FStore->Found().Record, this));
        else
            obj.SetLocator(std::make_unique<TFindPolyData>(last ? *last : TAMObject(), -1, -1, this));
    }
    return written;
}

bool StoreOutlineLayer::AddObject(TEditObj& obj)
{
    RequireOpenForEdit();
    if (!StoreLayerSettings::HasStore(FSettings.StorageMode))
        return false;
    if (!FStore)
        throw Exception(NoStoreMessage());
    // The number of records is reduced to yes or no; a single point in a segment store writes none
    // and gives false.
    return AddToStore(obj) > 0;
}

bool StoreOutlineLayer::BeginStoredEdit(const TEditObj& obj)
{
    // Checked first, because block and record numbers from another layer would name an unrelated
    // record in this store. An object with no locator passes here and is stopped by
    // RequireStoredHere.
    if (obj.Locator() && obj.Locator()->Layer != this)
        throw Exception(MSG_LAYER_MISMATCH);
    RequireOpenForEdit();
    if (!StoreLayerSettings::HasStore(FSettings.StorageMode))
        return false;
    if (!FStore)
        throw Exception(NoStoreMessage());
    RequireStoredHere(obj);
    return true;
}

void StoreOutlineLayer::DeleteObject(TEditObj& obj)
{
    if (!BeginStoredEdit(obj))
        return;
    TFindPolyData& locator = *obj.Locator();
    // The store checks that the record is still the one the locator was
    // made for before it deletes.
    FStore->DeleteRecord(locator);
    // The object is now stored nowhere. A second delete or replace is stopped in RequireStoredHere
    // instead of reaching whatever record has moved into the old place.
    locator.Block = -1;
    locator.Index = -1;
    StoreChanged();
}

bool StoreOutlineLayer::ReplaceObject(TEditObj& obj)
{
    // All checks that can refuse the new version come before the first change to the store.
    if (!BeginStoredEdit(obj) || !CheckStorable(obj))
        return false;

    TFindPolyData& locator = *obj.Locator();
    std::unique_ptr<TAMObject> original;
    {
        StoreDataScope data(*FStore);
        // The old record is read whole before the delete, as putBack has nothing else to restore
        // it from. The inner scope ends before the store is written.
        original = FStore->ReadObject(locator.Block, locator.Index);
    }
    if (!original)
        throw ESaveLayer(MSG_STALE_LOCATOR);
    // Delete first: adding first could split the very block the locator
    // points into and move the old record away from it.
    FStore->DeleteRecord(locator);
    StoreChanged();

    // Adds the old record again after a failed write. It may land in another place than before, so
    // the locator is rebuilt from where the store says it went.
    auto putBack = [&] {
        FStore->AddObject(*original, true);
        FStore->SetDataOpen(false);
        obj.SetLocator(
            std::make_unique<TFindPolyData>(*original, FStore->Found().Block, FStore->Found().Record, this));
        StoreChanged();
    };
    int written = 0;
    try {
        written = AddToStore(obj);
    } catch (...) {
        // The old record is restored first and then the error goes on, so the caller still learns
        // why the edit failed.
        putBack();
        throw;
    }
    // Reached without an error when there was nothing to write, as with a single point in a
    // segment store.
    if (written == 0) {
        putBack();
        return false;
    }
    return true;
}

void StoreOutlineLayer::UpdateObject(TEditObj& obj)
{
    EnsureStoreOpen();
    // A layer that is not open is passed over quietly here, where a direct ReplaceObject would
    // raise.
    if (FStoreOpen && StoreLayerSettings::HasStore(FSettings.StorageMode))
        ReplaceObject(obj);
}

// --- finding -----------------------------------------------------------------

TEditObjPtr StoreOutlineLayer::HitFromStore(std::unique_ptr<TAMObject> found, FindOrigin origin)
{
    // Hits that the display filter hides are skipped by continuing the store's own search, so the
    // caller gets the next visible one. First and next searches both pass through here and filter
    // alike.
    while (found && FilterOn() && !PassesDisplayFilter(found->GetCode()))
        found = FStore->FindNextAt();
    if (!found)
        return nullptr;
    // Found() describes the latest hit, so it is read before any other search runs.
    return MakeEditObj(*found, FStore->Found().Block, FStore->Found().Record, origin);
}

TEditObjPtr StoreOutlineLayer::FirstHit(double x, double y, double tolerance, bool ex)
{
    if (!EnsureStoreOpen())
        return nullptr;
    bool inside = false, closing = false;
    SearchModes(ex, inside, closing);
    return HitFromStore(FStore->FindFirstAt(x, y, tolerance, inside, closing),
                        ex ? FindOrigin::AtPointEx : FindOrigin::AtPoint);
}

TEditObjPtr StoreOutlineLayer::FindFirstAt(double x, double y, double tolerance, double)
{
    // The last argument plays no part in this search.
    return FirstHit(x, y, tolerance, false);
}

TEditObjPtr StoreOutlineLayer::FindNextAt()
{
    if (!EnsureStoreOpen())
        return nullptr;
    // Takes no point: it continues the search the store has under way, so FindFirstAt must have
    // been called before.
    return HitFromStore(FStore->FindNextAt(), FindOrigin::AtPoint);
}

TEditObjPtr StoreOutlineLayer::FindFirstAtEx(double x, double y, double tolerance)
{
    // The query is kept so that FindNextAtEx can tell a continued search from a new one.
    QueryX = x;
    QueryY = y;
    QueryTolerance = tolerance;
    return FirstHit(x, y, tolerance, true);
}

TEditObjPtr StoreOutlineLayer::FindNextAtEx()
{
    return FindNextAtEx(QueryX, QueryY, QueryTolerance);
}

TEditObjPtr StoreOutlineLayer::FindNextAtEx(double x, double y, double tolerance)
{
    // The comparison is exact. A tolerance of 0.51 after a search with 0.5 starts over and returns
    // the first hit of the new search, so a caller stepping through hits must pass the same values
    // each time.
    if (x != QueryX || y != QueryY || tolerance != QueryTolerance)
        return FindFirstAtEx(x, y, tolerance);
    if (!EnsureStoreOpen())
        return nullptr;
    return HitFromStore(FStore->FindNextAt(), FindOrigin::AtPointEx);
}

TEditObjPtr StoreOutlineLayer::FindByCode(int32_t objectCode)
{
    if (!EnsureStoreOpen())
        return nullptr;
    // The display filter is not asked here: an object named by its code is returned whether or not
    // it passes.
    std::unique_ptr<TAMObject> found = FStore->FindByCode(objectCode);
    if (!found)
        return nullptr;
    return MakeEditObj(*found, FStore->Found().Block, FStore->Found().Record, FindOrigin::ByCode);
}

TEditObjPtr StoreOutlineLayer::FindFirstObject()
{
    // These three fields are the walk's place, which FindNextObject continues from.
    FIterationBlock = 0;
    FIterationIndex = 0;
    FIterationCount = 0;
    if (!EnsureStoreOpen() || FStore->Count() == 0)
        return nullptr;
    // Left open on return, because FindNextObject ends the walk when the data is closed. Adding an
    // object during the walk closes it, through AddToStore, and so ends the walk.
    FStore->SetDataOpen(true);
    for (int b = 0; b < FStore->Count(); ++b) {
        try {
            FStore->SelectBlock(b);
            if (FStore->CurrentCount() <= 0)
                continue;
            // The place is recorded before the read, so it already stands at record 0 of this
            // block when the object is returned.
            FIterationBlock = b;
            FIterationCount = FStore->CurrentCount();
            std::unique_ptr<TAMObject> object = FStore->ReadObject(b, 0);
            if (object)
                return MakeEditObj(*object, b, 0, FindOrigin::FirstObject);
        } catch (const EReadLayer&) {
            // A damaged block is passed over.
        }
    }
    FIterationBlock = FStore->Count();
    return nullptr;
}

TEditObjPtr StoreOutlineLayer::FindNextObject()
{
    // The store is not reopened here: the walk's block and record numbers hold only for the store
    // as FindFirstObject left it.
    if (!HasOpenStore() || FStore->Count() == 0 || !FStore->DataOpen())
        return nullptr;
    for (;;) {
        ++FIterationIndex;
        // A loop, since several empty or damaged blocks may follow one another. After record 2 of
        // a block with 3, the index becomes 3 and the walk moves to record 0 of the next block
        // that has any.
        while (FIterationIndex >= FIterationCount) {
            ++FIterationBlock;
            if (FIterationBlock >= FStore->Count())
                return nullptr;
            try {
                FStore->SelectBlock(FIterationBlock);
                FIterationCount = FStore->CurrentCount();
            } catch (const EReadLayer&) {
                // A count of 0 sends the loop straight on to the next block.
                FIterationCount = 0;
            }
            FIterationIndex = 0;
        }
        try {
            std::unique_ptr<TAMObject> object = FStore->ReadObject(FIterationBlock, FIterationIndex);
            if (object)
                return MakeEditObj(*object, FIterationBlock, FIterationIndex, FindOrigin::NextObject);
        } catch (const EReadLayer&) {
            // The rest of a damaged block is passed over.
            FIterationIndex = FIterationCount;
        }
    }
}

std::optional<TDblPoint> StoreOutlineLayer::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                              double)
{
    if (!EnsureStoreOpen(true))
        return std::nullopt;
    std::unique_ptr<TDblPoint> point = FStore->FindNearestVertex(x, y, radius);
    if (!point)
        return std::nullopt;
    // Copied before the object is read below, so the block, record and vertex stay those of the
    // snap.
    FoundPosition found = FStore->Found();
    // Kinds that do not read the object on a snap get the point alone, and the caller's obj is not
    // touched.
    if (SnapReadsObject()) {
        if (!obj)
            obj = std::make_unique<TEditObj>();
        std::unique_ptr<TAMObject> object;
        {
            StoreDataScope data(*FStore);
            object = FStore->ReadObject(found.Block, found.Record);
        }
        // If the record cannot be had, the point is still returned.
        if (object) {
            FillEditObj(*obj, *object, found.Block, found.Record, SnapKeepsLocator());
            if (SnapKeepsLocator()) {
                if (std::optional<bool> kept = CardKeptFor(FindOrigin::Snap, *obj))
                    obj->SetCardKept(*kept);
            }
            obj->SetCurrent(found.Vertex);
        }
    }
    return *point;
}

std::optional<TDblPoint> StoreOutlineLayer::FindNearestOnOutline(TEditObjPtr& obj, double x, double y,
                                                                 double tolerance, double)
{
    std::optional<TDblPoint> best;
    // Starting from the tolerance with a strict comparison leaves out a point exactly that far
    // away, and keeps the first of two equally near ones.
    double bestDistance = tolerance;
    // The caller's obj serves as the loop's cursor, so it is null on return even when a point was
    // found.
    obj = FindFirstAtEx(x, y, tolerance);
    while (obj) {
        if (std::optional<EditVertex> candidate = obj->NearestOnOutline(x, y, tolerance)) {
            double d = Distance(x, y, candidate->X, candidate->Y);
            if (d < bestDistance) {
                bestDistance = d;
                best = TDblPoint{candidate->X, candidate->Y};
            }
        }
        // Passing the very same values is what makes this continue the search instead of
        // restarting it.
        obj = FindNextAtEx(x, y, tolerance);
    }
    return best;
}

// --- selection ----------------------------------------------------------------

namespace {

// Starts inside out, with minimums above maximums, so the first point added sets all four sides.
struct Box {
    double XMin = 1.7e308;
    double XMax = -1.7e308;
    double YMin = 1.7e308;
    double YMax = -1.7e308;

    void Add(double x, double y)
    {
        XMin = std::min(XMin, x);
        XMax = std::max(XMax, x);
        YMin = std::min(YMin, y);
        YMax = std::max(YMax, y);
    }
};

bool Selects(const TRectDouble& box, const TRectDouble& rect, int mode)
{
    // Mode 0 wants the whole box within the rectangle, borders included; in other modes one corner
    // inside is enough. With a rectangle of 0 to 10 both ways, a box of 5 to 15 fails mode 0, but
    // its corner (5, 5) selects it otherwise.
    if (mode == 0)
        return box.TopX <= rect.TopX && box.RightY <= rect.RightY && box.BottomX >= rect.BottomX &&
               box.LeftY >= rect.LeftY;
    return PointInBounds(rect, box.BottomX, box.LeftY) || PointInBounds(rect, box.BottomX, box.RightY) ||
           PointInBounds(rect, box.TopX, box.LeftY) || PointInBounds(rect, box.TopX, box.RightY);
}

} // namespace

// The box of a record's own points (card points aside) or segment ends.
TRectDouble StoreOutlineLayer::RecordBox(const TAMObject& object) const
{
    Box box;
    if (object.Kind() == STORE_SEGMENT) {
        const RecordImage& image = object.Image();
        box.Add(image.Word(SEG_X1) / 100.0, image.Word(SEG_Y1) / 100.0);
        box.Add(image.Word(SEG_X2) / 100.0, image.Word(SEG_Y2) / 100.0);
    } else {
        for (int i = 0; i < object.Count(); ++i)
            box.Add(object.GetX(i) / 100, object.GetY(i) / 100);
    }
    // The order is maximum before minimum, X before Y, which is how Selects reads TopX, BottomX,
    // RightY and LeftY.
    return TRectDouble{box.XMax, box.XMin, box.YMax, box.YMin};
}

int32_t StoreOutlineLayer::SelectInRect(const TRectDouble& rect, int mode)
{
    if (!EnsureStoreOpen(true))
        return 0;
    TSelectGroupList& selection = SelectionGroup();
    int32_t count = 0;
    // Directory entries hold hundredths, so the rectangle is brought to their scale. They are
    // compared by X to pass over blocks without reading them; Y is decided record by record.
    double top = rect.TopX * 100;
    double bottom = rect.BottomX * 100;
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        // Done for skipped blocks too, because the selection is addressed by block number here and
        // in DeleteSelected.
        selection.AddEntry(e);
        const DirectoryEntry* entry = FStore->GetBlockEntry(e);
        if (entry && entry->XMin <= top && entry->XMax >= bottom) {
            try {
                FStore->SelectBlock(e);
                int32_t records = FStore->CurrentCount();
                for (int32_t r = 0; r < records; ++r) {
                    // Records are read one after another from the cursor, so r stays the record's
                    // number only while every turn of the loop reads one.
                    if (!ReadRecordAtCursor(*FStore, object))
                        break;
                    if (!Selects(RecordBox(object), rect, mode))
                        continue;
                    if (!selection.Contains(e, r))
                        selection.AddValue(e, r);
                    // Counts matches, including records selected earlier. With 3 selected before
                    // and 4 matches, 2 of them already among the 3, the method returns 4 and
                    // FSelectedCount becomes 5.
                    ++count;
                }
            } catch (const EReadLayer&) {
                // A damaged block ends here; its records read so far count.
            }
        }
        ProcessMessages();
    }
    int32_t total = 0;
    for (int e = 0; e < selection.EntryCount(); ++e)
        total += selection.GetCount(e);
    FSelectedCount = total;
    return count;
}

void StoreOutlineLayer::DeleteSelected()
{
    // If the files have changed, this reopens the store and clears the selection, so old record
    // numbers are not applied to new contents.
    EnsureStoreOpen(true);
    if (!FStore || !HasOpenStore())
        return;
    if (FStore->ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    TSelectGroupList& selection = SelectionGroup();
    StoreDataScope data(*FStore);
    TAMObject object;
    // The selection and the store may differ in length; the shorter one bounds the loop.
    int blocks = std::min(selection.EntryCount(), int(FStore->Count()));
    for (int e = 0; e < blocks; ++e) {
        // Blocks with nothing selected are not rewritten.
        if (selection.GetCount(e) <= 0)
            continue;
        try {
            FStore->SelectBlock(e);
            // Deleting works by copying: the records to keep go into a work block, which then
            // replaces the old one. From a block of 5 with 1 and 3 selected, records 0, 2 and 4
            // remain and become 0, 1 and 2.
            FStore->NewWorkBlock();
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                if (!ReadRecordAtCursor(*FStore, object))
                    break;
                if (selection.Contains(e, r))
                    continue;
                PutKeptRecord(object);
                // The count is raised apart from the writing, once for each record kept.
                FStore->IncRecordCount();
            }
            FStore->CommitWorkBlock();
        } catch (const EReadLayer&) {
            // The block stays as it was: committing the copy made so far
            // would lose every record after the damaged one.
        }
        // Stands after the catch so that the work block is released on both paths, committed or
        // given up.
        FStore->FreeWorkBlock();
        ProcessMessages();
    }
    StoreChanged();
}

void StoreOutlineLayer::PutKeptRecord(TAMObject& object)
{
    if (object.Kind() == STORE_SEGMENT) {
        FStore->PutSegment(object);
    } else {
        // The header goes before the points, as the two make up one record.
        FStore->PutHeader(object);
        FStore->PutPoints(object);
    }
}

// --- transforms and transfers ---------------------------------------------------

template <typename Each> void StoreOutlineLayer::ForEachRecord(Each each)
{
    StoreDataScope data(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        try {
            FStore->SelectBlock(e);
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                if (!ReadRecordAtCursor(*FStore, object))
                    break;
                // The same object is filled again for the next record, so the callback may change
                // it in place but must not keep a reference to it. Its changes are not written
                // back to this store.
                each(object);
            }
        } catch (const EReadLayer&) {
            // A damaged block ends here.
        }
        // Advances a transformation run's progress and ends the walk on
        // the user's stop.
        PollTransformStop();
    }
}

StoreOutlineLayer* StoreOutlineLayer::TransformTarget(TMapObj& target)
{
    auto* layer = dynamic_cast<StoreOutlineLayer*>(&target);
    // The cast alone would accept any store layer; typeid asks for exactly the same class, so that
    // the records suit the target.
    if (!layer || typeid(*layer) != typeid(*this))
        throw Exception("Не соответствие типа объекта и слоя!");
    // Creating the target's store anew would empty the source first.
    if (layer == this || SameStoreFile(layer->LocalFileName(), LocalFileName()))
        throw Exception(MSG_TRANSFORM_ONTO_ITSELF);
    return layer;
}

void StoreOutlineLayer::TransformByMatrix(TMapObj& target, const TMatrix3D& matrix)
{
    // The matrix is read as an affine one: its third column is not used, and its third row gives
    // the shift.
    double m[3][2];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            m[row][col] = matrix.Get(row, col);
    // Rows [X, Y, 1] times the matrix: its first column gives X', its second Y'.
    TransformAffine(target, m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]);
}

void StoreOutlineLayer::TransformAffine(TMapObj& target, double a, double b, double c, double d, double e,
                                        double f)
{
    StoreOutlineLayer* layer = TransformTarget(target);
    // The source is opened before the target is created anew, so a source that cannot be opened
    // does not cost the target its objects.
    if (!EnsureStoreOpen(true))
        return;
    MatchTargetStore(*layer);
    layer->CreateFile();
    // CreateFile does nothing in a mode without a store, hence the test after it.
    if (!layer->HasOpenStore())
        return;
    TTalvLayer& out = *layer->FStore;
    AffineMap map{a, b, c, d, e, f};
    // Set up before the first record is written, so the target's data is closed and its selection
    // and date renewed even when the walk is stopped or raises.
    OnExit done([&] {
        out.SetDataOpen(false);
        layer->StoreChanged();
    });
    ForEachRecord([&](TAMObject& object) {
        TransformRecord(object, map);
        out.AddObject(object, true);
    });
}

void StoreOutlineLayer::TransformRecord(TAMObject& object, const AffineMap& map) const
{
    if (object.Kind() == STORE_SEGMENT) {
        RecordImage& image = object.Image();
        TransformWordPair(image, SEG_X1, SEG_Y1, map);
        TransformWordPair(image, SEG_X2, SEG_Y2, map);
    } else {
        for (int i = 0; i < object.Count(); ++i) {
            // Both old coordinates are taken before either is set; otherwise the new X would enter
            // the calculation of Y.
            double x = object.GetX(i) / 100, y = object.GetY(i) / 100;
            object.SetX(i, std::nearbyint(map.X(x, y) * 100));
            object.SetY(i, std::nearbyint(map.Y(x, y) * 100));
        }
    }
}

void TransformWordPair(RecordImage& image, int xWord, int yWord, const AffineMap& map)
{
    double x = image.Word(xWord) / 100.0, y = image.Word(yWord) / 100.0;
    double nx = map.X(x, y) * 100, ny = map.Y(x, y) * 100;
    // Both results are tested before either word is set, so a refused pair stays whole. Word 1234
    // is 12.34; a shift of 2.5 makes it 14.84, stored as 1484.
    if (!InStoreRange(nx) || !InStoreRange(ny))
        throw ESaveLayer(MSG_COORDINATE_RANGE);
    image.SetWord(xWord, int32_t(std::nearbyint(nx)));
    image.SetWord(yWord, int32_t(std::nearbyint(ny)));
}

bool StoreOutlineLayer::OpenForTransfer()
{
    if (EnsureStoreOpen())
        return true;
    // The user is told here, so the callers just return.
    ShowError("Нельзя открыть слой " + Name() + "!");
    return false;
}

void StoreOutlineLayer::AppendFile(const std::string& fileName)
{
    if (!OpenForTransfer())
        return;
    // Reading the store while adding to it would read its own new records.
    if (SameStoreFile(fileName, FStore->DirectoryFileName())) {
        ShowError(MSG_APPEND_ONTO_ITSELF);
        return;
    }
    // Runs even if the transfer raises part way, when some records may already have been added.
    OnExit done([this] { StoreChanged(); });
    FStore->AppendFile(fileName);
}

void StoreOutlineLayer::ImportFile(const std::string& fileName)
{
    if (!OpenForTransfer())
        return;
    OnExit done([this] { StoreChanged(); });
    FStore->ImportExchangeFile(fileName, Name());
}

void StoreOutlineLayer::ExportFile(const std::string& fileName)
{
    // Export leaves the store as it is, so neither the selection nor the date is renewed.
    if (OpenForTransfer())
        FStore->ExportExchangeFile(fileName, Name());
}

bool StoreOutlineLayer::ClearObjects(bool ask)
{
    // With ask false the store is emptied without a question.
    if (ask && AskQuestion("Удалить данные из слоя " + Name() + "?", DialogButtons::OkCancel, MessageKind::Warning) !=
                   DialogResult::Ok)
        return false;
    CreateFile();
    // In a mode without a store CreateFile has done nothing, and the answer is false even though
    // the user agreed.
    return StoreLayerSettings::HasStore(FSettings.StorageMode);
}
