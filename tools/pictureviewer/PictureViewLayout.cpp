/*
 * Works out where a picture sits in a view at a given zoom and maps pixels between the two.
 * SetZoom sizes the box and decides in which directions the picture overflows it; those flags then
 * steer Centre, CenterOn and the visible sizes. The picture, its flag and the view have to be set
 * before SetZoom, and the zoom must not be zero because the conversions divide by it.
 */
#include "tools/pictureviewer/PictureViewLayout.h"

#include <cmath>

int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

QPoint PictureViewLayout::Centre() const
{
    if (!FHasPicture)
        return QPoint(0, 0);
    const int x = FHorzOverflow ? FLeft + VisibleWidth() / 2 : FPicture.width() / 2;
    const int y = FVertOverflow ? FTop + VisibleHeight() / 2 : FPicture.height() / 2;
    return QPoint(x, y);
}

void PictureViewLayout::SetZoom(double zoom)
{
    // Taken before FZoom changes, because Centre derives the visible size from the old zoom and
    // the old box.
    const QPoint centre = Centre();
    FZoom = zoom;
    if (FHasPicture) {
        int boxLeft = 0;
        int boxTop = 0;
        int boxWidth = FView.width();
        int boxHeight = FView.height();
        const int scaledWidth = RoundEven(FPicture.width() * zoom);
        // Picture 1000x500, view 400x400, zoom 0.5: the width of 500 overflows and the box stays
        // 400 wide, while the height of 250 fits and the box starts at (400 - 250) / 2 = 75.
        if (FView.width() < scaledWidth) {
            FHorzOverflow = true;
        } else {
            boxWidth = scaledWidth;
            boxLeft = (FView.width() - scaledWidth) / 2;
            FLeft = 0;
            FHorzOverflow = false;
        }
        const int scaledHeight = RoundEven(FPicture.height() * zoom);
        if (FView.height() < scaledHeight) {
            FVertOverflow = true;
        } else {
            boxHeight = scaledHeight;
            boxTop = (FView.height() - scaledHeight) / 2;
            FTop = 0;
            FVertOverflow = false;
        }
        FBox = QRect(boxLeft, boxTop, boxWidth, boxHeight);
    }
    // Needs the new box and flags: 400 box pixels at zoom 0.5 show 800 picture pixels, so centre
    // 500 gives FLeft 100.
    CenterOn(centre.x(), centre.y());
}

bool PictureViewLayout::CenterOn(int x, int y)
{
    if (!FHasPicture)
        return false;
    if (FHorzOverflow)
        FLeft = x - VisibleWidth() / 2;
    if (FVertOverflow)
        FTop = y - VisibleHeight() / 2;
    return FHorzOverflow || FVertOverflow;
}

int PictureViewLayout::VisibleWidth() const
{
    if (!FHasPicture)
        return 1;
    return FHorzOverflow ? RoundEven(FBox.width() / FZoom) : FPicture.width();
}

int PictureViewLayout::VisibleHeight() const
{
    if (!FHasPicture)
        return 1;
    return FVertOverflow ? RoundEven(FBox.height() / FZoom) : FPicture.height();
}

int PictureViewLayout::ScreenToPictureX(int x) const { return RoundEven(x / FZoom) + FLeft; }
int PictureViewLayout::ScreenToPictureY(int y) const { return RoundEven(y / FZoom) + FTop; }
int PictureViewLayout::PictureToScreenX(int x) const { return RoundEven((x - FLeft) * FZoom); }
int PictureViewLayout::PictureToScreenY(int y) const { return RoundEven((y - FTop) * FZoom); }

QRect PictureViewLayout::VisibleRect() const
{
    return QRect(QPoint(0, 0), QPoint(FPicture.width(), FPicture.height()));
}

bool PictureViewLayout::InVisibleRect(QPoint p) const
{
    return p.x() >= 0 && p.y() >= 0 && p.x() <= FPicture.width() && p.y() <= FPicture.height();
}

QRect PictureViewLayout::SourceRect() const
{
    // Rounding twice can miss the picture's size: 3 pixels at zoom 0.5 make a box of 2, which
    // gives 4 back.
    return QRect(FLeft, FTop, RoundEven(FBox.width() / FZoom), RoundEven(FBox.height() / FZoom));
}
