#pragma once
// "Установка параметров растра": the picture viewer in which the pixels of
// link points A and B are set by dragging their marks or typing numbers. The
// caller presets both points, shows the window and reads them back after it
// closes, however it was closed.

#include "tools/pictureviewer/TfmBitmapView.h"

#include <QPoint>
#include <QString>

#include <vector>

class QLabel;
class QSpinBox;

class TfmBitmapSet : public TfmBitmapView {
public:
    explicit TfmBitmapSet(QWidget* parent = nullptr);

    // Sets a point and its two spin edits under the viewer's lock (no timer,
    // no repaint from the edits).
    void SetPointA(QPoint pixel);
    void SetPointB(QPoint pixel);
    QPoint PointA() const { return FPointA; }
    QPoint PointB() const { return FPointB; }
    // 0 none, 1 A, 2 B.
    int Highlighted() const { return FHighlighted; }
    bool Dragging() const { return FDragging; }

    // A mark at box position (x, y): a blue cross in the inverting mode, so
    // that drawing it twice at the same place without a label removes it.
    // Marks live on an overlay over the picture box.
    void DrawMark(int x, int y, int penWidth, const QString& label = QString());
    // The overlay's marks as they stand (for tests): drawn crosses, each
    // toggled off by a second draw at the same place.
    struct Mark {
        int X = 0;
        int Y = 0;
        int PenWidth = 1;
        QString Label;
    };
    const std::vector<Mark>& Marks() const { return FMarks; }
    void SetHighlight(int point);

    void lbPointADblClick();
    void lbPointBClick();

    QLabel* lbPointA = nullptr;
    QLabel* lbPointB = nullptr;
    QSpinBox* sePointA_X = nullptr;
    QSpinBox* sePointA_Y = nullptr;
    QSpinBox* sePointB_X = nullptr;
    QSpinBox* sePointB_Y = nullptr;

protected:
    void Init() override;
    void TimerAction() override;
    void PointMoved(int x, int y) override;
    void RepaintRequested() override;
    void pbxImagePaint(QPainter& painter) override;
    void pbxImageMouseDown(QMouseEvent* event) override;
    void pbxImageMouseUp(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointEditChanged(int tag);
    void SetPoint(QPoint& point, QSpinBox* x, QSpinBox* y, QPoint pixel);

    QPoint FPointA;
    QPoint FPointB;
    int FHighlighted = 0;
    bool FDragging = false;
    std::vector<Mark> FMarks;
};
