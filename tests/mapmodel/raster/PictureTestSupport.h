#pragma once
// Helpers of the picture tests: the JPEG tool runner, pixel bytes, and
// hand-made metafile headers.

#include <QImage>

#include <string>

// Runs tests/checks/jpeg_tools.py with the arguments; a missing tool or a
// failing run fails the test and answers false.
bool RunJpegTool(const std::string& args);
// The pixels as 8-bit RGB, row after row without padding.
std::string RgbBytes(const QImage& image);
QImage SolidImage(int width, int height, QRgb color);
// A placeable WMF header (22 bytes) and an empty metafile header after it.
std::string PlaceableWmf(int left, int top, int right, int bottom, int unitsPerInch);
// An enhanced metafile's header record with the frame in hundredths of a
// millimetre; `signature` false spoils the " EMF" signature.
std::string EmfHeader(int left, int top, int right, int bottom, bool signature);
