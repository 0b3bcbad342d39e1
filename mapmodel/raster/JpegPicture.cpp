#include "mapmodel/raster/JpegPicture.h"

#include "mapmodel/raster/PictureFormats.h"
#include "mapmodel/raster/PictureLoaders.h"
#include "platform/core/Exception.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Its frames are C and cannot be unwound by a C++ exception, so the error
// jumps back to the setjmp of the step that called the library, and the C++
// side raises from there. The functions holding a setjmp keep no objects
// with destructors.
struct JpegErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings (a file cut short, extra bytes) are not fatal: what could be
// decoded is shown, the rest is filled by the library.
void OnJpegMessage(j_common_ptr, int) {}

struct Decompressor {
    jpeg_decompress_struct Info{};
    JpegErrorManager Error{};
    bool Created = false;

    Decompressor()
    {
        Info.err = jpeg_std_error(&Error.Base);
        Error.Base.error_exit = OnJpegError;
        Error.Base.emit_message = OnJpegMessage;
    }
    ~Decompressor()
    {
        if (Created)
            jpeg_destroy_decompress(&Info);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Working memory of the library (coefficient buffers of progressive files
// are the largest part): enough for the largest picture accepted below.
constexpr long MAX_DECODER_MEMORY = 1L << 30;
// Larger pictures could take minutes and gigabytes to decode.
constexpr uint64_t MAX_PICTURE_PIXELS = uint64_t(1) << 28;
// The library fills whatever a file cut short lacks, so a header of a few
// hundred bytes could make it decode a picture of any size. Huffman coding
// spends at least one bit on every 8 × 8 block of a component, and a block
// of a component sampled four times coarser than the finest both ways
// covers 32 × 32 pixels: no file holds more than 8192 pixels per byte.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 8192;

bool ReadHeader(Decompressor& d, const unsigned char* data, unsigned long size)
{
    if (setjmp(d.Error.Jump))
        return false;
    jpeg_create_decompress(&d.Info);
    d.Created = true;
    d.Info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    jpeg_mem_src(&d.Info, data, size);
    jpeg_read_header(&d.Info, TRUE);
    return true;
}

bool StartDecompress(Decompressor& d)
{
    if (setjmp(d.Error.Jump))
        return false;
    jpeg_start_decompress(&d.Info);
    return true;
}

void CmykRowToRgb(const JSAMPLE* cmyk, uchar* rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        // Adobe writes the ink amounts inverted: 255 means no ink.
        unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        rgb[0] = static_cast<uchar>(c * k / 255);
        rgb[1] = static_cast<uchar>(m * k / 255);
        rgb[2] = static_cast<uchar>(y * k / 255);
    }
}

// `cmykRow` is a row buffer for CMYK output, null otherwise.
bool ReadRows(Decompressor& d, uchar* pixels, qsizetype stride, JSAMPLE* cmykRow)
{
    if (setjmp(d.Error.Jump))
        return false;
    const bool inverted = d.Info.saw_Adobe_marker != 0;
    while (d.Info.output_scanline < d.Info.output_height) {
        uchar* target = pixels + static_cast<qsizetype>(d.Info.output_scanline) * stride;
        JSAMPROW row = cmykRow ? cmykRow : target;
        if (jpeg_read_scanlines(&d.Info, &row, 1) != 1) {
            std::snprintf(d.Error.Message, sizeof d.Error.Message, "no more rows");
            return false;
        }
        if (cmykRow)
            CmykRowToRgb(cmykRow, target, d.Info.output_width, inverted);
    }
    jpeg_finish_decompress(&d.Info);
    return true;
}

[[noreturn]] void Fail(const Decompressor& d)
{
    throw EReadError(std::string("Файл JPEG повреждён или не поддерживается: ") + d.Error.Message);
}

} // namespace

void JpegPicture::LoadFromFile(const std::string& fileName)
{
    FImage = QImage();
    if (std::unique_ptr<FileStream> file = OpenPictureFile(fileName))
        LoadFromStream(*file);
}

void JpegPicture::LoadFromStream(Stream& stream)
{
    FImage = QImage();
    const int64_t size = stream.Remaining();
    stream.Require(size);
    const std::string bytes = stream.ReadBytes(static_cast<size_t>(size));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());

    Decompressor d;
    if (!ReadHeader(d, data, static_cast<unsigned long>(bytes.size())))
        Fail(d);
    const bool grey = d.Info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
    d.Info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    const uint64_t width = d.Info.image_width;
    const uint64_t height = d.Info.image_height;
    const std::string dimensions = std::to_string(width) + "×" + std::to_string(height);
    if (width == 0 || height == 0 || width * height > MAX_PICTURE_PIXELS)
        throw EReadError("Файл JPEG повреждён: размер изображения " + dimensions + " не поддерживается");
    if (width * height > MAX_PIXELS_PER_BYTE * bytes.size())
        throw EReadError("Файл JPEG повреждён: размер изображения " + dimensions + " не согласуется с файлом");
    if (!StartDecompress(d))
        Fail(d);

    QImage image(static_cast<int>(d.Info.output_width), static_cast<int>(d.Info.output_height),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        throw EReadError("Недостаточно памяти для изображения JPEG");
    std::unique_ptr<JSAMPLE[]> cmykRow;
    if (cmyk)
        cmykRow = std::make_unique<JSAMPLE[]>(static_cast<size_t>(d.Info.output_width) * 4);
    // Not scanLine(): bits() detaches once, then rows are written in place.
    if (!ReadRows(d, image.bits(), image.bytesPerLine(), cmykRow.get()))
        Fail(d);
    FImage = std::move(image);
}

void JpegPicture::Register()
{
    PictureLoadFunction load = [](const std::string& fileName) {
        JpegPicture picture;
        picture.LoadFromFile(fileName);
        return picture.Image();
    };
    RegisterPictureLoader("JPG", "JPEG Image File", load);
    RegisterPictureLoader("JPEG", "JPEG Image File", load);
}

void JpegPicture::Unregister()
{
    UnregisterPictureLoader("JPG");
    UnregisterPictureLoader("JPEG");
}
