// Searches and counts of TTalvLayer: the object under a point and the next
// ones there, the nearest stored vertex, an object by its code, the number
// of objects. Coordinates come in map units and are compared in hundredths.

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <algorithm>

namespace {

// The open square of the search: a box meets it when it overlaps it with
// some area, touching edges not counted.
bool BoxMeetsOpenSquare(int64_t xMin, int64_t xMax, int64_t yMin, int64_t yMax, const SearchState& s)
{
    int64_t x = s.X;
    int64_t y = s.Y;
    int64_t t = s.Tolerance;
    return xMin < x + t && xMax > x - t && yMin < y + t && yMax > y - t;
}

// The test of the hit search on the record just read into `object`; for an
// outline only the header has been read.
bool RecordHit(TTalvLayer& layer, TAMObject& object, const SearchState& s)
{
    int64_t x = s.X;
    int64_t y = s.Y;
    int64_t t = s.Tolerance;
    const RecordImage& image = object.Image();
    switch (layer.StoreKind()) {
    case STORE_OUTLINE: {
        layer.ReadOutlineHeader(object);
        // Here the box edges touching the window are tested further.
        if (!(image.Word(OUT_XMIN) <= x + t && image.Word(OUT_XMAX) >= x - t && image.Word(OUT_YMIN) <= y + t &&
              image.Word(OUT_YMAX) >= y - t)) {
            layer.SkipRecordRest(image.Word(OUT_SIZE));
            return false;
        }
        layer.ReadPoints(object);
        object.SetKind(STORE_OUTLINE);
        if (!s.InsideMode && s.ClosingSegmentMode && object.Count() > 0) {
            // The closing segment counts; a returned object keeps the point.
            TLinePointRec first;
            object.GetLinePoint(0, first);
            object.AddLinePoint(first);
        }
        return object.HitTest(s.X, s.Y, s.Tolerance, s.InsideMode);
    }
    case STORE_SEGMENT:
        layer.ReadSegment(object);
        return BoxMeetsOpenSquare(std::min(image.Word(SEG_X1), image.Word(SEG_X2)),
                                  std::max(image.Word(SEG_X1), image.Word(SEG_X2)),
                                  std::min(image.Word(SEG_Y1), image.Word(SEG_Y2)),
                                  std::max(image.Word(SEG_Y1), image.Word(SEG_Y2)), s);
    case STORE_TEXT:
        layer.ReadText(object);
        return BoxMeetsOpenSquare(std::min(image.Word(TXT_X1), image.Word(TXT_X2)),
                                  std::max(image.Word(TXT_X1), image.Word(TXT_X2)),
                                  std::min(image.Word(TXT_Y1), image.Word(TXT_Y2)),
                                  std::max(image.Word(TXT_Y1), image.Word(TXT_Y2)), s);
    case STORE_SIGN: {
        layer.ReadSymbol(object);
        int64_t sx = image.Word(SIGN_X);
        int64_t sy = image.Word(SIGN_Y);
        return x - t < sx && sx < x + t && y - t < sy && sy < y + t;
    }
    case STORE_NOTE: {
        layer.ReadNoteRecord(object);
        int32_t ax = image.I32At(NOTE_ANCHOR_X);
        int32_t ay = image.I32At(NOTE_ANCHOR_Y);
        return BoxMeetsOpenSquare(std::min(image.I32At(NOTE_XMIN), ax), std::max(image.I32At(NOTE_XMAX), ax),
                                  std::min(image.I32At(NOTE_YMIN), ay), std::max(image.I32At(NOTE_YMAX), ay), s);
    }
    default: return false;
    }
}

// Visits the entries from `firstEntry` on; in that entry's block the
// records up to and including `skipThrough` are read over first. Sets the
// found position on a hit.
std::unique_ptr<TAMObject> VisitForHit(TTalvLayer& layer, int firstEntry, int32_t skipThrough)
{
    if (!HasRecordReader(layer.StoreKind()))
        return nullptr;
    const SearchState& s = layer.Search();
    int64_t x = s.X;
    int64_t t = s.Tolerance;
    StoreDataScope data(layer);
    auto object = std::make_unique<TAMObject>();
    for (int e = std::max(firstEntry, 0); e < layer.Count(); ++e) {
        const DirectoryEntry& entry = *layer.Items(e);
        if (!(entry.XMin <= x + t && entry.XMax >= x - t))
            continue;
        try {
            layer.SelectBlock(e);
            int32_t count = layer.CurrentCount();
            for (int32_t r = 0; r < count; ++r) {
                if (e == firstEntry && r <= skipThrough) {
                    SkipRecordAtCursor(layer, *object);
                    continue;
                }
                if (RecordHit(layer, *object, s)) {
                    object->SetKind(uint8_t(layer.StoreKind()));
                    layer.Found() = FoundPosition{e, r, -1};
                    return object;
                }
            }
        } catch (const Exception&) {
            // A record that cannot be read ends the visit of its block.
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TAMObject> TTalvLayer::FindFirstAt(double x, double y, double tolerance, bool insideMode,
                                                   bool closingSegmentMode)
{
    FSearch = SearchState{SearchHundredths(x), SearchHundredths(y), SearchHundredths(tolerance), insideMode,
                          closingSegmentMode};
    FFound = FoundPosition{};
    if (!FOpen)
        return nullptr;
    return VisitForHit(*this, 0, -1);
}

std::unique_ptr<TAMObject> TTalvLayer::FindNextAt()
{
    if (!FOpen || FFound.Block < 0 || FFound.Record < 0)
        return nullptr;
    return VisitForHit(*this, FFound.Block, FFound.Record);
}

std::unique_ptr<TDblPoint> TTalvLayer::FindNearestVertex(double x, double y, double radius)
{
    FFound = FoundPosition{};
    if (!FOpen || FKind == STORE_TEXT || FKind == STORE_NOTE || !HasRecordReader(FKind))
        return nullptr;
    int64_t px = SearchHundredths(x);
    int64_t py = SearchHundredths(y);
    int64_t r = SearchHundredths(radius);
    // The window stays the first one while the best distance shrinks.
    TRectDouble window = WindowAround(px, py, r);
    double best = double(r);
    bool found = false;
    TDblPoint result;
    auto offer = [&](double vx, double vy, int e, int32_t record, int32_t vertex) {
        double d = Distance(double(px), double(py), vx, vy);
        if (d >= best)
            return;
        best = d;
        found = true;
        result = TDblPoint{vx / 100, vy / 100};
        FFound = FoundPosition{e, record, vertex};
    };

    StoreDataScope data(*this);
    TAMObject object;
    for (int e = 0; e < Count(); ++e) {
        const DirectoryEntry& entry = *FItems[size_t(e)];
        if (!(entry.XMin <= px + r && entry.XMax >= px - r))
            continue;
        try {
            SelectBlock(e);
            int32_t count = FCurrentCount;
            for (int32_t rec = 0; rec < count; ++rec) {
                const RecordImage& image = object.Image();
                switch (FKind) {
                case STORE_SEGMENT:
                    ReadSegment(object);
                    offer(image.Word(SEG_X1), image.Word(SEG_Y1), e, rec, 0);
                    offer(image.Word(SEG_X2), image.Word(SEG_Y2), e, rec, 1);
                    break;
                case STORE_SIGN:
                    ReadSymbol(object);
                    offer(image.Word(SIGN_X), image.Word(SIGN_Y), e, rec, 0);
                    break;
                case STORE_OUTLINE:
                    ReadOutlineHeader(object);
                    if (!object.BoundsMeet(window)) {
                        SkipRecordRest(image.Word(OUT_SIZE));
                        break;
                    }
                    // The card points are aside and never snap.
                    ReadPoints(object);
                    for (int i = 0; i < object.Count(); ++i)
                        offer(object.GetX(i), object.GetY(i), e, rec, i);
                    break;
                default: break;
                }
            }
        } catch (const Exception&) {
            // A record that cannot be read ends its block.
        }
    }
    if (!found)
        return nullptr;
    return std::make_unique<TDblPoint>(result);
}

std::unique_ptr<TAMObject> TTalvLayer::FindByCode(int32_t code)
{
    FFound = FoundPosition{};
    if (!FOpen || !HasRecordReader(FKind))
        return nullptr;
    StoreDataScope data(*this);
    auto object = std::make_unique<TAMObject>();
    for (int e = 0; e < Count(); ++e) {
        try {
            SelectBlock(e);
            int32_t count = FCurrentCount;
            for (int32_t r = 0; r < count; ++r) {
                if (FKind == STORE_OUTLINE) {
                    ReadOutlineHeader(*object);
                    if (object->Image().Word(OUT_CODE) != code) {
                        SkipRecordRest(object->Image().Word(OUT_SIZE));
                        continue;
                    }
                    ReadPoints(*object);
                } else {
                    ReadRecordAtCursor(*this, *object);
                }
                object->SetKind(uint8_t(FKind));
                if (object->GetCode() == code) {
                    FFound = FoundPosition{e, r, -1};
                    return object;
                }
            }
        } catch (const Exception&) {
            // A damaged block hides only its own objects.
        }
    }
    return nullptr;
}

int64_t TTalvLayer::GetObjectCount()
{
    if (!FOpen || Count() == 0 || !FileExists(DataFileName()))
        return 0;
    FileStream data(DataFileName(), FileMode::OpenRead);
    int64_t size = data.Size();
    int64_t total = 0;
    for (int e = 0; e < Count(); ++e) {
        if (e == FPendingSplit) {
            // The old block of an unfinished split counts as its staged image.
            total += std::max<int32_t>(FPendingImage->Words[0], 0);
            continue;
        }
        int64_t offset = int64_t(e) * BLOCK_SIZE;
        if (offset + 4 > size)
            continue; // past the end of the file the block is empty
        data.Seek(offset, SeekOrigin::Begin);
        // A damaged negative count adds nothing.
        total += std::max<int32_t>(data.ReadI32(), 0);
    }
    return total;
}
