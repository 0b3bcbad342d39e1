#pragma once
// Comparing a render with a reference picture within a tolerance: font
// rasterising and antialiasing differ a little between machines.

#include <QImage>

#include <cstdlib>

// Pixels differing by more than `tolerance` in a channel; the diff image
// marks them red.
inline int CountDifferent(const QImage& a, const QImage& b, int tolerance, QImage& diff)
{
    diff = QImage(a.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                ++count;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    return count;
}
