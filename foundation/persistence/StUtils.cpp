/*
 * Independent helpers that share no state beyond a constant colour table and a text limit. They
 * snap and format angles, report a file's time and size, map colours to palette indexes and back,
 * and convert text to and from the OEM code page.
 */
#include "foundation/persistence/StUtils.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// Index 0 is black.
constexpr std::array<uint32_t, 16> PALETTE16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

constexpr size_t MAX_TEXT = 255;

} // namespace

void SnapAngle45(double& angle)
{
    if (!std::isfinite(angle))
        return;
    // Stepping by 2π cannot change a huge angle (the step is below its
    // precision) and would never end; reduce it first. Angles of a few turns
    // take the plain steps.
    if (std::fabs(angle) > 1e6)
        angle = std::fmod(angle, 2 * PI);
    while (angle > PI)
        angle -= 2 * PI;
    while (angle < -PI)
        angle += 2 * PI;
    // Tries the centres from -3π/4 to 3π/4, each with a sector open below and closed above. For
    // 0.5 the match is k = 1 (about 0.393 to 1.178), giving π/4; exactly π/8 still belongs to 0.
    for (int k = -3; k <= 3; ++k) {
        double c = k * PI / 4;
        if (angle > c - PI / 8 && angle <= c + PI / 8) {
            angle = c;
            return;
        }
    }
    // Only angles within π/8 of either end get here. Both ends are the same direction, so -3.1
    // also becomes π, not -π.
    angle = PI;
}

std::string DegMinText(double angle)
{
    int degrees = 0;
    double minutes = 0;
    RadToDm(angle, degrees, minutes);
    // The width of 5 pads minutes below 10 with a blank, which TrimLeft removes: 5.5 minutes print
    // as 5.50.
    std::string text = std::to_string(degrees) + "°" + TrimLeft(Format("%5.2f", minutes)) + "'";
    return Utf8Left(text, MAX_TEXT);
}

TDateTime FileDateOf(const std::string& fileName)
{
    std::optional<double> unixTime = FileModTime(fileName);
    if (!unixTime)
        throw EFOpenError(fileName, "");
    return UnixToDateTime(*unixTime);
}

int64_t FileSizeOf(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    return file.Size();
}

int ColorToIndex16(uint32_t color)
{
    // Starts at 1 because black and unknown colours share the result 0; pure red, 0x0000FF, gives
    // 9.
    for (size_t i = 1; i < PALETTE16.size(); ++i)
        if (PALETTE16[i] == color)
            return int(i);
    return 0;
}

uint32_t Index16ToColor(int index)
{
    if (index < 1 || index > 15)
        return 0;
    return PALETTE16[size_t(index)];
}

std::string StrOemToAnsi(std::string_view oemBytes)
{
    return BytesToUtf8(oemBytes.substr(0, MAX_TEXT), CodePage::Oem);
}

std::string StrAnsiToOem(std::string_view text)
{
    std::string bytes = Utf8ToBytes(text, CodePage::Oem);
    if (bytes.size() > MAX_TEXT)
        bytes.resize(MAX_TEXT);
    return bytes;
}
