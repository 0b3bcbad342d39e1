#pragma once
// One stored object of a layer store in memory. The points are line points
// in hundredths of the map unit (X north, Y east); a point's real value is
// its fillet radius in map units (0 for none). The record image holds the
// record's fixed part and, for texts and notes, the text; the bound
// accessors read the header box, not the point list.
//
// An outline with the card-kept bit ends in the store with three card
// points (the data card position). After a read they are held aside in the
// save area; a write puts them back at the end of the point list.

#include "foundation/geometry/TLnPoints.h"
#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/store/StoreRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct StoreKey {
    int32_t Y = 0;
    int32_t X = 0;
};

class TAMObject : public TLnPoints {
public:
    TAMObject() = default;

    uint8_t Kind() const { return FKind; }
    void SetKind(uint8_t kind) { FKind = kind; }
    RecordImage& Image() { return FImage; }
    const RecordImage& Image() const { return FImage; }
    // The image as last read from or written to the store (before any
    // change by the object's owner); a locator keeps it to check deletes.
    const RecordImage& StoredImage() const { return FStoredImage; }
    void SetStoredImage(const RecordImage& image) { FStoredImage = image; }
    // Text of a text or note, UTF-8.
    const std::string& Text() const { return FImage.Text; }
    void SetText(const std::string& text) { FImage.Text = text; }

    // Corner points replaced by ExpandFillets, each with its radius.
    TLnPoints& FilletCorners() { return FFilletCorners; }
    const TLnPoints& FilletCorners() const { return FFilletCorners; }

    // True while the three card points are in the save area, not the list.
    bool KeptAside() const { return FKeptAside; }
    void SetKeptAside(bool value) { FKeptAside = value; }
    // X, Y of the third-last, second-last and last card point (the six
    // values of the data card position, in their stored order).
    std::array<int32_t, 6>& SaveArea() { return FSaveArea; }
    const std::array<int32_t, 6>& SaveArea() const { return FSaveArea; }

    bool GetCardKept() const { return FImage.CardKept(FKind); }
    void SetCardKept(bool value) { FImage.SetCardKept(FKind, value); }
    bool GetCardHidden() const { return FImage.CardHidden(FKind); }
    void SetCardHidden(bool value) { FImage.SetCardHidden(FKind, value); }
    // Bit 0x2000 of an outline's flags.
    void SetAuxFlag2(bool value);
    int32_t GetCode() const { return FImage.Code(FKind); }
    void SetCode(int32_t code) { FImage.SetCode(FKind, code); }

    // From the header by kind; 0 for other kinds.
    double GetXMin() const override;
    double GetXMax() const override;
    double GetYMin() const override;
    double GetYMax() const override;
    // Outlines and notes only: rounded into the header, minima limited to
    // at most 2147483647 and maxima to at least -2147483647. A value beyond
    // the 32-bit range raises ERangeError.
    void SetXMin(double v) override;
    void SetXMax(double v) override;
    void SetYMin(double v) override;
    void SetYMax(double v) override;

    // The list count, less the three card points of an outline with the
    // card-kept bit whose card points are in the list (more than 3 points).
    int GetPointCount() const override;
    int GetStoredPointCount() const { return Count(); }

    // Outlines: bounds from the points, P and the size word 8 + 2P + 3R.
    void UpdateHeader();
    bool HasPointReals() const;
    int GetRealCount() const;
    // Points with a real value above 1e-7 (R of the size word).
    int CountReals() const;
    // Midpoint of the extent, (a + b) div 2 in 64 bits.
    StoreKey GetKeyPoint() const;
    // The smallest and largest first coordinate of the record, as the
    // directory widens its entry: outline and note header box, segment and
    // text X1/X2, point and sign X.
    void GetXRange(int32_t& xMin, int32_t& xMax) const;

    void StripCardPoints();
    void RestoreCardPoints();

    // Point pairs as stored (Y, X per point) into the list: kind 2, tag 0,
    // value 0; then the card points go aside and the bounds follow the box.
    void LoadPoints(std::span<const int32_t> yxPairs);
    // Restores the card points (outline with the bit), then writes every
    // point as its rounded Y and X into `target` (2 words per point). The
    // target must hold 2 * Count() words after RestoreCardPoints.
    void WritePoints(std::span<int32_t> target);

    bool HitTest(int32_t x, int32_t y, int32_t tolerance, bool insideMode) const;
    // Header box against the window (map units x 100); touching edges meet.
    bool BoundsMeet(const TRectDouble& window) const;
    void SyncBounds();
    void ExpandFillets(double step);

private:
    uint8_t FKind = 0;
    RecordImage FImage;
    RecordImage FStoredImage;
    TLnPoints FFilletCorners;
    bool FKeptAside = true;
    std::array<int32_t, 6> FSaveArea{};
};
