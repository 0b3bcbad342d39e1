#pragma once
// Helpers of the canvas tests: images to draw on and numeric looks at their
// pixels. Linking CanvasTestSupport.cpp also gives the test binary a
// QGuiApplication (fonts, system palette) for the whole run.

#include <QImage>
#include <QRect>
#include <string>

// A white 32-bit image of the size.
QImage WhiteImage(int width, int height);
// The smallest rectangle around the pixels that differ from `background`
// (a null rectangle when none does).
QRect InkBox(const QImage& image, QRgb background = 0xFFFFFFFF);
int CountPixels(const QImage& image, QRgb color);
// The image as text, one character per pixel ('.' white, '#' black, 'o'
// other), for failure messages of small images.
std::string Picture(const QImage& image);
