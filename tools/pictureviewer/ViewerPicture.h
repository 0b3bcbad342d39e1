#pragma once
// Reading a picture file for the viewer: the kind by the extension, the
// pixels through the picture-loader registry, metafiles by their size only.

#include <QImage>
#include <QSize>

#include <string>

struct ViewerPicture {
    enum class Kind { Bitmap, Image, Metafile };
    Kind PictureKind = Kind::Image;
    // Empty for a metafile.
    QImage Pixels;
    QSize Size;
};

// The program's picture loaders plus "ICO" through Qt's icon reader; GIF is
// left out on purpose. Registers once.
void EnsureViewerPictureFormats();

// BMP and TIFF are bitmaps (copied from their visible part), JPEG and icons
// images drawn at their own size, WMF and EMF metafiles (a framed
// placeholder of their size). An extension no loader knows raises
// EInvalidGraphic; a file that gives no picture raises EReadError.
ViewerPicture ReadViewerPicture(const std::string& fileName);
