#pragma once
// The window "Баланс площадей" of one contour against the map's visible
// contour layers. The main window gives it the map and the contour, shows
// it modeless and asks it to calculate; the calculation itself is
// AreaBalance's, and this window shows its progress, its indented table of
// groups and layers, the two areas, a picture of the contour (red) and of
// the intersection pieces (blue), and writes the text report.
//
// The calculation runs to its end without a turn of the message loop: the
// progress label, the layer name and the bars are repainted explicitly.

#include "tools/objecttools/AreaBalance.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QToolButton;
class TEditObj;
class TMap;
class TPoints;

class TFormBalance : public QWidget {
public:
    explicit TFormBalance(QWidget* parent = nullptr);
    ~TFormBalance() override;

    static constexpr int PREVIEW_WIDTH = 918;
    static constexpr int PREVIEW_HEIGHT = 1260;
    static constexpr double ZOOM_MIN = 0.333;
    static constexpr double ZOOM_MAX = 1.5;

    // Neither is owned; the main window frees this window before the map
    // goes, and the contour is read by Calculate only, at once.
    void SetMap(TMap* map) { FMap = map; }
    void SetContour(TEditObj* contour) { FContour = contour; }
    TMap* Map() const { return FMap; }
    TEditObj* Contour() const { return FContour; }

    // The whole balance, then the result state; a warning afterwards names
    // the objects that could not be counted.
    void Calculate();
    // The table and the labels again from the stored areas.
    void FillBalanceTable();
    // The factor limited to ZOOM_MIN..ZOOM_MAX; the paint box follows.
    void SetZoom(double zoom);
    double Zoom() const { return FZoom; }
    // The text report (CP1251, CR LF) written whole; the platform's
    // input/output error when it fails, the old file left as it was.
    void SaveReport(const std::string& fileName) const;
    // The calculation behind the window (its rows, stats, shortfalls).
    const AreaBalance* Balance() const { return FBalance.get(); }
    const QImage& Preview() const { return FPreview; }

    // Handlers of the buttons.
    void sbAllViewClick() { SetZoom(1.0 / 3); }
    void sbZoomInClick() { SetZoom(FZoom * 1.3); }
    void sbZoomOutClick() { SetZoom(FZoom / 1.3); }
    void sbSaveFileClick();
    // Asks "Разнести невязку?" and, on OK, spreads the residual.
    void sbAdjustBalanceClick();
    void rbGaClick();
    void rbKWMClick();

    QToolButton* sbAllView = nullptr;
    QToolButton* sbZoomIn = nullptr;
    QToolButton* sbZoomOut = nullptr;
    QToolButton* sbSaveFile = nullptr;
    QLabel* lbProgress = nullptr;
    QLabel* lbLayerName = nullptr;
    QProgressBar* pbAll = nullptr;
    QProgressBar* pbLayer = nullptr;
    QLabel* lbObjCaption = nullptr;
    QLabel* lbObjSquare = nullptr;
    QLabel* lbMapCaption = nullptr;
    QLabel* lbMapSquare = nullptr;
    QPushButton* sbAdjustBalance = nullptr;
    QPushButton* btExit = nullptr;
    QRadioButton* rbGa = nullptr;
    QRadioButton* rbKWM = nullptr;
    QTableWidget* sgBalance = nullptr;
    QScrollArea* sbView = nullptr;
    QWidget* pbView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Progress;
    class PaintBox;

    void ShowRows();
    void ShowLabels();
    void ResultState();
    void DrawRing(QPainter& painter, const PreviewFit& fit, const TPoints& ring);
    void PaintView(QPainter& painter);

    TMap* FMap = nullptr;
    TEditObj* FContour = nullptr;
    std::unique_ptr<AreaBalance> FBalance;
    QImage FPreview;
    PreviewFit FFit;
    double FZoom = 1.0 / 3;
    // False while the window sets the unit buttons from BalanceUnits.
    bool FOptionsGuard = true;
};
