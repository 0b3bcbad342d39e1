/*
 * Builds bitmaps behind shared handles, with the factories answering null where there would be no
 * pixels.
 */
#include "platform/canvas/CanvasBitmap.h"

BitmapHandle CanvasBitmap::Create(int width, int height, bool monochrome)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, monochrome ? QImage::Format_Mono : QImage::Format_RGB32);
    // QImage is null when its memory can't be allocated, even for a positive size.
    if (image.isNull())
        return nullptr;
    if (monochrome) {
        // Index 0 is black, so the zero fill starts as black as the RGB branch.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(0);
    } else {
        image.fill(qRgb(0, 0, 0));
    }
    return std::make_shared<CanvasBitmap>(image);
}

BitmapHandle CanvasBitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return std::make_shared<CanvasBitmap>(image);
}

bool CanvasBitmap::Monochrome() const
{
    return FImage.format() == QImage::Format_Mono || FImage.format() == QImage::Format_MonoLSB;
}
