#include "mapmodel/raster/MetafilePicture.h"

#include "mapmodel/raster/PictureFormats.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr uint32_t PLACEABLE_KEY = 0x9AC6CDD7;
constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMF_SIGNATURE = 0x464D4520; // " EMF"
constexpr int SCREEN_PIXELS_PER_INCH = 96;
constexpr double HUNDREDTHS_MM_PER_INCH = 2540.0;
// A placeholder needs no pixels, but the size still feeds the placement and
// drawing arithmetic: keep it within what the platform's 16-bit picture
// headers can describe at any resolution.
constexpr double MAX_SIDE = 1 << 20;

[[noreturn]] void Refuse(const Stream& stream)
{
    throw EReadError("Неверный формат метафайла" + (stream.Name().empty() ? std::string() : " " + stream.Name()));
}

int Pixels(double length, double unitsPerInch, const Stream& stream)
{
    double pixels = std::nearbyint(length * SCREEN_PIXELS_PER_INCH / unitsPerInch);
    if (!(pixels >= 1 && pixels <= MAX_SIDE))
        Refuse(stream);
    return static_cast<int>(pixels);
}

} // namespace

void MetafilePicture::LoadFromFile(const std::string& fileName)
{
    FWidth = FHeight = 0;
    if (std::unique_ptr<FileStream> file = OpenPictureFile(fileName))
        LoadFromStream(*file);
}

void MetafilePicture::LoadFromStream(Stream& stream)
{
    FWidth = FHeight = 0;
    const int64_t start = stream.Position();
    if (stream.Remaining() < 44)
        Refuse(stream);
    const uint32_t first = stream.ReadU32();
    int width = 0;
    int height = 0;
    if (first == PLACEABLE_KEY) {
        // Key, handle, bounding box (left, top, right, bottom) in metafile
        // units, units per inch.
        stream.ReadU16();
        const int left = stream.ReadI16();
        const int top = stream.ReadI16();
        const int right = stream.ReadI16();
        const int bottom = stream.ReadI16();
        const int inch = stream.ReadU16();
        if (inch == 0)
            Refuse(stream);
        width = Pixels(std::abs(right - left), inch, stream);
        height = Pixels(std::abs(bottom - top), inch, stream);
    } else if (first == EMR_HEADER) {
        // Record size, bounds in device pixels, then the frame in hundredths
        // of a millimetre, which gives the picture's own size.
        stream.SetPosition(start + 24);
        const double left = stream.ReadI32();
        const double top = stream.ReadI32();
        const double right = stream.ReadI32();
        const double bottom = stream.ReadI32();
        if (stream.ReadU32() != EMF_SIGNATURE)
            Refuse(stream);
        width = Pixels(std::abs(right - left), HUNDREDTHS_MM_PER_INCH, stream);
        height = Pixels(std::abs(bottom - top), HUNDREDTHS_MM_PER_INCH, stream);
    } else {
        Refuse(stream);
    }
    FWidth = width;
    FHeight = height;
}
