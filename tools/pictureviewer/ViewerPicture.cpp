/*
 * Turns a picture file into a ViewerPicture. The extension picks the way: metafiles are opened
 * just for their size, other kinds go through the loader registry. Both ways raise an exception
 * when nothing could be read, so a returned picture has been loaded.
 */
#include "tools/pictureviewer/ViewerPicture.h"

#include "mapmodel/raster/MetafilePicture.h"
#include "mapmodel/raster/PictureFormats.h"
#include "mapmodel/raster/PictureLoaders.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/files/Path.h"

#include <QImageReader>

void EnsureViewerPictureFormats()
{
    // The initialiser of a local static runs once, so later calls register nothing again.
    static const bool registered = [] {
        EnsurePictureFormats();
        RegisterPictureLoader("ICO", "Icons", [](const std::string& fileName) {
            QImageReader reader(QString::fromStdString(fileName), "ico");
            return reader.read();
        });
        return true;
    }();
    (void)registered;
}

ViewerPicture ReadViewerPicture(const std::string& fileName)
{
    // Has to come before the loader lookup below, which would not find ICO otherwise.
    EnsureViewerPictureFormats();
    const std::string extension = ExtensionPart(fileName);
    const std::string upper = AnsiUpperCase(extension);
    ViewerPicture picture;
    if (upper == ".WMF" || upper == ".EMF") {
        MetafilePicture metafile;
        metafile.LoadFromFile(fileName);
        if (metafile.Empty())
            throw EReadError("Не удается прочитать изображение " + fileName);
        picture.PictureKind = ViewerPicture::Kind::Metafile;
        // Pixels stays null here, so code that takes a metafile must rely on Size.
        picture.Size = QSize(metafile.Width(), metafile.Height());
        return picture;
    }
    const PictureLoader* loader = FindPictureLoader(extension);
    if (!loader)
        throw EInvalidGraphic(extension);
    picture.Pixels = loader->Load(fileName);
    if (picture.Pixels.isNull())
        throw EReadError("Не удается прочитать изображение " + fileName);
    picture.Size = picture.Pixels.size();
    picture.PictureKind = upper == ".BMP" || upper == ".TIF" || upper == ".TIFF" ? ViewerPicture::Kind::Bitmap
                                                                                  : ViewerPicture::Kind::Image;
    return picture;
}
