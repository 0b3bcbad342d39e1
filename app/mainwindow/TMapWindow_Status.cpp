/*
 * Shows the object under edit and a sample of the current layer's style in the status bar, and
 * keeps the card button in step with that object. The widgets are built on first use, by whichever
 * of the status update or the sample repaint comes first. A status update gathers the edit state
 * into one input, has the texts made from it and applies them label by label. The sample is drawn
 * only from its box's paint event, which calls back into the window and picks the style by the
 * layer's item type and the current scale.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/ObjectStatusTexts.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TMapStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>

#include <array>
#include <functional>

namespace {

constexpr int PREVIEW_WIDTH = 48;
constexpr int PREVIEW_HEIGHT = 20;

// The style sample box: the window paints it through pbCurPreViewPaint.
class PreviewPaintBox : public QWidget {
public:
    PreviewPaintBox(QWidget* parent, std::function<void(Canvas&, int, int)> onPaint)
        : QWidget(parent), FOnPaint(std::move(onPaint))
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        QtCanvas canvas(painter);
        // A style that fails to draw leaves the sample as far as it got: no
        // exception may leave a paint event, and a sample is no place for a
        // message box.
        try {
            FOnPaint(canvas, width(), height());
        } catch (const Exception&) {
        }
    }

private:
    std::function<void(Canvas&, int, int)> FOnPaint;
};

// The parent owns the label through Qt. The hint serves both as tooltip and as status tip.
QLabel* MakeStatusLabel(QWidget* parent, const char* name, const char* hint)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setToolTip(QString::fromUtf8(hint));
    label->setStatusTip(QString::fromUtf8(hint));
    return label;
}

// A missing caption or hint leaves the label's old one in place, so a text with only a caption
// changes the words and keeps the hint. A null label is skipped.
void Apply(QLabel* label, const StatusLabelText& text)
{
    if (!label)
        return;
    if (text.Caption)
        label->setText(QString::fromStdString(*text.Caption));
    if (text.Hint) {
        label->setToolTip(QString::fromStdString(*text.Hint));
        label->setStatusTip(QString::fromStdString(*text.Hint));
    }
}

// All three channels are equal in each of these, so the byte order of a colour does not matter.
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t SILVER = 0xC0C0C0;
constexpr uint32_t GREY = 0x808080;
constexpr uint32_t BLACK = 0x000000;
// Distances of the sample outlines from the box edge, pixels.
constexpr int CONTOUR_INSET = 4;
constexpr int LINE_INSET = 4;
constexpr int SIMPLE_AREA_INSET = 3;
constexpr int SIMPLE_LINE_INSET = 2;
constexpr int FRAME_WIDTH = 2;
// Item types 7, 8 and 9 have no class of their own and hold contours, lines
// and signs.
constexpr uint8_t IT_CONTOUR_NO_CLASS = 7;
constexpr uint8_t IT_LINE_NO_CLASS = 8;
constexpr uint8_t IT_SIGN_NO_CLASS = 9;

// A style variant's drawing tools live for one sample; freed on every exit.
template <class Variant>
struct ToolsFreedOnExit {
    // The variant is held by reference and must outlive this guard.
    Variant& Item;
    ~ToolsFreedOnExit() { Item.FreeTools(); }
};

// The pen, brush and font of the canvas set aside while a style draws, and
// put back on every exit.
class SavedObjectsRestored {
public:
    explicit SavedObjectsRestored(Canvas& canvas) : FCanvas(canvas) { SelectNullObjects(canvas, FSaved); }
    ~SavedObjectsRestored() { RestoreGdiObjects(FCanvas, FSaved); }
    SavedObjectsRestored(const SavedObjectsRestored&) = delete;
    SavedObjectsRestored& operator=(const SavedObjectsRestored&) = delete;

private:
    Canvas& FCanvas;
    TSavedGdiObjects FSaved;
};

// Takes `bottom` as the first row below the band, so one band's bottom can be passed as the next
// one's top. Leaves its null pen and solid brush selected on the canvas.
void FillBand(Canvas& canvas, int top, int bottom, int w, uint32_t color)
{
    canvas.SelectPen(CanvasPen::StockNull());
    canvas.SelectBrush(CanvasBrush::CreateSolid(color));
    canvas.Rectangle(0, top, w + 1, bottom + 1);
}

// White, silver and grey thirds in a black frame: every style shows on one
// of them.
void DrawSampleBands(Canvas& canvas, int w, int h)
{
    // Integer division puts the cuts of a box 20 high at 6 and 13. The last band ends at h itself,
    // so the rounding leaves no strip uncovered.
    FillBand(canvas, 0, h / 3, w, WHITE);
    FillBand(canvas, h / 3, 2 * h / 3, w, SILVER);
    FillBand(canvas, 2 * h / 3, h, w, GREY);
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, FRAME_WIDTH, BLACK));
    // The null brush keeps the frame from painting over the bands.
    canvas.SelectBrush(CanvasBrush::StockNull());
    canvas.Rectangle(0, 0, w, h);
}

// A style of the simple style file over white, silver, grey and black
// quarters; pixelsPerMM is the screen's.
void DrawSimpleStyleSample(Canvas& canvas, TMapStyle& style, int w, int h, double pixelsPerMM)
{
    // In a box 20 high the quarters meet at 5, 10 and 15.
    FillBand(canvas, 0, h / 4, w, WHITE);
    FillBand(canvas, h / 4, h / 2, w, SILVER);
    FillBand(canvas, h / 2, 3 * h / 4, w, GREY);
    FillBand(canvas, 3 * h / 4, h, w, BLACK);
    switch (style.Kind()) {
    case TMapStyle::KIND_POLYGON: {
        const auto* polygon = dynamic_cast<const TPolygonStyle*>(&style);
        // A polygon style marked transparent shows the bare bands, with neither fill nor outline.
        if (polygon && polygon->Transparent != 0)
            return;
        const int l = SIMPLE_AREA_INSET;
        // The same rectangle is drawn twice, first with the fill settings and then with the full
        // style over it; swapping the two would let the fill cover the style.
        style.ApplyFill(canvas);
        canvas.Rectangle(l, l, w - l, h - l);
        style.ApplyToCanvas(canvas, pixelsPerMM);
        canvas.Rectangle(l, l, w - l, h - l);
        return;
    }
    case TMapStyle::KIND_LINE: {
        const int l = SIMPLE_LINE_INSET;
        style.ApplyToCanvas(canvas, pixelsPerMM);
        // A zigzag through all four bands: in a 48 by 20 box it runs (2,2), (32,6), (16,13),
        // (46,18).
        const std::array<TPoint, 4> points{TPoint{l, l}, TPoint{2 * w / 3, h / 3}, TPoint{w / 3, 2 * h / 3},
                                           TPoint{w - l, h - l}};
        canvas.Polyline(points);
        return;
    }
    case TMapStyle::KIND_TEXT: {
        style.ApplyToCanvas(canvas, pixelsPerMM);
        const std::string sample = "АБаб";
        const TSize size = canvas.GetTextExtent(sample);
        // A sample larger than the box gets a negative offset, so it is cut equally on both sides.
        canvas.TextOut((w - size.cx) / 2, (h - size.cy) / 2, sample);
        return;
    }
    default:
        return;
    }
}

// False for no object, so callers may use the object directly after a true result.
bool IsOutlineKind(const TEditObj* obj)
{
    return obj && (obj->Kind() == EDIT_CONTOUR || obj->Kind() == EDIT_LINE);
}

} // namespace

void TMapWindow::CreateObjectStatusControls()
{
    // lbObject stands for the whole set: the labels and the sample box are made in one go, and
    // later calls do nothing.
    if (lbObject)
        return;
    QStatusBar* bar = statusBar();
    lbObject = MakeStatusLabel(bar, "lbObject", "объект");
    lbPoints = MakeStatusLabel(bar, "lbPoints", "текущая точка");
    lbPerimetr = MakeStatusLabel(bar, "lbPerimetr", "длина");
    lbSquare = MakeStatusLabel(bar, "lbSquare", "площадь");
    lbObjectText1 = MakeStatusLabel(bar, "lbObjectText1", "текст");
    lbObjectText2 = MakeStatusLabel(bar, "lbObjectText2", "текст");
    lbObjectText3 = MakeStatusLabel(bar, "lbObjectText3", "текст");
    // Permanent widgets sit at the right and stay visible during temporary status messages; the
    // sample box, added as a normal widget below, can be covered by one.
    for (QLabel* label : {lbObject, lbPoints, lbPerimetr, lbSquare, lbObjectText1, lbObjectText2, lbObjectText3})
        bar->addPermanentWidget(label);

    pbCurPreView = new PreviewPaintBox(bar, [this](Canvas& canvas, int w, int h) { pbCurPreViewPaint(canvas, w, h); });
    pbCurPreView->setObjectName("pbCurPreView");
    pbCurPreView->setToolTip(QString::fromUtf8("Стиль текущего слоя"));
    pbCurPreView->setFixedSize(PREVIEW_WIDTH, PREVIEW_HEIGHT);
    bar->addWidget(pbCurPreView);
}

void TMapWindow::UpdateObjectStatus()
{
    if (!DMMapView)
        return;
    // In other mouse modes the labels keep their last texts.
    const TMapMouseMode mouseMode = DMMapView->MouseMode();
    if (mouseMode != mmSelect && mouseMode != mmPoint)
        return;
    CreateObjectStatusControls();
    const TVorlanCfg* cfg = Globals().Cfg.get();
    // The object is passed as a plain pointer and stays owned by the window; null means nothing is
    // under edit. Without a configuration areas are shown in hectares.
    const ObjectStatusInput input{.Obj = FEditObj.get(),
                                  .SelectMode = FSelectMode,
                                  .RubberState = FRubberState,
                                  .RubberCursor = FRubberCursor,
                                  .AreaInHectares = cfg ? cfg->fSquareFromGA : true};
    const ObjectStatusTexts texts = MakeObjectStatusTexts(input);
    Apply(lbObject, texts.Object);
    Apply(lbPoints, texts.Points);
    // This label is not among those created above; if it does not exist, its text is dropped.
    Apply(lbObjectKoord, texts.ObjectKoord);
    Apply(lbPerimetr, texts.Perimetr);
    Apply(lbSquare, texts.Square);
    Apply(lbObjectText1, texts.Text1);
    Apply(lbObjectText2, texts.Text2);
    Apply(lbObjectText3, texts.Text3);
}

// True means the card is shown, the reverse of the flag stored in the object. No object, or one
// that is neither contour nor line, gives false.
bool TMapWindow::GetObjectCard() const
{
    if (!IsOutlineKind(FEditObj.get()))
        return false;
    return !FEditObj->GetCardHidden();
}

// Takes the hidden flag, so its sense is opposite to GetObjectCard: passing false makes that
// return true. With the editor off the call is ignored silently; with it on, an unsuitable object
// brings a warning.
void TMapWindow::SetObjectCard(bool hidden)
{
    if (!FEditorOn)
        return;
    if (IsOutlineKind(FEditObj.get()))
        FEditObj->SetCardHidden(hidden);
    else
        ShowWarning("Выберите линию или контур\rи повторите операцию");
}

// Looked up by object name on each call, so the name "sbCard" in the panel must stay. Null when
// the panel or the button does not exist.
QToolButton* TMapWindow::CardButton() const
{
    return FEditPanel ? FEditPanel->findChild<QToolButton*>("sbCard") : nullptr;
}

void TMapWindow::sbCardClick()
{
    QToolButton* button = CardButton();
    // A button is found only through FEditPanel, so the panel is known to exist here.
    if (!button || !FEditPanel->PanelEnabled())
        return;
    // A checked button means a visible card, hence the negation. The state is then read back from
    // the object, so a refused change releases the button instead of leaving it pressed.
    SetObjectCard(!button->isChecked());
    button->setChecked(GetObjectCard());
}

void TMapWindow::UpdateCardButton()
{
    // Pressed only for a contour or line whose card is both kept and not hidden; with no object
    // the button is released.
    if (QToolButton* button = CardButton())
        button->setChecked(IsOutlineKind(FEditObj.get()) && FEditObj->GetCardKept() && !FEditObj->GetCardHidden());
}

void TMapWindow::RepaintCurrentStylePreview()
{
    CreateObjectStatusControls();
    // Only schedules a paint event; several calls before it arrives end in one drawing. The box
    // exists by now because the line above creates it.
    pbCurPreView->update();
}

// The white background is laid first, so the early returns below leave a blank box rather than old
// pixels.
void TMapWindow::pbCurPreViewPaint(Canvas& canvas, int w, int h)
{
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    canvas.SelectPen(CanvasPen::StockNull());
    canvas.SelectBrush(CanvasBrush::CreateSolid(WHITE));
    TDrawInfo info;
    info.SetCanvas(&canvas);
    info.MapScale = GetScaleDenominator();
    info.Color = layer ? static_cast<int32_t>(layer->GetLayerColor()) : 0;
    info.SetPixelsPerMM(FScreenPixelsPerMM);
    // The null pen leaves the right and bottom edges out; one more covers them.
    canvas.Rectangle(0, 0, w + 1, h + 1);
    if (!layer)
        return;

    // One style can hold different variants by scale, so the sample can change with the zoom as
    // well as with the layer.
    const double denominator = GetScaleDenominator();
    const int32_t code = layer->GetLayerStyleCode();
    TStyleFile* styles = layer->GetStyleFile();
    switch (layer->ItemType()) {
    case IT_CONTOUR:
    case IT_CONTOUR_NO_CLASS: {
        TFSContur* style = styles ? styles->FindContur(code) : nullptr;
        // A missing style file, an unknown code and a scale without a variant all end here as
        // null.
        TFSSymContur* variant = style ? style->SymConturForScale(denominator) : nullptr;
        if (!variant)
            return;
        canvas.SelectPalette(ProgramPalette());
        DrawSampleBands(canvas, w, h);
        TLinePoints points;
        // In a 48 by 20 box the corners are (4,4), (44,4), (44,16) and (4,16).
        points.AddPoint(KIND_VERTEX, CONTOUR_INSET, CONTOUR_INSET);
        points.AddPoint(KIND_VERTEX, w - CONTOUR_INSET, CONTOUR_INSET);
        points.AddPoint(KIND_VERTEX, w - CONTOUR_INSET, h - CONTOUR_INSET);
        points.AddPoint(KIND_VERTEX, CONTOUR_INSET, h - CONTOUR_INSET);
        info.Points = &points;
        // Declared before the tools are made, so they are freed even if making them throws.
        ToolsFreedOnExit<TFSSymContur> tools{*variant};
        variant->CreateTools(denominator, info.PixelsPerMMX);
        // Must come after the tools guard: destructors run in reverse, so the canvas gets its own
        // objects back before the variant's tools are freed.
        SavedObjectsRestored restore(canvas);
        variant->Draw(info, 0);
        // The first pass takes four open corners; the second needs the first corner repeated as a
        // fifth point to close the ring. `info` points at this same list, so it sees the addition.
        points.AddPoint(points.GetKind(0), points.GetX(0), points.GetY(0));
        variant->Draw(info, 1);
        return;
    }
    case IT_LINE:
    case IT_LINE_NO_CLASS: {
        TFSLine* style = styles ? styles->FindLine(code) : nullptr;
        TFSSymbolLine* variant = style ? style->SymbolLineForScale(denominator) : nullptr;
        // A line layer without a drawable style shows plain silver, where contours, signs and
        // texts stay white.
        if (!variant) {
            canvas.SelectBrush(CanvasBrush::CreateSolid(SILVER));
            canvas.Rectangle(0, 0, w + 1, h + 1);
            return;
        }
        DrawSampleBands(canvas, w, h);
        TLinePoints points;
        // A stepped line, in a 48 by 20 box (4,4), (24,6), (24,13), (44,16), so that slanting and
        // upright parts both show.
        points.AddPoint(KIND_VERTEX, LINE_INSET, LINE_INSET);
        points.AddPoint(KIND_VERTEX, w / 2, h / 3);
        points.AddPoint(KIND_VERTEX, w / 2, 2 * h / 3);
        points.AddPoint(KIND_VERTEX, w - LINE_INSET, h - LINE_INSET);
        info.Points = &points;
        ToolsFreedOnExit<TFSSymbolLine> tools{*variant};
        variant->CreateTools(info.PixelsPerMMX);
        SavedObjectsRestored restore(canvas);
        variant->Draw(info);
        return;
    }
    case IT_SIGN:
    case IT_SIGN_NO_CLASS: {
        TFSPoint* style = styles ? styles->FindPoint(code) : nullptr;
        TFSSymbol* variant = style ? style->SymbolForScale(denominator) : nullptr;
        if (!variant)
            return;
        // Replaces the layer colour set above, for signs only. No bands are drawn either, so the
        // sign stands on white.
        info.Color = -1;
        info.Rect = TRect{0, 0, w, h};
        variant->DrawPreview(info, false);
        return;
    }
    case IT_TEXT:
    case IT_NOTE: {
        // Text and note styles come from the program-wide simple style file, not from the layer's
        // own; the layer supplies only the code.
        const TFileStyle* simple = Switches().SimpleStyleFile;
        TMapStyle* style = simple ? simple->FindByCode(code) : nullptr;
        if (!style)
            return;
        canvas.SelectPalette(DMMapView ? DMMapView->Palette() : ProgramPalette());
        DrawSimpleStyleSample(canvas, *style, w, h, FScreenPixelsPerMM);
        return;
    }
    default:
        return;
    }
}
