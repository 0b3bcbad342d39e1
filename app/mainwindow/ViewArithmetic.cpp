/*
 * Converts between what the view controls show or accept and the numbers used for drawing: view
 * scales, zoom factors and the screen correction. The functions keep no state, and a zoom factor
 * passes one shared check before it is divided by or returned. The link file's name and contents
 * are also built here as plain strings, without touching the disk.
 */
#include "app/mainwindow/ViewArithmetic.h"

#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Path.h"

#include <cmath>

const std::array<ScaleMenuEntry, 12> SCALE_MENU = {{
    {"miSc100", "1:100", 0.1},
    {"miSc200", "1:200", 0.2},
    {"miSc500", "1:500", 0.5},
    {"miSc1000", "1:1 000", 1},
    {"miSc2000", "1:2 000", 2},
    {"miSc5000", "1:5 000", 5},
    {"miSc10000", "1:10 000", 10},
    {"miSc25000", "1:25 000", 25},
    {"miSc50000", "1:50 000", 50},
    {"miSc100000", "1:100 000", 100},
    {"miSc200000", "1:200 000", 200},
    {"miSc500000", "1:500 000", 500},
}};

const std::array<ZoomMenuEntry, 13> ZOOM_MENU = {{
    {"miK025", 25},
    {"miK030", 30},
    {"miK050", 50},
    {"miK075", 75},
    {"miK090", 90},
    {"miK100", 100},
    {"miK125", 125},
    {"miK150", 150},
    {"miK175", 175},
    {"miK200", 200},
    {"miK250", 250},
    {"miK300", 300},
    {"miK400", 400},
}};

namespace {

const char* const ZOOM_NOT_POSITIVE = "Коэффициент увеличения должен быть больше нуля";
const char* const SET_MAP_FILE = "SetMap.dat";

} // namespace

bool ScaleDiffers(double shown, double wanted)
{
    // The tolerance is absolute: 0.00001 of view scale is 0.01 of a denominator, so neighbouring
    // whole denominators, 0.001 apart, still count as different.
    return std::abs(shown - wanted) > SCALE_MENU_TOLERANCE;
}

bool ValidZoomFactor(double zoomFactor)
{
    // Infinity passes a plain comparison with zero and would make the correction zero, hence the
    // finite test.
    return std::isfinite(zoomFactor) && zoomFactor > 0;
}

double ScaleCorrectionFor(double pixelsPerInch, double zoomFactor)
{
    if (!ValidZoomFactor(zoomFactor))
        throw EConvertError(ZOOM_NOT_POSITIVE);
    // At 96 pixels per inch, factor 1 gives 25.4 / 96 = 0.2646 and factor 2 gives half of that,
    // 0.1323.
    return (25.4 / pixelsPerInch) / zoomFactor;
}

std::string ZoomPercentText(double pixelsPerInch, double correction)
{
    // Inverse of ScaleCorrectionFor: at 96 pixels per inch a correction of 0.1323 gives 200.
    const double percent = (25.4 / pixelsPerInch) / correction * 100;
    return Trim(Format("%18.0f", percent)) + "%";
}

double ZoomFactorFromPercentText(const std::string& text)
{
    const double zoom = StrToFloat(text) / 100;
    if (!ValidZoomFactor(zoom))
        throw EConvertError(ZOOM_NOT_POSITIVE);
    return zoom;
}

double ScaleFromDenominatorText(const std::string& text)
{
    return StrToInt(text) / 1000.0;
}

std::string DenominatorText(double scale)
{
    return std::to_string(RoundToInt64(scale * 1000));
}

std::string SetMapFileText(double centerX, double centerY, double scale)
{
    return Format("%.2f\r\n%.2f\r\n%.2f\r\nEND\r\n", centerX, centerY, scale * 1000);
}

std::string SetMapFileName(const std::string& setMapPath, const std::string& programFolder)
{
    std::string folder = Trim(setMapPath);
    // Resolved as a name of its own: with the separator left on, the last
    // component would be empty and the name would resolve to the base folder.
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.pop_back();
    // Blanks or separators alone have been stripped to nothing by now.
    if (folder.empty())
        return IncludeTrailingSeparator(programFolder) + SET_MAP_FILE;
    return IncludeTrailingSeparator(ResolveStoredPath(folder, programFolder)) + SET_MAP_FILE;
}
