/*
 * Keeps the state that style drawing shares across the program, and the helpers for short texts
 * and reference chains. The registry, current file, palette and point buffer are function-local
 * statics, built on first use. The two reference counters link nested guards: each guard reads
 * them when made and lowers the depth when destroyed, so guards must end in reverse order, as
 * local variables do.
 */
#include "foundation/styles/StyleLibrary.h"

#include "foundation/drawing/Palette.h"
#include "foundation/styles/TStyleFiles.h"

#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <cstring>

namespace {
std::shared_ptr<TStyleFile>& CurrentFileRef()
{
    static std::shared_ptr<TStyleFile> file;
    return file;
}

PaletteHandle& StylePaletteRef()
{
    static PaletteHandle palette;
    return palette;
}

int previewMargin = 10;
int referenceDepth = 0;
int referenceSteps = 0;
} // namespace

TStyleFiles& StyleFiles()
{
    static TStyleFiles files;
    return files;
}

std::shared_ptr<TStyleFile> CurrentStyleFile()
{
    return CurrentFileRef();
}

void SetCurrentStyleFile(std::shared_ptr<TStyleFile> file)
{
    CurrentFileRef() = std::move(file);
}

PaletteHandle StylePalette()
{
    return StylePaletteRef();
}

void SetStylePalette(PaletteHandle palette)
{
    StylePaletteRef() = std::move(palette);
}

uint32_t StylePaletteColor(const PaletteHandle& palette, uint32_t color)
{
    if (PaletteMode() == 0)
        return color;
    return PaletteColorOf(palette.get(), color);
}

int PreviewMargin()
{
    return previewMargin;
}

void SetPreviewMargin(int pixels)
{
    previewMargin = pixels;
}

void StyleDrawPoints::Reserve(int n)
{
    if (n <= Capacity())
        return;
    // Doubling keeps the cost of a run of growing lines linear.
    FPoints.resize(std::max(size_t(n), FPoints.size() * 2));
}

void StyleDrawPoints::SetCount(int n)
{
    // Room must be reserved before writing through Data(); a count beyond the capacity is cut, not
    // grown, and a negative one becomes 0.
    FCount = std::clamp(n, 0, Capacity());
}

StyleDrawPoints& StyleDrawBuffer()
{
    static StyleDrawPoints buffer;
    return buffer;
}

std::string ShortTextBytes(std::string_view text, int capacity)
{
    std::string bytes = EncodeFieldText(text, size_t(capacity));
    // The field has its full size whatever the text: "Arial" with capacity 48 gives 49 bytes, the
    // length 5, five characters and 43 zeros. The single length byte limits the capacity to 255.
    std::string field(size_t(capacity) + 1, '\0');
    field[0] = char(uint8_t(bytes.size()));
    std::memcpy(field.data() + 1, bytes.data(), bytes.size());
    return field;
}

std::string ShortTextFromBytes(const uint8_t* bytes, int capacity)
{
    // The caller must supply capacity + 1 bytes. A stored length of 200 with capacity 20 reads 20.
    size_t length = std::min<size_t>(bytes[0], size_t(capacity));
    return BytesToUtf8(std::string_view(reinterpret_cast<const char*>(bytes + 1), length));
}

StyleReferenceGuard::StyleReferenceGuard()
{
    // Depth 0 means an outermost resolution begins, so the step budget starts afresh.
    if (referenceDepth == 0)
        referenceSteps = 0;
    // Depths 0 to 7 enter and the ninth nested guard is refused. Depth alone would not bound the
    // work: four references in each style could reach 65536 draws at the eighth level.
    FEntered = referenceDepth < MAX_DEPTH && referenceSteps < MAX_STEPS;
    // Raised for a refused guard too, because the destructor lowers it in either case.
    ++referenceDepth;
    if (FEntered)
        ++referenceSteps;
}

StyleReferenceGuard::~StyleReferenceGuard()
{
    --referenceDepth;
}
