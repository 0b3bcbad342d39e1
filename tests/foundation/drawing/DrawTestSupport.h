#pragma once
// Shared set-up of the drawing tests: the program-wide drawing state (screen
// density, program palette, palette mode) is put back after each case.

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <string>

class DrawStateGuard {
public:
    DrawStateGuard()
        : FPixelsPerInch(ScreenPixelsPerInch()), FPalette(ProgramPalette()), FMode(PaletteMode()),
          FSource(SetProgramPaletteSource({}))
    {
        SetProgramPaletteSource(FSource);
        SetScreenPixelsPerInch(96);
    }
    ~DrawStateGuard()
    {
        SetScreenPixelsPerInch(FPixelsPerInch);
        SetProgramPalette(FPalette);
        SetPaletteMode(FMode);
        SetProgramPaletteSource(FSource);
    }
    DrawStateGuard(const DrawStateGuard&) = delete;
    DrawStateGuard& operator=(const DrawStateGuard&) = delete;

private:
    double FPixelsPerInch;
    PaletteHandle FPalette;
    uint8_t FMode;
    PaletteSource FSource;
};

// Entry i is (i, 255 - i, i / 2) in red, green, blue.
inline PaletteHandle RampPalette()
{
    auto palette = std::make_shared<ColorPalette>();
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, uint32_t(i) | uint32_t(255 - i) << 8 | uint32_t(i / 2) << 16);
    return palette;
}
