/*
 * Connects the program's picture readers to the registry that finds a loader by file extension.
 * JpegPicture and TTIFFBitMap enter their own loaders first; then the TIFF loader gets its second
 * name and the BMP loader defined here is added. Reading a BMP starts at OpenPictureFile, whose
 * null for a file that cannot be opened becomes a null image.
 */
#include "mapmodel/raster/PictureFormats.h"

#include "mapmodel/raster/JpegPicture.h"
#include "mapmodel/raster/PictureLoaders.h"
#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/core/Exception.h"
#include "platform/files/BmpFile.h"
#include "platform/files/FileStream.h"

#include <QImage>

#include <cstdint>

namespace {

QImage LoadBmpFile(const std::string& fileName)
{
    std::unique_ptr<FileStream> file = OpenPictureFile(fileName);
    const int64_t size = file ? file->Remaining() : 0;
    // Qt takes the length as an int, so a file above 2147483647 bytes ends as a null image, like a
    // missing or empty one.
    if (size <= 0 || size > INT32_MAX)
        return QImage();
    file->Require(size);
    const std::string bytes = file->ReadBytes(static_cast<size_t>(size));
    // A header claiming more pixels than the file holds would have Qt's
    // reader fill them all; bytes that are no BMP give no picture.
    if (BmpDeclaresMorePixelsThanItHolds(bytes.data(), bytes.size()))
        throw EReadError("Файл BMP повреждён: размер изображения не согласуется с файлом " + fileName);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
    return image;
}

} // namespace

void RegisterPictureFormats()
{
    JpegPicture::Register();
    TTIFFBitMap::Register();
    // Copied first: registering moves the registry's entries.
    if (const PictureLoader* tif = FindPictureLoader("TIF")) {
        PictureLoader same = *tif;
        RegisterPictureLoader("TIFF", same.Description, same.Load);
    }
    RegisterPictureLoader("BMP", "Bitmaps", LoadBmpFile);
}

void EnsurePictureFormats()
{
    // The initialiser of a local static runs once, even when several threads arrive together.
    static const bool registered = [] {
        RegisterPictureFormats();
        return true;
    }();
    (void)registered;
}

std::unique_ptr<FileStream> OpenPictureFile(const std::string& fileName)
{
    try {
        return std::make_unique<FileStream>(fileName, FileMode::OpenRead);
    } catch (const EFOpenError&) {
        return nullptr;
    }
}
