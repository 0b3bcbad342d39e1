#pragma once
// The one map object the user is creating or changing: its vertices (map
// units), what a text, sign or callout note needs besides, the position of
// its data card and the locator of the stored object it came from (none for
// a new object). A layer fills it from a stored object, the editing tools
// change it, and the layer writes it back.
//
// The object knows the view it is shown in only through MapViewInterface
// (screen positions of the vertices, the defaults of a new object's kind);
// it does not own the view. Without a view the screen positions stay 0.
//
// The box (XMin .. YMax) only widens while vertices are set or added; it is
// made exact again by UpdateBounds.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/persistence/TRecList.h"
#include "mapmodel/draw/TObjDBViewData.h"
#include "mapmodel/store/EditVertex.h"
#include "platform/canvas/LogFont.h"
#include "platform/canvas/TPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Canvas;
class LinkedTableSet;
class MapViewInterface;
class TFindPolyData;

// Object kinds.
enum : uint8_t {
    EDIT_NONE = 0,
    EDIT_CONTOUR = 1, // a closed ring
    EDIT_LINE = 2,
    EDIT_TEXT = 3,
    EDIT_SIGN = 4,
    EDIT_DATA = 5,
    EDIT_CONV_SIGN = 6, // conventional sign
    EDIT_NOTE = 7,      // callout note
};

// Insert/overwrite mode (the main window's " Вст. " / " Зам. " indicator).
enum : int { EDIT_INSERT = 0, EDIT_OVERWRITE = 1 };

class TEditObj : public TRecList<EditVertex> {
public:
    // Texts, signs and conventional signs: base and direction points.
    struct TextPoints {
        TDblPoint Base;
        TDblPoint Direction;
        TPoint BaseScreen;
        TPoint DirectionScreen;
    };

    // A callout note; the text end and leader start are computed by the
    // note layout from the others.
    struct NoteData {
        TDblPoint Anchor;
        TDblPoint TextEnd;
        TDblPoint Target;
        TDblPoint LeaderStart;
        // Where the leader leaves the line under the text, tenths of its
        // length (0 start, 5 middle, 10 end).
        int32_t Attach = 0;
        double TextHeight = 0; // map units
        double TextAngle = 0;  // radians, counter-clockwise
        uint8_t HAlign = 0;    // left 0, centre 6, right 2
        uint8_t VAlign = 0;    // top 0, base line 24, bottom 8
        LogFont Font;
        // Screen positions of the anchor, text end, target, leader start.
        std::array<TPoint, 4> Handles{};
    };

    // The view is not owned and may be none.
    explicit TEditObj(MapViewInterface* view = nullptr);
    ~TEditObj() override;

    std::unique_ptr<EditVertex> NewRecord() override { return std::make_unique<EditVertex>(); }

    uint8_t Kind() const { return FKind; }
    void SetKind(uint8_t kind) { FKind = kind; }
    // "n/a", "контур", "линия", "текст", "знак", "данные", "усл. знак",
    // "заметка"; empty for an unknown kind.
    std::string GetKindName() const;
    static std::string KindName(int kind);
    MapViewInterface* View() const { return FView; }
    void SetView(MapViewInterface* view) { FView = view; }

    // -1 when none.
    int Current() const { return FCurrent; }
    void SetCurrent(int index) { FCurrent = index; }
    int EditMode() const { return FEditMode; }
    void SetEditMode(int mode) { FEditMode = mode; }
    bool SkipDuplicates() const { return FSkipDuplicates; }
    void SetSkipDuplicates(bool value) { FSkipDuplicates = value; }

    // The stored object this one was made from; none for a new object.
    TFindPolyData* Locator() const { return FLocator.get(); }
    void SetLocator(std::unique_ptr<TFindPolyData> locator);

    double XMin() const { return FXMin; }
    double YMin() const { return FYMin; }
    double XMax() const { return FXMax; }
    double YMax() const { return FYMax; }
    // A note's box, from its record or the note layer's layout (map units);
    // lines and contours take theirs from their vertices.
    void SetBox(double xMin, double yMin, double xMax, double yMax)
    {
        FXMin = xMin;
        FYMin = yMin;
        FXMax = xMax;
        FYMax = yMax;
    }

    // Text of a text or note (UTF-8, at most 255 characters).
    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);
    TextPoints& Points() { return FTextPoints; }
    const TextPoints& Points() const { return FTextPoints; }
    int32_t SignNumber() const { return FSignNumber; }
    void SetSignNumber(int32_t value) { FSignNumber = value; }
    // Conventional sign, radians.
    double SignAngle() const { return FSignAngle; }
    void SetSignAngle(double value) { FSignAngle = value; }
    NoteData& Note() { return FNote; }
    const NoteData& Note() const { return FNote; }

    // --- life and kind ---------------------------------------------------
    // Free every vertex; no current vertex; empty box.
    void Clear();
    void ClearPoints();
    // ClearPoints, drops the locator, resets the card data and the own
    // card-kept flag, and sets the kind with its defaults (texts, signs and
    // notes placed at the view's centre).
    void ResetForKind(uint8_t kind);

    // --- vertices (an index outside the list raises EStringListError) -----
    const EditVertex& GetPoint(int i) const { return *Items(i); }
    double GetX(int i) const { return Items(i)->X; }
    double GetY(int i) const { return Items(i)->Y; }
    // Sets the coordinate, marks the object modified and widens the box.
    void SetX(int i, double value);
    void SetY(int i, double value);
    // The arc value of an arc vertex, else 0.
    double GetArcValue(int i) const;
    // Nothing for an index outside the list; |value| <= 1e-199 makes the
    // vertex plain, any other value an arc vertex with that radius.
    void SetArcValue(int i, double value);
    // Append a plain vertex and make it current; with skip-duplicates on, a
    // point within 1e-6 of the current vertex in both coordinates is not
    // added. True when a vertex was added.
    bool AddPoint(double x, double y);
    // As AddPoint with an arc value; the duplicate test asks for equality.
    bool AddArcPoint(double x, double y, double arcValue);
    // Insert at i (0 .. Count) and make it current; with skip-duplicates on
    // and 0 < i < Count, a point equal to vertex i - 1 is not inserted. The
    // box is not widened.
    bool InsertPoint(int i, double x, double y);
    bool InsertArcPoint(int i, double x, double y, double arcValue);
    // Overwrite mode with more than one vertex: the next vertex (wrapping)
    // becomes current and takes the point. Otherwise the point goes in
    // after the current vertex, or at the end.
    void SetNextPoint(double x, double y);
    // The vertex before becomes current (the last when the first was
    // removed). Nothing without vertices or without a current vertex.
    void DeleteCurrentPoint();
    // -1 for an empty list; wrapping; an index outside the list gives the
    // first (NextIndex) or the last (PrevIndex).
    int NextIndex(int i) const;
    int PrevIndex(int i) const;
    // Lines and contours of 2 or more vertices: the vertex before the
    // current one (wrapping); none otherwise.
    const EditVertex* GetPrevPoint() const;
    // Lines and contours: every vertex moves; then the screen positions.
    void MoveBy(double dx, double dy);
    // With 3 or more vertices and a current vertex V, A and B the next two:
    // inserts after V the point F on the perpendicular to A-B at A at V's
    // distance from A-B, so that V -> F runs parallel to A -> B.
    void InsertPerpendicular();

    // --- measures (lines and contours; 0 for other kinds) ------------------
    double GetLength() const;
    // GetLength, plus the closing segment of a contour.
    double GetPerimeter() const;
    // Contours of 3 or more vertices; positive when the vertices run
    // counter-clockwise on the map (X up, Y to the right).
    double GetArea() const;
    // Middle of the box; 0 without vertices.
    double GetCenterX() const;
    double GetCenterY() const;
    // Lines and contours with vertices: the box of the vertices; otherwise
    // the empty box.
    void UpdateBounds();
    // Where a label goes: a contour between the two smallest crossings of
    // the line of constant Y through its box centre; a line the middle of
    // its first segment; texts and signs their base point; else (0, 0).
    TDblPoint GetLabelPoint();
    // Contours only: odd crossings to the lesser X side = inside.
    bool ContainsPoint(double x, double y) const;
    // Direction of segment i -> i + 1 (wrapping), atan2 of dY, dX; 0 under
    // 2 vertices.
    double GetSegmentAngle(int i) const;
    // The point at the distance along the vertices and the direction of its
    // segment; the first vertex for d <= 0 and the last beyond the end, the
    // angle then left as it was.
    void PointAtDistance(double distance, double& angle, TDblPoint& point) const;
    // The nearest point of the outline (a line has no closing segment) and
    // its distance; distance 2147483647 when nothing qualifies.
    void ProjectOnOutline(double x, double y, TDblPoint& point, double& distance) const;
    // A projected vertex at the nearest outline point within the tolerance;
    // none for texts and notes.
    std::optional<EditVertex> NearestOnOutline(double x, double y, double tolerance) const;
    // The vertex nearest to the point closer than the tolerance (the first
    // on ties), skipping the current one when asked; -1 for none and for
    // texts and notes.
    int FindNearestVertex(double x, double y, double tolerance, bool skipCurrent) const;
    // Texts, conventional signs and notes: direction angle 0 .. 2pi from
    // the base point (a note's anchor) to the direction point (its text
    // end); 0 for other kinds.
    double GetTextAngle() const;

    // --- link to the stored object -----------------------------------------
    // The code in the locator's header copy by store kind; 0 without one.
    int32_t GetObjectCode() const;
    int32_t GetLocatorCode() const { return GetObjectCode(); }
    // Writes the code into the locator and has the owning layer write the
    // object back. Nothing without a locator.
    void SetObjectCode(int32_t code);
    // Lines and contours: the card-kept bit of the locator's outline header
    // when there is a locator, else the own flag.
    bool GetCardKept() const;
    void SetCardKept(bool value);
    // Card-hidden bit of the locator's header; false / nothing without one.
    bool GetCardHidden() const;
    void SetCardHidden(bool value);
    // A line or contour with a locator whose code is above 0 and whose
    // layer has view forms.
    bool HasCard() const;
    // The linked table set of the locator's layer, opened when closed and
    // moved to the record numbered by the object code; none without
    // locator, layer or set. Not owned.
    LinkedTableSet* GetDataBaseSet();
    // The named field's text in that set's current record; empty without
    // locator or layer.
    std::string GetFieldValue(const std::string& fieldName);
    // Whether the link line of the object's card is shown: toggled by the
    // record view for the object under edit, kept only as long as this
    // object lives (stored nowhere, read by no drawing). Cleared when the
    // object is reset to another kind.
    bool GetShowLinkLine() const { return FShowLinkLine != 0; }
    void SetShowLinkLine(bool value) { FShowLinkLine = value ? 1 : 0; }
    TObjDBViewData& GetDBViewData() { return FDBViewData; }
    const TObjDBViewData& GetDBViewData() const { return FDBViewData; }

    // --- edit overlay (TEditObj_Overlay.cpp) ---
    // What the main window draws the texts of the overlay with: its current
    // font, the flags of its current text style and the style's height
    // factor (height of a fixed-width character per unit of its width).
    struct OverlayTextParams {
        LogFont Font;
        bool FixedWidth = false;
        bool Rotatable = false;
        double HeightFactor = 1;
    };
    // The main window's edit state in which the texts themselves are left
    // out of the overlay.
    static constexpr int OVERLAY_MODE_NO_TEXT = 3;
    // Handle and vertex picking: both differences strictly below these.
    static constexpr int PICK_TOLERANCE_COL = 5;
    static constexpr int PICK_TOLERANCE_ROW = 5;

    // Screen positions of the vertices or handles on the view; nothing
    // without a view.
    void UpdateScreenPoints();
    // Notes only: the font height on the view, the handle positions, and
    // the text end and leader start that follow from them.
    void LayoutNote();
    // Draws the object in the not-XOR mode, so a second call with the view
    // unchanged removes it again. The canvas's pen, brush, font, mode, text
    // colour and alignment are put back afterwards.
    void DrawOverlay(Canvas& canvas, const OverlayTextParams& text, int mode);
    // The data card handle of a line or contour; nothing for other kinds
    // or without a view.
    void DrawCardHandle(Canvas& canvas);
    // The handle or vertex at the map point (screen positions as the last
    // UpdateScreenPoints left them), or -1.
    int HitTest(double x, double y) const;
    // 0 nothing, 1 card point, 2 leader end, 3 direction handle; map units.
    int HitTestCard(double x, double y, double tolerance) const;
    // --- end edit overlay ---

private:
    bool IsOutline() const { return FKind == EDIT_CONTOUR || FKind == EDIT_LINE; }
    void Widen(double x, double y);
    void SetScreenPosition(EditVertex& v) const;
    // The screen positions of the vertices.
    void UpdateVertexScreenPoints();
    bool IsDuplicateOfCurrent(double x, double y, bool exact) const;
    void AppendVertex(double x, double y, uint8_t type, double arcValue);
    bool InsertVertex(int i, double x, double y, uint8_t type, double arcValue);
    // A length of n pixels on the view as a map length along X (rows) or
    // Y (columns).
    double PixelsAlongX(int n) const;
    double PixelsAlongY(int n) const;

    uint8_t FKind = EDIT_NONE;
    int FCurrent = -1;
    MapViewInterface* FView = nullptr;
    std::unique_ptr<TFindPolyData> FLocator;
    double FXMin = 1.7e308;
    double FYMin = 1.7e308;
    double FXMax = -1.7e308;
    double FYMax = -1.7e308;
    int FEditMode = EDIT_INSERT;
    bool FSkipDuplicates = true;
    bool FCardKept = false;
    uint8_t FShowLinkLine = 0;
    TObjDBViewData FDBViewData;
    std::string FText;
    TextPoints FTextPoints;
    int32_t FSignNumber = 0;
    double FSignAngle = 0;
    NoteData FNote;
};
