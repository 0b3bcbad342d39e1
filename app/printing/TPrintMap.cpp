/*
 * Runs the print dialog as a loop between the controls, the program's print settings record and a
 * scaled picture of the sheet. User input is written into the record, LayoutPreview turns the
 * record into pixel rectangles, and the page painter and the embedded map view draw from those.
 * FormActivate fills the controls and only then raises FReady; handlers that test the flag do
 * nothing before that. The view reports its scale and centre back through callbacks, so the
 * record, FPrintScale, CenterX and CenterY follow it. FFinished is raised by the print and cancel
 * buttons alone and is what allows the dialog to close.
 */
#include "app/printing/TPrintMap.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/ui/TDMMapView.h"
#include "foundation/styles/StyleLibrary.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/printing/Printer.h"
#include "platform/printing/QtPrinter.h"

#include "tools/layermanager/TManLayers.h"
#include "ui_TPrintMap.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MM_PER_INCH = 25.4;
constexpr double ZOOM_STEP = 1.25;
// Millimetres added to or taken from the frame width by one click on its arrows.
constexpr double RAMK_STEP = 0.05;
// Draw flags of the preview.
constexpr uint8_t PREVIEW_DRAW_FLAGS = 2;

// The lowest byte is red and the third is blue, so 0x0000FF gives pure red.
QColor Rgb(uint32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A zoom of 0.75 becomes "75.00%"; cbViewScaleClick cuts the text at the percent sign when it
// reads it back.
QString ZoomText(double zoom)
{
    return QString::fromStdString(Format("%.2f", zoom * 100) + "%");
}

int ScreenDpi()
{
    return RoundClamped(ScreenPixelsPerInch());
}

// Signals are blocked so that filling a box from the record does not count as user input;
// seCopies, for one, reports each change of its value, whoever makes it.
void SetSpin(QSpinBox* spin, int value)
{
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

} // namespace

// The order matters: setupUi creates the controls, the pointers are taken from it, the page image
// and map view are added, and FormCreate runs last because it already works on the view.
TPrintMap::TPrintMap(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TPrintMap>())
{
    FUi->setupUi(this);
    sbAllView = FUi->sbAllView;
    btPlusPlan = FUi->btPlusPlan;
    btMinusPlan = FUi->btMinusPlan;
    cbViewScale = FUi->cbViewScale;
    sbRePaint = FUi->sbRePaint;
    sbCancelDraw = FUi->sbCancelDraw;
    sbLayers = FUi->sbLayers;
    cbScale = FUi->cbScale;
    sbScaleUp = FUi->sbScaleUp;
    sbScaleDown = FUi->sbScaleDown;
    sbScrLeft = FUi->sbScrLeft;
    sbScrRight = FUi->sbScrRight;
    sbScrUp = FUi->sbScrUp;
    sbScrDown = FUi->sbScrDown;
    btPrint = FUi->btPrint;
    btCancel = FUi->btCancel;
    cbListPrint = FUi->cbListPrint;
    sbPrintSetup = FUi->sbPrintSetup;
    seCopies = FUi->seCopies;
    lbError = FUi->lbError;
    cbRamka = FUi->cbRamka;
    edRamkWidth = FUi->edRamkWidth;
    sbRamkWidth = FUi->sbRamkWidth;
    sbRamkWidthUp = FUi->sbRamkWidthUp;
    sbRamkWidthDown = FUi->sbRamkWidthDown;
    lbPLW = FUi->lbPLW;
    lbPLH = FUi->lbPLH;
    sbListPort = FUi->sbListPort;
    sbListLands = FUi->sbListLands;
    rbMLtoPrn = FUi->rbMLtoPrn;
    rbMLFree = FUi->rbMLFree;
    pnlListSize = FUi->pnlListSize;
    rbForSize = FUi->rbForSize;
    edMapLW = udMLW = FUi->edMapLW;
    edMapLH = udMLH = FUi->edMapLH;
    rbForPage = FUi->rbForPage;
    seListX = FUi->seListX;
    seListY = FUi->seListY;
    edLeftOrd = udLO = FUi->edLeftOrd;
    edRightOrd = udRO = FUi->edRightOrd;
    edTopOrd = udTO = FUi->edTopOrd;
    edBottomOrd = udBO = FUi->edBottomOrd;
    cbPrintFile = FUi->cbPrintFile;
    cbColorPrint = FUi->cbColorPrint;
    cbxRastrFlip = FUi->cbxRastrFlip;
    sbPreView = FUi->sbPreView;

    // The page image, and the preview over its map area.
    pbAllList = new QWidget;
    pbAllList->setObjectName("pbAllList");
    // The page image is a plain QWidget without a paint method of its own; eventFilter catches its
    // paint events and calls pbAllListPaint.
    pbAllList->installEventFilter(this);
    sbPreView->setWidget(pbAllList);
    dmViewPrint = new TDMMapView(pbAllList);
    dmViewPrint->setObjectName("dmViewPrint");

    // Enter in an edit takes its entry; it never prints.
    for (QPushButton* button : {btPrint, btCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(sbAllView, &QToolButton::clicked, this, [this] { sbAllViewClick(); });
    connect(btPlusPlan, &QToolButton::clicked, this, [this] { btPlusPlanClick(); });
    connect(btMinusPlan, &QToolButton::clicked, this, [this] { btMinusPlanClick(); });
    connect(cbViewScale, &QComboBox::textActivated, this, [this] { cbViewScaleClick(); });
    // Typed text need not be an item of the list, so Enter is taken from the line edit as well as
    // from a choice in the list.
    connect(cbViewScale->lineEdit(), &QLineEdit::returnPressed, this, [this] { cbViewScaleClick(); });
    connect(sbRePaint, &QToolButton::clicked, this, [this] { sbRePaintClick(); });
    connect(sbCancelDraw, &QToolButton::clicked, this, [this] { sbCancelDrawClick(); });
    connect(sbLayers, &QToolButton::clicked, this, [this] { sbLayersClick(); });
    connect(cbScale, &QComboBox::textActivated, this, [this] { cbScaleChange(); });
    connect(cbScale->lineEdit(), &QLineEdit::returnPressed, this, [this] { cbScaleChange(); });
    connect(sbScaleUp, &QToolButton::clicked, this, [this] { sbScaleUpClick(); });
    connect(sbScaleDown, &QToolButton::clicked, this, [this] { sbScaleDownClick(); });
    // Clicks move by 2 pixels; the right button (the MouseDown twins) by
    // 10, with Shift by 50.
    connect(sbScrLeft, &QToolButton::clicked, this, [this] { sbScrLeftClick(); });
    connect(sbScrRight, &QToolButton::clicked, this, [this] { sbScrRightClick(); });
    connect(sbScrUp, &QToolButton::clicked, this, [this] { sbScrUpClick(); });
    connect(sbScrDown, &QToolButton::clicked, this, [this] { sbScrDownClick(); });
    for (QToolButton* button : {sbScrLeft, sbScrRight, sbScrUp, sbScrDown})
        button->installEventFilter(this);
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    connect(cbListPrint, &QComboBox::activated, this, [this] { cbListPrintChange(); });
    connect(sbPrintSetup, &QToolButton::clicked, this, [this] { sbPrintSetupClick(); });
    connect(seCopies, &QSpinBox::valueChanged, this, [this] { seCopiesChange(); });
    connect(cbRamka, &QCheckBox::clicked, this, [this] { cbRamkaClick(); });
    connect(edRamkWidth, &QLineEdit::editingFinished, this, [this] { edRamkWidthChange(); });
    connect(sbRamkWidthUp, &QToolButton::clicked, this, [this] { sbRamkWidthUpClick(); });
    connect(sbRamkWidthDown, &QToolButton::clicked, this, [this] { sbRamkWidthDownClick(); });
    connect(sbListPort, &QToolButton::clicked, this, [this] { sbListPortClick(); });
    connect(sbListLands, &QToolButton::clicked, this, [this] { sbListLandsClick(); });
    connect(rbMLtoPrn, &QRadioButton::clicked, this, [this] { rbMLtoPrnClick(); });
    connect(rbMLFree, &QRadioButton::clicked, this, [this] { rbMLFreeClick(); });
    connect(edMapLW, &QSpinBox::editingFinished, this, [this] { edMapLWExit(); });
    connect(edMapLH, &QSpinBox::editingFinished, this, [this] { edMapLHExit(); });
    // QSpinBox has no signal for receiving the focus, so eventFilter watches for it and switches
    // to counting in pages.
    seListX->installEventFilter(this);
    seListY->installEventFilter(this);
    connect(seListX, &QSpinBox::editingFinished, this, [this] { seListXExit(); });
    connect(seListY, &QSpinBox::editingFinished, this, [this] { seListYExit(); });
    connect(edLeftOrd, &QSpinBox::editingFinished, this, [this] { edLeftOrdExit(); });
    connect(edRightOrd, &QSpinBox::editingFinished, this, [this] { edRightOrdExit(); });
    connect(edTopOrd, &QSpinBox::editingFinished, this, [this] { edTopOrdExit(); });
    connect(edBottomOrd, &QSpinBox::editingFinished, this, [this] { edBottomOrdExit(); });
    connect(cbColorPrint, &QCheckBox::clicked, this, [this] { cbColorPrintClick(); });
    connect(cbxRastrFlip, &QCheckBox::clicked, this, [this] { cbxRastrFlipClick(); });

    dmViewPrint->OnMapDraw = [this](TDMMapView*, const TRectDouble& frame, int x1, int y1, int x2, int y2,
                                    double viewScale, Canvas& canvas) {
        dmViewPrintMapDraw(frame, x1, y1, x2, y2, viewScale, canvas);
    };
    dmViewPrint->OnScaleChange = [this](TDMMapView*, double) { dmViewPrintScaleChange(); };
    dmViewPrint->OnKoordChange = [this](TDMMapView*, double, double) { dmViewPrintKoordChange(); };

    FormCreate();
}

// The view is a child widget, deleted by the QWidget base only after this class's own members are
// gone, so callbacks that captured this must be cleared here.
TPrintMap::~TPrintMap()
{
    // The view's handlers reach this dialog; none may run while it goes.
    dmViewPrint->OnMapDraw = nullptr;
    dmViewPrint->OnScaleChange = nullptr;
    dmViewPrint->OnKoordChange = nullptr;
}

// The label itself holds the state: QueryPrinter writes the mark on failure and empties the text
// on success.
bool TPrintMap::PrinterError() const
{
    return !lbError->text().isEmpty();
}

// A stored zoom of practically zero reads as 1, which keeps LayoutPreview from dividing by zero
// when it sets the view's scale correction.
double TPrintMap::PreviewZoom() const
{
    const double z = PrintSettings().PreviewZoom;
    return std::abs(z) < 1e-10 ? 1.0 : z;
}

// Leaves the view quiet until FormActivate. Map and the centre are reset here, at the end of
// construction, so the caller has to set them after creating the dialog and before showing it.
void TPrintMap::FormCreate()
{
    Map = nullptr;
    FFinished = false;
    FReady = false;
    dmViewPrint->SetAutoRedraw(false);
    dmViewPrint->SetRubberBandShown(false);
    dmViewPrint->SetOnBorder(false);
    dmViewPrint->SetBackColor(0xFFFFFF);
    dmViewPrint->SetUseBitmap(false);
    dmViewPrint->SetPalette(ProgramPalette());
    CenterX = 0;
    CenterY = 0;
    FPrintScale = PrintSettings().Scale;
}

// Runs on the first showing and again whenever the window becomes active. The part up to the
// FReady test is repeated each time; the controls below it are filled once, so that coming back to
// the dialog does not overwrite what the user has entered.
void TPrintMap::FormActivate()
{
    MapPrintSettings& s = PrintSettings();
    cbViewScale->setEditText(ZoomText(s.PreviewZoom));
    FPixelsPerMm = ScreenPixelsPerInch() / MM_PER_INCH;
    // Reactivation does not lose a shifted view: dmViewPrintKoordChange and dmViewPrintScaleChange
    // keep these values equal to what the view last reported. Redraw is switched on only after
    // both are set.
    dmViewPrint->SetCenter(CenterX, CenterY);
    // The view takes map units per millimetre of paper, the dialog a scale denominator: 1:2000 is
    // passed as 2.
    dmViewPrint->SetScale(FPrintScale / 1000);
    dmViewPrint->SetAutoRedraw(true);
    dmViewPrint->SetRubberBandShown(true);
    {
        const QSignalBlocker block(cbxRastrFlip);
        cbxRastrFlip->setChecked(Globals().Cfg ? Globals().Cfg->PrintRastrFlip() : Switches().PrintRastrFlip);
    }
    if (FReady)
        return;
    FillPrinters();
    // These must follow FillPrinters: with the printer's own page selected, QueryPrinter puts the
    // printer's page size into the same two boxes.
    SetSpin(edMapLW, RoundClamped(s.SizeFX));
    SetSpin(edMapLH, RoundClamped(s.SizeFY));
    SetSpin(edLeftOrd, RoundClamped(s.Left));
    SetSpin(edRightOrd, RoundClamped(s.Right));
    SetSpin(edTopOrd, RoundClamped(s.Top));
    SetSpin(edBottomOrd, RoundClamped(s.Bottom));
    const bool freeSheet = s.HasOption(poFreePage);
    (freeSheet ? rbMLFree : rbMLtoPrn)->setChecked(true);
    pnlListSize->setEnabled(freeSheet);
    cbColorPrint->setChecked(s.HasOption(poColor));
    cbPrintFile->setChecked(s.HasOption(poRastr));
    // Values outside the range are shown at its nearest end: 0 as 1, 250 as 100.
    SetSpin(seCopies, std::clamp(s.Copies, 1, 100));
    ShowFrameControls();
    LayoutPreview();
    // Raised last, so that handlers and resize events arriving during the filling find the dialog
    // not ready.
    FReady = true;
}

void TPrintMap::FormResize()
{
    LayoutPreview();
}

bool TPrintMap::FormCloseQuery()
{
    return FFinished;
}

// Rebuilds the printer list and selects the printer named in the record. With no name stored, the
// current printer is shown; a stored name that is not in the list leaves the list without a
// selection and the current printer unchanged. The metrics are queried in each case.
void TPrintMap::FillPrinters()
{
    Printer& printer = ThePrinter();
    const auto names = printer.Printers();
    int index = -1;
    {
        const QSignalBlocker block(cbListPrint);
        cbListPrint->clear();
        for (const std::string& name : names)
            cbListPrint->addItem(QString::fromStdString(name));
        const std::string& wanted = PrintSettings().NamePrint;
        if (!wanted.empty()) {
            const auto found = std::find(names.begin(), names.end(), wanted);
            if (found != names.end())
                index = static_cast<int>(found - names.begin());
        } else {
            index = printer.PrinterIndex();
        }
        cbListPrint->setCurrentIndex(index);
    }
    // The printer is switched only when the index really differs.
    if (index >= 0 && index != printer.PrinterIndex())
        printer.SetPrinterIndex(index);
    QueryPrinter();
}

// Reads the current printer's metrics into the record and brings the size labels, orientation
// buttons, preview and error mark into line with them. Call it after anything that changes the
// printer, its paper or its orientation.
void TPrintMap::QueryPrinter()
{
    // While FReady is down, handlers that test it return at once. The former value is restored at
    // the end rather than set to true, because the first call comes from FormActivate before the
    // dialog is ready.
    const bool ready = FReady;
    FReady = false;
    MapPrintSettings& s = PrintSettings();
    Printer& printer = ThePrinter();
    printer.Refresh();
    const bool ok = QueryPrinterMetrics(printer, s, ScreenDpi());
    lbPLW->setText(QString::number(RoundClamped(s.SizeX)));
    lbPLH->setText(QString::number(RoundClamped(s.SizeY)));
    // With the printer's own page in use, the disabled sheet size boxes simply mirror that page.
    if (rbMLtoPrn->isChecked()) {
        SetSpin(udMLW, RoundClamped(s.SizeX));
        SetSpin(udMLH, RoundClamped(s.SizeY));
    }
    (s.PageOrient == 1 ? sbListLands : sbListPort)->setChecked(true);
    LayoutPreview();
    lbError->setText(ok ? QString() : QString::fromLatin1(PRINTER_ERROR_MARK));
    pbAllList->update();
    FReady = ready;
}

// Recomputes the preview from the record alone, so pending entries must be stored before the call.
// It also fits the map view into the map area and has it redrawn, but repainting the page image is
// left to the caller.
void TPrintMap::LayoutPreview()
{
    MapPrintSettings& s = PrintSettings();
    // The :: reaches the free function, which the member of the same name would otherwise hide.
    FLayout = ::LayoutPreview(s, FPixelsPerMm);
    pbAllList->resize(FLayout.ImageWidth, FLayout.ImageHeight);
    // The sheet counts are shown only when the size in millimetres is the input. When pages are
    // the input, these boxes hold the user's own numbers and must not be overwritten.
    if (s.HasOption(poFreePage) && rbForSize->isChecked()) {
        SetSpin(seListX, s.SheetsAcross);
        SetSpin(seListY, s.SheetsDown);
    }
    // The centre is read before the geometry and correction change and set again afterwards, which
    // keeps the same map point in the middle. Automatic redraw is off meanwhile, so the steps
    // between do not each start a draw; InvalidateMap asks for one at the end.
    const double x = dmViewPrint->GetCenterX();
    const double y = dmViewPrint->GetCenterY();
    const bool autoRedraw = dmViewPrint->AutoRedraw();
    dmViewPrint->SetAutoRedraw(false);
    // Wide margins can leave a negative map area; the view then gets a size of zero.
    dmViewPrint->setGeometry(FLayout.MapArea.Left, FLayout.MapArea.Top, std::max(0, FLayout.MapArea.Width()),
                             std::max(0, FLayout.MapArea.Height()));
    // Millimetres of paper covered by one preview pixel: at 96 pixels per inch there are 3.78
    // pixels to a millimetre, so a zoom of 0.5 gives 1 / (0.5 * 3.78), about 0.53.
    dmViewPrint->SetScaleCorrection(1.0 / (PreviewZoom() * FPixelsPerMm));
    dmViewPrint->SetCenter(x, y);
    dmViewPrint->SetAutoRedraw(autoRedraw);
    dmViewPrint->InvalidateMap();
}

// Paints from back to front: grey ground, a shadow shifted by 3 pixels, the page, its printable
// part in white, then the frame. The map is not drawn here; the view lies on top as a child
// widget.
void TPrintMap::pbAllListPaint()
{
    const MapPrintSettings& s = PrintSettings();
    QPainter painter(pbAllList);
    painter.setPen(Qt::NoPen);
    painter.fillRect(pbAllList->rect(), Rgb(0x808080));
    const TRect& page = FLayout.Page;
    painter.fillRect(QRect(page.Left + 3, page.Top + 3, page.Width(), page.Height()), Qt::black);
    painter.fillRect(QRect(page.Left, page.Top, page.Width(), page.Height()), Rgb(0xC0C0C0));
    const TRect& printable = FLayout.Printable;
    painter.fillRect(QRect(printable.Left, printable.Top, printable.Width(), printable.Height()), Qt::white);
    if (!s.fViewRamk)
        return;
    const double k = FPixelsPerMm * PreviewZoom();
    // The width is stored in millimetres: 0.5 mm at 3.78 pixels per millimetre and zoom 1 is 1.89,
    // drawn as 2 pixels. The lower limit keeps a thin frame visible at a small zoom.
    const int width = std::max(1, RoundClamped(k * s.WidthRamk));
    QPen pen(Qt::black);
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const TRect& area = FLayout.MapArea;
    // The outline starts one pixel outside the map area, because the view covers the area itself.
    painter.drawRect(QRect(QPoint(area.Left - 1, area.Top - 1), QPoint(area.Right, area.Bottom)));
}

void TPrintMap::ShowFrameControls()
{
    const MapPrintSettings& s = PrintSettings();
    {
        const QSignalBlocker block(cbRamka);
        cbRamka->setChecked(s.fViewRamk);
    }
    ShowRamkWidth();
    edRamkWidth->setEnabled(s.fViewRamk);
    sbRamkWidth->setEnabled(s.fViewRamk);
}

void TPrintMap::ShowRamkWidth()
{
    const QSignalBlocker block(edRamkWidth);
    edRamkWidth->setText(QString::fromStdString(Format("%.2f", PrintSettings().WidthRamk)));
}

// A zero, negative, infinite or NaN zoom is ignored; the negated comparison is what catches NaN.
// Entries are stored first because LayoutPreview works from the record and may rewrite the sheet
// count boxes.
void TPrintMap::SetPreviewZoom(double zoom)
{
    if (!(zoom > 1e-10) || !std::isfinite(zoom))
        return;
    StoreEntries();
    PrintSettings().PreviewZoom = zoom;
    cbViewScale->setEditText(ZoomText(zoom));
    LayoutPreview();
    pbAllList->update();
}

// Collects the sheet and margin boxes and hands them to the free function of the same name, which
// puts them into the record. Copies, colour and frame are not among them; their own handlers store
// those.
void TPrintMap::StoreEntries()
{
    MapPrintSettings& s = PrintSettings();
    PrintEntries e;
    e.ByPages = rbForPage->isChecked();
    e.PagesAcross = seListX->value();
    e.PagesDown = seListY->value();
    e.SheetWidth = edMapLW->value();
    e.SheetHeight = edMapLH->value();
    e.Left = edLeftOrd->value();
    e.Right = edRightOrd->value();
    e.Top = edTopOrd->value();
    e.Bottom = edBottomOrd->value();
    // When the sheet is given in pages, its size in millimetres is a result, so it is shown in the
    // size boxes.
    if (::StoreEntries(s, e) && e.ByPages) {
        SetSpin(edMapLW, RoundClamped(s.SizeFX));
        SetSpin(edMapLH, RoundClamped(s.SizeFY));
    }
}

// The order is fixed: store, lay out from the record, then repaint the page image, which
// LayoutPreview does not do.
void TPrintMap::RefreshPreview()
{
    StoreEntries();
    LayoutPreview();
    pbAllList->update();
}

// Draws the map for the view at the preview's resolution. Without a map the view stays empty.
void TPrintMap::dmViewPrintMapDraw(const TRectDouble& frame, int x1, int y1, int x2, int y2, double viewScale,
                                   Canvas& canvas)
{
    // Clears a stop left from an earlier draw, which would otherwise end this one too.
    StopRequest() = false;
    if (!Map)
        return;
    // The zoom goes into the resolution: 96 pixels per inch at a zoom of 0.5 is passed as 48, so
    // sizes given in paper units shrink with the sheet.
    const int ppi = RoundClamped(ScreenPixelsPerInch() * PreviewZoom());
    SetStylePalette(ProgramPalette());
    // Messages run during a direct draw, so that the stop button and Escape can reach
    // sbCancelDrawClick while the map is being drawn.
    LetMessagesRun() = !dmViewPrint->UseBitmap();
    TMapDrawParams params{.DC = &canvas,
                          .Frame = frame,
                          .x1 = x1,
                          .y1 = y1,
                          .x2 = x2,
                          .y2 = y2,
                          .ViewScale = viewScale,
                          .PixelsPerInchX = ppi,
                          .PixelsPerInchY = ppi,
                          .DrawFlags = PREVIEW_DRAW_FLAGS,
                          .Pass = -1};
    Map->Draw(params);
}

// The view's scale is the leading value: 2 map units per millimetre is shown and stored as 2000.
// Signals are blocked while the text is set.
void TPrintMap::dmViewPrintScaleChange()
{
    const double scale = dmViewPrint->GetScale() * 1000;
    const QSignalBlocker block(cbScale);
    cbScale->setEditText(QString::fromStdString(Format("%.0f", scale)));
    PrintSettings().Scale = scale;
    FPrintScale = scale;
}

void TPrintMap::dmViewPrintKoordChange()
{
    CenterX = dmViewPrint->GetCenterX();
    CenterY = dmViewPrint->GetCenterY();
}

// Text that is not a number is reported and changes nothing. A scale the view refuses leaves the
// record and FPrintScale as they were.
void TPrintMap::cbScaleChange()
{
    if (!FReady)
        return;
    double scale = 0;
    try {
        scale = StrToFloat(cbScale->currentText().toStdString());
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        return;
    }
    if (!dmViewPrint->SetScale(scale / 1000))
        return;
    FPrintScale = scale;
    PrintSettings().Scale = scale;
}

void TPrintMap::MoveCenter(double dx, double dy)
{
    if (dmViewPrint->SetCenter(dmViewPrint->GetCenterX() + dx, dmViewPrint->GetCenterY() + dy))
        dmViewPrintKoordChange();
}

void TPrintMap::sbScrLeftClick(int pixels)
{
    MoveCenter(0, -pixels * dmViewPrint->UnitsPerPixel());
}

void TPrintMap::sbScrRightClick(int pixels)
{
    MoveCenter(0, pixels * dmViewPrint->UnitsPerPixel());
}

void TPrintMap::sbScrUpClick(int pixels)
{
    MoveCenter(pixels * dmViewPrint->UnitsPerPixel(), 0);
}

void TPrintMap::sbScrDownClick(int pixels)
{
    MoveCenter(-pixels * dmViewPrint->UnitsPerPixel(), 0);
}

// Doubles the denominator, from 1:2000 to 1:4000, so more ground fits on the sheet. Nothing is
// stored here; dmViewPrintScaleChange does that when the view reports the new scale.
void TPrintMap::sbScaleUpClick()
{
    dmViewPrint->SetScale(dmViewPrint->GetScale() * 2);
}

void TPrintMap::sbScaleDownClick()
{
    dmViewPrint->SetScale(dmViewPrint->GetScale() / 2);
}

// Changes only the size of the preview, not the print scale. The minus button divides by the same
// step, so one click on each returns to the former zoom.
void TPrintMap::btPlusPlanClick()
{
    SetPreviewZoom(PreviewZoom() * ZOOM_STEP);
}

void TPrintMap::btMinusPlanClick()
{
    SetPreviewZoom(PreviewZoom() / ZOOM_STEP);
}

// Accepts "75%" as well as "75" and ignores text that is not a number.
void TPrintMap::cbViewScaleClick()
{
    QString text = cbViewScale->currentText();
    const int percent = text.indexOf('%');
    if (percent >= 0)
        text.truncate(percent);
    double value = 0;
    if (!TryStrToFloat(text.toStdString(), value))
        return;
    const double zoom = value / 100;
    // The text shows two decimals of a percent, which is 1e-4 of the zoom. A zoom of 0.853333
    // shown as "85.33%" reads back as 0.8533, close enough to leave the exact value alone.
    if (std::abs(zoom - PreviewZoom()) > 1e-4)
        SetPreviewZoom(zoom);
}

// Picks the zoom at which the whole sheet fits beside the settings panel and below the tools. The
// smaller ratio wins so that both directions fit.
void TPrintMap::sbAllViewClick()
{
    StoreEntries();
    const MapPrintSettings& s = PrintSettings();
    const bool freeSheet = s.HasOption(poFreePage);
    const double w = freeSheet ? s.SizeFX : s.SizeX;
    const double h = freeSheet ? s.SizeFY : s.SizeY;
    if (!(w > 0) || !(h > 0))
        return;
    // With 740 pixels beside the panel, 20 are kept free, and a 210 mm sheet at 3.78 pixels per
    // millimetre gives 720 / 794, about 0.91. A window too small gives a negative ratio, which
    // SetPreviewZoom ignores.
    const double across = (width() - FUi->pnlSettings->width() - 20) / (FPixelsPerMm * w);
    const double down = (height() - FUi->pnlTools->height() - 20) / (FPixelsPerMm * h);
    SetPreviewZoom(std::min(across, down));
}

void TPrintMap::sbRePaintClick()
{
    RefreshPreview();
}

// The stop is raised only while the map is drawing; the draw can receive this click because it
// lets messages run. Escape comes here as well.
void TPrintMap::sbCancelDrawClick()
{
    if (Map && Map->Drawing())
        StopRequest() = true;
}

// Refused during a draw, since the layer manager works on the same map. Automatic redraw stays off
// while it is open, and one redraw afterwards shows the outcome.
void TPrintMap::sbLayersClick()
{
    if (dmViewPrint->Drawing())
        return;
    const bool autoRedraw = dmViewPrint->AutoRedraw();
    dmViewPrint->SetAutoRedraw(false);
    {
        TManLayers layers(this);
        const MapViewState::Frame& f = dmViewPrint->VisibleFrame();
        layers.SetMap(Map, TRectDouble{f.TopX, f.BottomX, f.RightY, f.LeftY}, dmViewPrint->GetScale() * 1000);
        layers.SetServices(TMapWindow::LayerManagerServicesOfProgram());
        layers.exec();
    }
    dmViewPrint->SetAutoRedraw(autoRedraw);
    dmViewPrint->InvalidateMap();
}

// The system dialog needs the native Qt printer; any other kind of printer skips it. The list and
// metrics are read again either way, as paper or orientation may have changed.
void TPrintMap::sbPrintSetupClick()
{
    if (auto* printer = dynamic_cast<QtPrinter*>(&ThePrinter())) {
        QPageSetupDialog setup(&printer->Native(), this);
        setup.exec();
    }
    FillPrinters();
}

void TPrintMap::cbListPrintChange()
{
    const int index = cbListPrint->currentIndex();
    if (index < 0)
        return;
    PrintSettings().NamePrint = Utf8Left(cbListPrint->currentText().toStdString(),
                                         MapPrintSettings::NAME_PRINT_CAPACITY);
    ThePrinter().SetPrinterIndex(index);
    QueryPrinter();
}

// The printer is changed first and then queried; QueryPrinter sets the orientation buttons from
// the record, not from this click.
void TPrintMap::sbListPortClick()
{
    if (!FReady)
        return;
    ThePrinter().SetOrientation(PrinterOrientation::Portrait);
    QueryPrinter();
}

void TPrintMap::sbListLandsClick()
{
    if (!FReady)
        return;
    ThePrinter().SetOrientation(PrinterOrientation::Landscape);
    QueryPrinter();
}

// The option must be in the record before RefreshPreview, because the layout depends on it.
// rbMLFreeClick does the same for the free sheet.
void TPrintMap::rbMLtoPrnClick()
{
    if (!rbMLtoPrn->isChecked())
        return;
    PrintSettings().SetOption(poFreePage, false);
    pnlListSize->setEnabled(false);
    RefreshPreview();
}

void TPrintMap::rbMLFreeClick()
{
    if (!rbMLFree->isChecked())
        return;
    PrintSettings().SetOption(poFreePage, true);
    pnlListSize->setEnabled(true);
    RefreshPreview();
}

// Leaving a size box makes millimetres the input again. When the focus moves on to a page count
// box, this runs before seListXEnter or seListYEnter, so pages win there. The tolerance spares a
// new layout when the size is unchanged.
void TPrintMap::edMapLWExit()
{
    if (!FReady)
        return;
    rbForSize->setChecked(true);
    if (std::abs(edMapLW->value() - PrintSettings().SizeFX) > 0.001) {
        PrintSettings().SizeFX = edMapLW->value();
        RefreshPreview();
    }
}

void TPrintMap::edMapLHExit()
{
    if (!FReady)
        return;
    rbForSize->setChecked(true);
    if (std::abs(edMapLH->value() - PrintSettings().SizeFY) > 0.001) {
        PrintSettings().SizeFY = edMapLH->value();
        RefreshPreview();
    }
}

void TPrintMap::seListXEnter()
{
    rbForPage->setChecked(true);
}

void TPrintMap::seListYEnter()
{
    rbForPage->setChecked(true);
}

// Converts a page count into millimetres for one direction, chosen by across.
void TPrintMap::SheetPagesExit(bool across)
{
    if (!FReady)
        return;
    MapPrintSettings& s = PrintSettings();
    double& stored = across ? s.SizeFX : s.SizeFY;
    const double size = across ? SheetWidthForPages(s, seListX->value()) : SheetHeightForPages(s, seListY->value());
    if (std::abs(size - stored) > 0.001) {
        // The size box is set before RefreshPreview, because StoreEntries reads the boxes back.
        SetSpin(across ? edMapLW : edMapLH, RoundClamped(size));
        stored = size;
        RefreshPreview();
    }
}

void TPrintMap::seListXExit()
{
    SheetPagesExit(true);
}

void TPrintMap::seListYExit()
{
    SheetPagesExit(false);
}

// The margin is a reference into the settings record, so the assignment already stores it. Leaving
// a box without a change causes no redraw.
void TPrintMap::MarginExit(QSpinBox* edit, double& margin)
{
    if (!FReady)
        return;
    if (edit->value() != margin) {
        margin = edit->value();
        RefreshPreview();
    }
}

void TPrintMap::edLeftOrdExit()
{
    MarginExit(edLeftOrd, PrintSettings().Left);
}

void TPrintMap::edRightOrdExit()
{
    MarginExit(edRightOrd, PrintSettings().Right);
}

void TPrintMap::edTopOrdExit()
{
    MarginExit(edTopOrd, PrintSettings().Top);
}

void TPrintMap::edBottomOrdExit()
{
    MarginExit(edBottomOrd, PrintSettings().Bottom);
}

// Only the page image needs repainting: the frame takes no space in the layout, so the map area
// and the view stay as they are.
void TPrintMap::cbRamkaClick()
{
    if (!FReady)
        return;
    MapPrintSettings& s = PrintSettings();
    s.fViewRamk = cbRamka->isChecked();
    edRamkWidth->setEnabled(s.fViewRamk);
    sbRamkWidth->setEnabled(s.fViewRamk);
    pbAllList->update();
}

// A width that cannot be read is reported and the stored one kept. A valid one also turns the
// frame on in the record.
void TPrintMap::edRamkWidthChange()
{
    if (!FReady)
        return;
    double width = 0;
    try {
        width = StrToFloat(edRamkWidth->text().toStdString());
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        return;
    }
    MapPrintSettings& s = PrintSettings();
    s.WidthRamk = width;
    s.fViewRamk = true;
    pbAllList->update();
}

// Works on the stored width, not on the text in the box. Growth stops once 50 mm is reached; the
// down button needs more than one step left, so the width stays above zero.
void TPrintMap::sbRamkWidthUpClick()
{
    MapPrintSettings& s = PrintSettings();
    if (!FReady || !(s.WidthRamk < 50))
        return;
    s.WidthRamk += RAMK_STEP;
    ShowRamkWidth();
    pbAllList->update();
}

void TPrintMap::sbRamkWidthDownClick()
{
    MapPrintSettings& s = PrintSettings();
    if (!FReady || !(s.WidthRamk > RAMK_STEP))
        return;
    s.WidthRamk -= RAMK_STEP;
    ShowRamkWidth();
    pbAllList->update();
}

void TPrintMap::cbColorPrintClick()
{
    PrintSettings().SetOption(poColor, cbColorPrint->isChecked());
}

// The flip is kept in the program configuration, not in the print settings; btPrintClick copies it
// to the drawing switches.
void TPrintMap::cbxRastrFlipClick()
{
    if (Globals().Cfg)
        Globals().Cfg->SetPrintRastrFlip(cbxRastrFlip->isChecked());
}

// Stored on each change, since StoreEntries does not collect the copies.
void TPrintMap::seCopiesChange()
{
    PrintSettings().Copies = seCopies->value();
}

// Brings the record up to date, checks it, and only then ends the dialog. The caller prints from
// the record, so the frame has to be computed before accept.
void TPrintMap::btPrintClick()
{
    if (Globals().Cfg)
        Switches().PrintRastrFlip = Globals().Cfg->PrintRastrFlip();
    StoreEntries();
    MapPrintSettings& s = PrintSettings();
    FPrintScale = s.Scale = dmViewPrint->GetScale() * 1000;
    // A scale below 1 or margins without a map area cannot be laid out: the
    // dialog stays open for the user to mend them.
    if (const auto refusal = PrintRefusal(s)) {
        ShowWarning(*refusal);
        return;
    }
    // Set only after the check has passed: from here on FormCloseQuery and reject let the dialog
    // go.
    FFinished = true;
    s.SetOption(poRastr, cbPrintFile->isChecked());
    CenterX = dmViewPrint->GetCenterX();
    CenterY = dmViewPrint->GetCenterY();
    // Needs the final scale, margins and centre, which is why it comes after they are stored.
    ComputeMapFrame(s, CenterX, CenterY);
    accept();
}

void TPrintMap::btCancelClick()
{
    FFinished = true;
    QDialog::reject();
}

void TPrintMap::reject()
{
    // Escape stops the preview draw (keyPressEvent); only "Отмена" cancels.
    if (FFinished)
        QDialog::reject();
}

void TPrintMap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager the dialog may never be told it became
    // active, so the first showing counts as an activation.
    FormActivate();
}

void TPrintMap::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event is sent on losing the activation too, hence the test for the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

void TPrintMap::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPrintMap::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the first activation the controls are not filled yet, and FormActivate lays out the
    // preview itself.
    if (FReady)
        FormResize();
}

void TPrintMap::keyPressEvent(QKeyEvent* event)
{
    // Accepted here so that QDialog does not treat Escape as a cancel.
    if (event->key() == Qt::Key_Escape) {
        sbCancelDrawClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPrintMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbAllList && event->type() == QEvent::Paint) {
        pbAllListPaint();
        // The event is consumed because the image is painted completely. The focus and mouse cases
        // below are only observed and go on to the widget.
        return true;
    }
    if ((watched == seListX || watched == seListY) && event->type() == QEvent::FocusIn)
        watched == seListX ? seListXEnter() : seListYEnter();
    // A tool button's clicked signal answers the left button only, so the larger steps for the
    // right button are made here, on the press.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const int pixels = (mouse->modifiers() & Qt::ShiftModifier) ? 50 : 10;
            if (watched == sbScrLeft)
                sbScrLeftClick(pixels);
            else if (watched == sbScrRight)
                sbScrRightClick(pixels);
            else if (watched == sbScrUp)
                sbScrUpClick(pixels);
            else if (watched == sbScrDown)
                sbScrDownClick(pixels);
        }
    }
    return QDialog::eventFilter(watched, event);
}
