#pragma once
// Picture loaders by file extension: every place that opens a picture by
// file name asks here. Extensions are kept upper-case without the dot
// ("TIF"); a loader returns the picture, or a null image when it has none.

#include <QImage>

#include <functional>
#include <string>

using PictureLoadFunction = std::function<QImage(const std::string& fileName)>;

struct PictureLoader {
    std::string Extension;
    std::string Description;
    PictureLoadFunction Load;
};

// A second registration for an extension replaces the first.
void RegisterPictureLoader(const std::string& extension, const std::string& description, PictureLoadFunction load);
void UnregisterPictureLoader(const std::string& extension);
// Null when no loader serves the extension (given with or without the dot,
// in any case).
const PictureLoader* FindPictureLoader(const std::string& extension);
// Loads through the loader of the file's extension; a null image when none.
QImage LoadPicture(const std::string& fileName);
