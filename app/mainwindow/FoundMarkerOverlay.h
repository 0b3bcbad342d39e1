#pragma once
// The arrow heads that point at found objects on the map view. They are
// drawn with a not-xor pen over the view's picture, so drawing the same mark
// a second time removes it. The widget lies over the view (a child sized to
// it), lets the mouse through and paints only the pixels the marks change.
// A mark is kept at its map point, so it still points there after the view
// was redrawn, moved or zoomed; the map window clears the marks when it shows
// another map.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <vector>

class TDMMapView;

class FoundMarkerOverlay : public QWidget {
public:
    // The view owns the overlay (Qt parent).
    explicit FoundMarkerOverlay(TDMMapView* view);

    // Adds the mark of that kind at the map point, or removes it when the
    // same mark is shown: the second not-xor drawing erases the first.
    void Toggle(int kind, double x, double y);
    void Clear();
    int Count() const { return int(FMarks.size()); }
    // The view's picture with the marks combined in, as the screen shows it.
    QImage Composite() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Mark {
        int Kind = 0;
        double X = 0;
        double Y = 0;
    };

    // The view's picture, white where it has not drawn yet.
    QImage Background() const;
    // Pixels a mark can touch: the arrow head and the pen's width.
    QRect MarkBounds(const Mark& mark) const;

    TDMMapView* FView;
    std::vector<Mark> FMarks;
};
