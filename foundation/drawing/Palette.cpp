#include "foundation/drawing/Palette.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace {
PaletteHandle gProgramPalette;
uint8_t gPaletteMode = 0;

// Blanks of a text file between numbers; 0x1A is the old end-of-file mark.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\x1A';
}

class NumberReader {
public:
    NumberReader(std::string text, std::string fileName) : FText(std::move(text)), FFileName(std::move(fileName)) {}

    bool AtEnd()
    {
        SkipBlanks();
        return FPos >= FText.size();
    }

    // The next whole number; 0 at the end of the file, as a text-file read
    // gives there.
    int64_t Next()
    {
        SkipBlanks();
        if (FPos >= FText.size())
            return 0;
        size_t start = FPos;
        while (FPos < FText.size() && !IsBlank(FText[FPos]))
            ++FPos;
        std::string_view token(FText.data() + start, FPos - start);
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        int32_t value = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec != std::errc() || end != token.data() + token.size() || token.empty())
            throw EInOutError(Format("Неверный формат числа в файле палитры %s", FFileName.c_str()));
        return value;
    }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }

    std::string FText;
    std::string FFileName;
    size_t FPos = 0;
};
} // namespace

PaletteHandle ProgramPalette()
{
    return gProgramPalette;
}

void SetProgramPalette(PaletteHandle palette)
{
    gProgramPalette = std::move(palette);
    // Canvases without a palette of their own resolve palette-index colours
    // (those PaletteColor hands out) through the program palette.
    SetProgramPaletteSource([] { return gProgramPalette; });
}

uint8_t PaletteMode()
{
    return gPaletteMode;
}

void SetPaletteMode(uint8_t mode)
{
    gPaletteMode = mode;
}

uint32_t PaletteColor(uint32_t color)
{
    if (!gPaletteMode)
        return color;
    return PaletteColorOf(gProgramPalette.get(), color);
}

uint32_t PaletteColorOf(const ColorPalette* palette, uint32_t color)
{
    if (!palette)
        return color;
    // Palette-index and system colours are compared by the colour they show.
    uint32_t rgb = ResolveColorRgb(color, palette);
    return COLOR_KIND_PALETTE_INDEX | uint32_t(palette->NearestIndex(rgb));
}

PaletteHandle LoadPaletteFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw EInOutError(Format("Не удаётся открыть файл палитры %s", fileName.c_str()));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw EInOutError(Format("Ошибка чтения файла палитры %s", fileName.c_str()));

    // Entry 255 is never read: the file gives at most 255 entries.
    constexpr int MAX_ENTRIES = 255;
    auto palette = std::make_shared<ColorPalette>();
    NumberReader reader(std::move(text), fileName);
    for (int i = 0; i < MAX_ENTRIES && !reader.AtEnd(); ++i) {
        // Each part is kept as its low byte, as the entry's byte fields take it.
        uint32_t red = uint32_t(reader.Next()) & 0xFF;
        uint32_t green = uint32_t(reader.Next()) & 0xFF;
        uint32_t blue = uint32_t(reader.Next()) & 0xFF;
        palette->SetEntry(i, red | (green << 8) | (blue << 16));
    }
    return palette;
}
