#pragma once
// The picture formats this program reads, entered in the picture-loader
// registry: "JPG" and "JPEG" (libjpeg), "TIF" and "TIFF" (TTIFFBitMap),
// "BMP" (Qt's reader, as embedded bitmaps are read). Metafiles are not
// pictures of the registry: nothing here can turn them into pixels.
//
#include "platform/files/FileStream.h"

#include <memory>
#include <string>

// Registering again replaces the entries with the same ones.
void RegisterPictureFormats();
// Registers on the first call only; the picture layer calls it before it
// loads, so a layer made outside the map file's item factory still finds
// its loaders.
void EnsurePictureFormats();

// The picture file opened for reading, or null when it cannot be opened: a
// missing picture is no error for the readers, only an empty picture.
std::unique_ptr<FileStream> OpenPictureFile(const std::string& fileName);
