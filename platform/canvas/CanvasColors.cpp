/*
 * Turns a colour value into plain RGB by its top byte, looking up palette entries and system
 * colours on the way. Palette-index colours use the caller's palette first, then whatever the
 * installed source returns at that moment, so a changed program palette takes effect at the next
 * lookup. System colours come from a table that pairs each index with a Qt palette role and a
 * fixed fallback.
 */
#include "platform/canvas/CanvasColors.h"

#include "platform/canvas/CanvasConstants.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// A function-local static is built on first use, so a source can be installed even during static
// initialisation.
PaletteSource& ProgramSource()
{
    static PaletteSource source;
    return source;
}

// Group matters as well as Role: inactive captions and grey text read the Inactive and Disabled
// variants of the Qt palette.
struct SystemRole {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    uint32_t Fallback; // used without a GUI application
};

// Each system colour the system may name, with the Qt palette role that plays
// its part on this desktop.
constexpr SystemRole SYSTEM_ROLES[] = {
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Mid, 0xC8C8C8},
    {COLOR_BACKGROUND, QPalette::Active, QPalette::Dark, 0x808000},
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight, 0x800000},
    {COLOR_INACTIVECAPTION, QPalette::Inactive, QPalette::Mid, 0x808080},
    {COLOR_MENU, QPalette::Active, QPalette::Window, 0xC0C0C0},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base, 0xFFFFFF},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow, 0x000000},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText, 0x000000},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, 0x000000},
    {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},
    {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Window, 0xC0C0C0},
    {COLOR_INACTIVEBORDER, QPalette::Inactive, QPalette::Window, 0xC0C0C0},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Dark, 0x808080},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, 0x800000},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button, 0xC0C0C0},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Mid, 0x808080},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text, 0x808080},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, 0x000000},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Inactive, QPalette::WindowText, 0xC0C0C0},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, 0xFFFFFF},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow, 0x000000},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight, 0xE0E0E0},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText, 0x000000},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase, 0xE1FFFF},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link, 0xCC6600},
    {COLOR_GRADIENTACTIVECAPTION, QPalette::Active, QPalette::Highlight, 0xF0CAA6},
    {COLOR_GRADIENTINACTIVECAPTION, QPalette::Inactive, QPalette::Mid, 0xC0C0C0},
    {COLOR_MENUHILIGHT, QPalette::Active, QPalette::Highlight, 0x800000},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window, 0xC0C0C0},
};

} // namespace

PaletteSource SetProgramPaletteSource(PaletteSource source)
{
    // A moved-from std::function has an unspecified value, so the assignment below must follow
    // before anyone reads the source.
    PaletteSource previous = std::move(ProgramSource());
    ProgramSource() = std::move(source);
    return previous;
}

PaletteHandle ProgramPaletteForCanvas()
{
    const PaletteSource& source = ProgramSource();
    // Calling an empty std::function throws, hence the test first.
    return source ? source() : nullptr;
}

uint32_t SystemColorRgb(int index)
{
    for (const SystemRole& r : SYSTEM_ROLES) {
        if (r.Index != index)
            continue;
        // The cast gives null both without an application object and with a plain
        // QCoreApplication, which has no GUI palette to ask.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return r.Fallback;
        return QColorToRgb(QGuiApplication::palette().color(r.Group, r.Role));
    }
    // Indices without a row, such as 25, end here.
    return 0x808080;
}

uint32_t ResolveColorRgb(uint32_t color, const ColorPalette* palette)
{
    switch (color & COLOR_KIND_MASK) {
    case COLOR_KIND_PALETTE_INDEX: {
        // Declared outside the if so that the handle keeps the program palette alive until Entry
        // has been read through the raw pointer.
        PaletteHandle program;
        if (palette == nullptr) {
            program = ProgramPaletteForCanvas();
            palette = program.get();
        }
        if (palette == nullptr)
            return 0;
        // 0x01000005 reads entry 5; bits 16 to 23 are ignored.
        return palette->Entry(static_cast<int>(color & 0xFFFF));
    }
    case COLOR_KIND_SYSTEM:
        return SystemColorRgb(static_cast<int>(color & 0xFF));
    // Takes plain RGB, the 0x02 kind and any other top byte alike: 0x02123456 becomes 0x00123456.
    default:
        return color & 0x00FFFFFF;
    }
}

QColor RgbToQColor(uint32_t rgb)
{
    // Red sits in the low byte, the reverse of Qt's QRgb, so the channels are passed one by one:
    // 0x00CC6600 gives red 0, green 0x66, blue 0xCC.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

uint32_t QColorToRgb(const QColor& color)
{
    // Alpha is dropped and the top byte stays 0, so the result counts as plain RGB and passes
    // through ResolveColorRgb unchanged.
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}
