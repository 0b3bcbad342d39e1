/*
 * Splits and builds packed colour values, converts them to and from hue, saturation and value, and
 * turns them into text. The two conversions share one byte layout: ColorToHSV takes a colour apart
 * with the part getters, and HSVToColor assembles its result with MakeRGB. No state is kept
 * between calls, so their order does not matter. ColorToName compares the whole 32-bit value with
 * a constant table, while the getters look only at the low three bytes.
 */
#include "foundation/drawing/Colors.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>

// The getters drop the top byte, so a value tagged as a system colour yields the bytes of its
// index, not the colour seen on screen.
uint8_t GetRValue(uint32_t color) { return uint8_t(color & 0xFF); }
uint8_t GetGValue(uint32_t color) { return uint8_t((color >> 8) & 0xFF); }
uint8_t GetBValue(uint32_t color) { return uint8_t((color >> 16) & 0xFF); }

uint32_t MakeRGB(int red, int green, int blue)
{
    // The masks keep a part from spilling into its neighbour: 256 becomes 0 and -1 becomes 255.
    return uint32_t(red & 0xFF) | (uint32_t(green & 0xFF) << 8) | (uint32_t(blue & 0xFF) << 16);
}

// The smallest and largest parts pick the 60-degree sector, and the middle part gives the position
// inside it. For 0x0080FF (red 255, green 128, blue 0) the hue is 60 * 128 / 255, about 30.1.
void ColorToHSV(uint32_t color, double& hue, double& saturation, double& value)
{
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int max = std::max({r, g, b});
    int min = std::min({r, g, b});
    double delta = max - min;
    value = max / 255.0;
    saturation = max == 0 ? 0 : delta / max;
    // A grey has delta 0, the divisor of the hue formulas below, so it must leave here.
    if (max == min) {
        hue = 0;
        return;
    }
    // Pure red comes out as 360 (the G-minimum, R-maximum case), not 0.
    if (r == min && g == max)
        hue = 120 + 60 * (b - min) / delta;
    else if (r == min && b == max)
        hue = 240 - 60 * (g - min) / delta;
    else if (g == min && b == max)
        hue = 240 + 60 * (r - min) / delta;
    else if (g == min && r == max)
        hue = 360 - 60 * (b - min) / delta;
    else if (r == max)
        hue = 60 * (g - min) / delta;
    else
        hue = 120 - 60 * (r - min) / delta;
}

uint32_t HSVToColor(double hue, double saturation, double value)
{
    // fmod of an infinity is NaN, and converting NaN to an int for the sector is undefined.
    if (!std::isfinite(hue))
        hue = 0;
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
        hue += 360;
    // A tiny negative hue plus 360 can round to exactly 360.
    if (hue >= 360)
        hue = 0;
    // The largest and smallest parts. Only the hue is normalised, so saturation and value must
    // come in within 0..1. Hue 90 with both at 1 gives top 255, bottom 0, sector 1 and falling
    // 127.5 rounded to 128, which makes 0x00FF80.
    int top = RoundToInt(value * 255);
    int bottom = RoundToInt((1 - saturation) * top);
    int sector = std::min(5, int(hue / 60));
    double span = top - bottom;
    // Fractions of the sector measured from its start and from its end.
    int rising = bottom + RoundToInt(span * (hue - 60.0 * sector) / 60);
    int falling = bottom + RoundToInt(span * (60.0 * (sector + 1) - hue) / 60);
    switch (sector) {
    case 0: return MakeRGB(top, rising, bottom);
    case 1: return MakeRGB(falling, top, bottom);
    case 2: return MakeRGB(bottom, top, rising);
    case 3: return MakeRGB(bottom, falling, top);
    case 4: return MakeRGB(rising, bottom, top);
    default: return MakeRGB(top, bottom, falling);
    }
}

namespace {
struct ColorName {
    uint32_t Color;
    const char* Name;
};

// System colours carry the platform's system-colour kind in the top byte.
constexpr uint32_t Sys(int index) { return COLOR_KIND_SYSTEM | uint32_t(index); }

constexpr ColorName COLOR_NAMES[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {Sys(COLOR_SCROLLBAR), "clScrollBar"},
    {Sys(COLOR_BACKGROUND), "clBackground"},
    {Sys(COLOR_ACTIVECAPTION), "clActiveCaption"},
    {Sys(COLOR_INACTIVECAPTION), "clInactiveCaption"},
    {Sys(COLOR_MENU), "clMenu"},
    {Sys(COLOR_WINDOW), "clWindow"},
    {Sys(COLOR_WINDOWFRAME), "clWindowFrame"},
    {Sys(COLOR_MENUTEXT), "clMenuText"},
    {Sys(COLOR_WINDOWTEXT), "clWindowText"},
    {Sys(COLOR_CAPTIONTEXT), "clCaptionText"},
    {Sys(COLOR_ACTIVEBORDER), "clActiveBorder"},
    {Sys(COLOR_INACTIVEBORDER), "clInactiveBorder"},
    {Sys(COLOR_APPWORKSPACE), "clAppWorkSpace"},
    {Sys(COLOR_HIGHLIGHT), "clHighlight"},
    {Sys(COLOR_HIGHLIGHTTEXT), "clHighlightText"},
    {Sys(COLOR_BTNFACE), "clBtnFace"},
    {Sys(COLOR_BTNSHADOW), "clBtnShadow"},
    {Sys(COLOR_GRAYTEXT), "clGrayText"},
    {Sys(COLOR_BTNTEXT), "clBtnText"},
    {Sys(COLOR_INACTIVECAPTIONTEXT), "clInactiveCaptionText"},
    {Sys(COLOR_BTNHIGHLIGHT), "clBtnHighlight"},
    {Sys(COLOR_3DDKSHADOW), "cl3DDkShadow"},
    {Sys(COLOR_3DLIGHT), "cl3DLight"},
    {Sys(COLOR_INFOTEXT), "clInfoText"},
    {Sys(COLOR_INFOBK), "clInfoBk"},
    {Sys(COLOR_HOTLIGHT), "clHotLight"},
    {Sys(COLOR_GRADIENTACTIVECAPTION), "clGradientActiveCaption"},
    {Sys(COLOR_GRADIENTINACTIVECAPTION), "clGradientInactiveCaption"},
    {Sys(COLOR_MENUHILIGHT), "clMenuHighlight"},
    {Sys(COLOR_MENUBAR), "clMenuBar"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
};
} // namespace

std::string ColorToName(uint32_t color)
{
    // The match is exact, top byte included. An unlisted 0x123456 becomes "$00123456".
    for (const ColorName& entry : COLOR_NAMES)
        if (entry.Color == color)
            return entry.Name;
    // Upper-case digits, as the program has always written them.
    return Format("$%.8X", color);
}
