#pragma once
// JPEG pictures, decoded by libjpeg with its default settings (the same
// pixels the library's own command-line decoder gives). Grey pictures become
// QImage::Format_Grayscale8, all others Format_RGB888; CMYK and YCCK
// pictures are turned into RGB (Adobe's inverted CMYK where the file says
// so).

#include "platform/core/TObject.h"
#include "platform/files/Stream.h"

#include <QImage>

#include <string>

class JpegPicture : public TObject {
public:
    // An unopenable file leaves an empty picture and raises nothing, as the
    // TIFF reader does. Bytes that are no readable JPEG raise EReadError and
    // leave the picture empty.
    void LoadFromFile(const std::string& fileName);
    // Decodes everything from the stream's position to its end.
    void LoadFromStream(Stream& stream);

    const QImage& Image() const { return FImage; }

    // The loaders for "JPG" and "JPEG" in the picture-loader registry.
    static void Register();
    static void Unregister();

private:
    QImage FImage;
};
