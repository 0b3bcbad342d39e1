#pragma once
// The map print dialog "Печать карты": a preview of the sheet with the map
// between its margins, the printer and its paper, one page or a free sheet
// (in millimetres or in printer pages), margins, frame, copies, colour, the
// raster flip and printing into bitmap files. Everything entered lands in
// the program's print settings record; "Печать" also lays out the map
// rectangle of a one-page print and leaves the centre of the printed area in
// CenterX, CenterY.
//
// The caller sets Map, CenterX and CenterY, shows the dialog modally and
// prints when it ends with Accepted. The window's close box does nothing
// until "Печать" or "Отмена" was used.

#include "app/printing/PrintLayout.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TPrintMap;
}
class Canvas;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;
class TDMMapView;
class TMap;

class TPrintMap : public QDialog {
public:
    explicit TPrintMap(QWidget* parent = nullptr);
    ~TPrintMap() override;

    TMap* Map = nullptr; // not owned; none allowed
    double CenterX = 0;
    double CenterY = 0;

    bool Finished() const { return FFinished; }
    bool Ready() const { return FReady; }
    double PrintScale() const { return FPrintScale; }
    const PreviewLayout& Layout() const { return FLayout; }
    // Whether the printer could not be queried ("!!!^" shown).
    bool PrinterError() const;

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void dmViewPrintMapDraw(const TRectDouble& frame, int x1, int y1, int x2, int y2, double viewScale,
                            Canvas& canvas);
    void dmViewPrintScaleChange();
    void dmViewPrintKoordChange();
    void pbAllListPaint();
    void btPrintClick();
    void btCancelClick();
    void cbScaleChange();
    void cbViewScaleClick();
    void cbListPrintChange();
    void sbPrintSetupClick();
    void sbListPortClick();
    void sbListLandsClick();
    void rbMLtoPrnClick();
    void rbMLFreeClick();
    void edMapLWExit();
    void edMapLHExit();
    void seListXEnter();
    void seListXExit();
    void seListYEnter();
    void seListYExit();
    void edLeftOrdExit();
    void edRightOrdExit();
    void edTopOrdExit();
    void edBottomOrdExit();
    void cbRamkaClick();
    void edRamkWidthChange();
    void sbRamkWidthUpClick();
    void sbRamkWidthDownClick();
    void cbColorPrintClick();
    void cbxRastrFlipClick();
    void seCopiesChange();
    // Moves the printed area by `pixels` preview pixels (2 on a click, 10
    // with the right button, 50 with Shift).
    void sbScrLeftClick(int pixels = 2);
    void sbScrRightClick(int pixels = 2);
    void sbScrUpClick(int pixels = 2);
    void sbScrDownClick(int pixels = 2);
    void sbScaleUpClick();
    void sbScaleDownClick();
    void btPlusPlanClick();
    void btMinusPlanClick();
    void sbAllViewClick();
    void sbRePaintClick();
    void sbCancelDrawClick();
    void sbLayersClick();

    // Internal operations.
    void FillPrinters();
    void QueryPrinter();
    void LayoutPreview();
    void ShowFrameControls();
    void SetPreviewZoom(double zoom);
    void StoreEntries();
    void RefreshPreview();

    // Controls of the layout.
    QToolButton* sbAllView = nullptr;
    QToolButton* btPlusPlan = nullptr;
    QToolButton* btMinusPlan = nullptr;
    QComboBox* cbViewScale = nullptr;
    QToolButton* sbRePaint = nullptr;
    QToolButton* sbCancelDraw = nullptr;
    QToolButton* sbLayers = nullptr;
    QComboBox* cbScale = nullptr;
    QToolButton* sbScaleUp = nullptr;
    QToolButton* sbScaleDown = nullptr;
    QToolButton* sbScrLeft = nullptr;
    QToolButton* sbScrRight = nullptr;
    QToolButton* sbScrUp = nullptr;
    QToolButton* sbScrDown = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btCancel = nullptr;
    QComboBox* cbListPrint = nullptr;
    QToolButton* sbPrintSetup = nullptr;
    QSpinBox* seCopies = nullptr;
    QLabel* lbError = nullptr;
    QCheckBox* cbRamka = nullptr;
    QLineEdit* edRamkWidth = nullptr;
    QFrame* sbRamkWidth = nullptr;
    QToolButton* sbRamkWidthUp = nullptr;
    QToolButton* sbRamkWidthDown = nullptr;
    QLabel* lbPLW = nullptr;
    QLabel* lbPLH = nullptr;
    QToolButton* sbListPort = nullptr;
    QToolButton* sbListLands = nullptr;
    QRadioButton* rbMLtoPrn = nullptr;
    QRadioButton* rbMLFree = nullptr;
    QFrame* pnlListSize = nullptr;
    QRadioButton* rbForSize = nullptr;
    // The edits with their up-down arrows: udMLW is edMapLW's own spin.
    QSpinBox* edMapLW = nullptr;
    QSpinBox* edMapLH = nullptr;
    QSpinBox* udMLW = nullptr;
    QSpinBox* udMLH = nullptr;
    QRadioButton* rbForPage = nullptr;
    QSpinBox* seListX = nullptr;
    QSpinBox* seListY = nullptr;
    QSpinBox* edLeftOrd = nullptr;
    QSpinBox* edRightOrd = nullptr;
    QSpinBox* edTopOrd = nullptr;
    QSpinBox* edBottomOrd = nullptr;
    QSpinBox* udLO = nullptr;
    QSpinBox* udRO = nullptr;
    QSpinBox* udTO = nullptr;
    QSpinBox* udBO = nullptr;
    QCheckBox* cbPrintFile = nullptr;
    QCheckBox* cbColorPrint = nullptr;
    QCheckBox* cbxRastrFlip = nullptr;
    QScrollArea* sbPreView = nullptr;
    QWidget* pbAllList = nullptr;
    TDMMapView* dmViewPrint = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarginExit(QSpinBox* edit, double& margin);
    void SheetPagesExit(bool across);
    void ShowRamkWidth();
    double PreviewZoom() const;
    void MoveCenter(double dx, double dy);

    std::unique_ptr<Ui::TPrintMap> FUi;
    double FPrintScale = 1000;
    double FPixelsPerMm = 96 / 25.4;
    bool FFinished = false;
    bool FReady = false;
    PreviewLayout FLayout;
};
