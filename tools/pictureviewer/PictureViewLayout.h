#pragma once
// The geometry of the picture viewer without any window: the zoom, the
// picture box laid out in the view, the offsets of the picture pixel shown at
// the box's left and top edge, and the conversions between box and picture
// pixels. The window keeps one and follows it.

#include <QRect>
#include <QSize>

class PictureViewLayout {
public:
    // The picture's size in pixels; an empty size stands for "no picture".
    void SetPicture(QSize pictureSize) { FPicture = pictureSize; }
    bool HasPicture() const { return FHasPicture; }
    void SetHasPicture(bool has) { FHasPicture = has; }
    QSize Picture() const { return FPicture; }

    // The view's size: the image panel less the scroll bars.
    void SetView(QSize viewSize) { FView = viewSize; }
    QSize View() const { return FView; }

    double Zoom() const { return FZoom; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    bool HorzOverflow() const { return FHorzOverflow; }
    bool VertOverflow() const { return FVertOverflow; }
    // The picture box within the view.
    QRect Box() const { return FBox; }

    // Lays the box out for a zoom, keeping the picture pixel at the centre of
    // the view where it was.
    void SetZoom(double zoom);
    // Scrolls so that picture pixel (x, y) is in the middle of the view in
    // each direction that overflows; true when an offset may have moved (the
    // box wants repainting). The offsets are not limited to the picture.
    bool CenterOn(int x, int y);
    // The centre of the view in picture pixels.
    QPoint Centre() const;

    int VisibleWidth() const;
    int VisibleHeight() const;
    int ScreenToPictureX(int x) const;
    int ScreenToPictureY(int y) const;
    int PictureToScreenX(int x) const;
    int PictureToScreenY(int y) const;
    // Picture pixels 0..width and 0..height, both bounds included.
    QRect VisibleRect() const;
    bool InVisibleRect(QPoint p) const;
    // The picture rectangle a bitmap paint copies onto the whole box, before
    // clipping: from (left, top), round(box size / zoom) pixels.
    QRect SourceRect() const;

private:
    QSize FPicture;
    QSize FView;
    bool FHasPicture = false;
    double FZoom = 1.0;
    int FLeft = 0;
    int FTop = 0;
    bool FHorzOverflow = false;
    bool FVertOverflow = false;
    QRect FBox;
};

// Rounds to the nearest integer, a half to the even neighbour.
int RoundEven(double value);
