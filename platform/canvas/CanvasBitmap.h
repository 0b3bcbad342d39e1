#pragma once
// A bitmap of the device interface: the source of StretchBlt and of pattern
// brushes, and a target for a canvas drawing into memory (open a QtCanvas on
// a QPainter over Image()).
//
// A monochrome bitmap (QImage::Format_Mono or Format_MonoLSB) has no colours
// of its own when it is drawn: 0 bits take the canvas's text colour and 1 bits
// its background colour, as the platform does; the image's colour table is
// not used for drawing.

#include <QImage>
#include <memory>

class CanvasBitmap;
using BitmapHandle = std::shared_ptr<CanvasBitmap>;

class CanvasBitmap {
public:
    // Width × height pixels, all 0 (black); monochrome or 32-bit RGB. Null for
    // a size that is not positive.
    static BitmapHandle Create(int width, int height, bool monochrome);
    // Takes the image as it is (shared, copied on write by Qt). Null for a
    // null image.
    static BitmapHandle FromImage(const QImage& image);

    explicit CanvasBitmap(const QImage& image) : FImage(image) {}

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Monochrome() const;
    const QImage& Image() const { return FImage; }
    QImage& Image() { return FImage; }

private:
    QImage FImage;
};
