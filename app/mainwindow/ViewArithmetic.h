#pragma once
// The numbers behind the main window's view controls: the fixed scale and
// zoom menus, the scale correction of the screen, the zoom label and the
// link file "SetMap.dat". Scales here are view scales (the denominator
// divided by 1000, 0.5 for 1:500) unless a name says denominator.

#include <array>
#include <string>

struct ScaleMenuEntry {
    const char* Name;
    const char* Caption;
    double Scale;
};

// The items of the scale menu pmScale, in menu order; "произвольный..."
// follows them.
extern const std::array<ScaleMenuEntry, 12> SCALE_MENU;

struct ZoomMenuEntry {
    const char* Name;
    // Percent of true size; also the item's caption with "%".
    int Tag;
};

// The items of the zoom menu pmKorrect before "Настройка...".
extern const std::array<ZoomMenuEntry, 13> ZOOM_MENU;

// Values closer than this count as the scale already shown: choosing it
// again must not redraw.
constexpr double SCALE_MENU_TOLERANCE = 1e-5;
constexpr double ZOOM_TOLERANCE = 1e-5;

bool ScaleDiffers(double shown, double wanted);

// Map units per pixel are scale × correction; with the correction
// (25.4 / pixelsPerInch) / zoomFactor one millimetre of map sheet takes
// zoomFactor millimetres of screen. The zoom factor must be above zero
// (the correction divides by it): EConvertError otherwise.
double ScaleCorrectionFor(double pixelsPerInch, double zoomFactor);
bool ValidZoomFactor(double zoomFactor);

// The zoom label: the zoom factor the correction stands for in whole
// percent, "100%".
std::string ZoomPercentText(double pixelsPerInch, double correction);

// The zoom factor typed as a percentage in the view set-up dialog;
// EConvertError for text that is no number or a value of zero or less.
double ZoomFactorFromPercentText(const std::string& text);

// The view scale typed in the scale dialog as a whole denominator;
// EConvertError for text that is no integer.
double ScaleFromDenominatorText(const std::string& text);
// The denominator shown in the scale dialog, to the nearest integer.
std::string DenominatorText(double scale);

// The four CR LF lines of "SetMap.dat": centre X (north), centre Y (east),
// the scale denominator, "END".
std::string SetMapFileText(double centerX, double centerY, double scale);

// "SetMap.dat" in the folder of the SetMapPath setting (a stored name,
// "\" separators). An empty setting or a bare "\" means the program
// folder: the setting is normalised to end in "\", and taken literally that
// would name the root of the file system.
std::string SetMapFileName(const std::string& setMapPath, const std::string& programFolder);
