#pragma once
// The text layer: one-line map labels on straight baselines, kept in an
// object store (store kind 2). Item type 6, list code 0xF007. Base of the
// callout-note layer, which keeps notes (store kind 6) in its store and
// answers the record hooks below for them.
//
// Settings record after the layer header: storage mode, the store's file name
// (modes 2 and 3 only) and the text style code (StoreLayerSettings). Loading
// a record with a file name opens the store at once.
//
// A text record holds its base point (Y1, X1: the left end of the baseline)
// and a direction point (Y2, X2) giving the baseline's direction and the
// length a scalable text is spread over, in hundredths of the map unit.
// Texts draw with one text style of the program's simple style file (the
// style code), looked up through Switches().SimpleStyleFile.

#include "mapmodel/layers/StoreOutlineLayer.h"

#include "foundation/geometry/TDblPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Canvas;
class TTextStyle;
struct LayerDrawError;
struct TMapDrawParams;

constexpr uint16_t LC_TEXT_LAYER = 0xF007;
constexpr int32_t TEXT_DEFAULT_STYLE = 399999;

class TTextLayer : public StoreOutlineLayer {
public:
    explicit TTextLayer(TMapObj* owner);
    ~TTextLayer() override;

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    // Reads the settings record; with a file name read, opens the store (a
    // store that cannot be read leaves the layer closed, to be opened again
    // when it is next used).
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 7; }
    std::string GetKindName() override { return "Текст"; }
    // Text style.
    uint8_t GetStyleKind() override { return 5; }
    // Closed: unbounded. Mode 1: the element's extent; mode 2: the store's X
    // range with Y unbounded; mode 3: empty. Kept as Extent.
    TRectDouble GetExtent() override;

    // Draws in storage mode 2 only, when open, visible, in scale range and
    // in pass 0 or the TextDrawCount pass (the element's own pass bits are
    // not consulted).
    void Draw(TMapDrawParams& params) override;
    // Draws the layer's texts into a device context for a world frame and
    // device rectangle (x2, y2 inclusive bounds of the drawn texts); the
    // callout-note layer draws its notes instead. Nothing without a store or
    // without the layer's style. `pixelsPerMM` is not used by texts.
    virtual void DrawToDC(Canvas& dc, const TRectDouble& frame, double pixelsPerMM, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2);

    // A hit resets the caller's object to an empty text (making one when
    // the caller passed none); the point is the store's vertex.
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    // Texts answer none of these.
    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double tolerance,
                                                  double scale) override;
    TEditObjPtr FindFirstAtEx(double x, double y, double tolerance) override;
    TEditObjPtr FindNextAtEx() override;
    TEditObjPtr FindFirstObject() override;
    TEditObjPtr FindNextObject() override;

    // TEXT entities of the stored texts whose base point lies strictly
    // inside the frame.
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;

    // The first text equal to `text` (exactly) with object code `code`: its
    // base point (Y = Y1, X = X1) in hundredths of the map unit.
    std::optional<TDblPoint> FindText(const std::string& text, int32_t code);
    // Spreads every text over the baseline length a text of `height` (map
    // units) needs in the layer's style, by the height-to-width ratio of the
    // style's font on the canvas: the direction point moves along the
    // baseline's direction. Rewrites the blocks in place; nothing without
    // the style.
    void FitTextSizes(Canvas& canvas, double pixelsPerMM, double height);

    // Element flag 0x80: texts drawn with 0.7 of the width their baseline gives.
    bool GetSizeCorrection() const { return (FElementFlags & EF_SIZE_CORRECT) != 0; }
    // Marks the layer modified only when the value changes.
    void SetSizeCorrection(bool on);

    int32_t StyleCode() const { return FSettings.StyleCode; }
    void SetStyleCode(int32_t code) { FSettings.StyleCode = code; }
    // The layer's style in the program's simple style file; none when the
    // file or the style is missing, or the code names a style of another kind.
    TTextStyle* FindTextStyle() const;

protected:
    uint8_t EditKind() const override;
    uint16_t NewStoreKind() const override;
    // Texts have no card: the state stays as the object was reset.
    std::optional<bool> CardKeptFor(FindOrigin, const TEditObj&) override { return std::nullopt; }
    std::string NotOpenMessage() override;
    std::string NoStoreMessage() override;
    // The vertex search hands back a point, not the object.
    bool SnapReadsObject() const override { return false; }

    // --- record hooks (a text record; the callout-note layer answers them
    // for its note records) ---
    void FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator) override;
    TAMObject StoredObjectFrom(const TEditObj& obj) const override;
    // The store is a text store and writable, the points within its range.
    bool CheckStorable(const TEditObj& obj) override;
    // The box of the base and direction points.
    TRectDouble RecordBox(const TAMObject& object) const override;
    void PutKeptRecord(TAMObject& object) override;
    void TransformRecord(TAMObject& object, const AffineMap& map) const override;

    // The view of a text or note draw in store units: X of the device's top
    // row and bottom, Y of its left column (hundredths), and pixels per
    // hundredth eastwards (Sx) and northwards (Sy).
    struct DrawView {
        double Top = 0;
        double Bottom = 0;
        double Left = 0;
        double Sx = 0;
        double Sy = 0;
    };
    // None when the device rectangle or the frame is empty.
    static std::optional<DrawView> MakeDrawView(const TRectDouble& frame, int32_t x1, int32_t y1, int32_t x2,
                                                int32_t y2);
    // The records of every block whose X range meets the view, with the
    // store's data file held open: `visit` reads the record at the cursor
    // (block, record index) and draws it. A read error ends its block and
    // is kept in `error`; between blocks pending messages run when the map
    // lets them, and a stop request ends the walk.
    void WalkDrawnBlocks(const DrawView& view, LayerDrawError& error,
                         const std::function<void(int32_t block, int32_t record)>& visit);

    // The height-to-width ratio of the font selected into the canvas:
    // tmHeight / tmAveCharWidth (tmHeight when the width is not positive),
    // at least 0.2.
    static double FontHeightRatio(Canvas& canvas);
};
