/*
 * Keeps one process-wide list of picture loaders and picks one by a file's extension. Registering,
 * removing and finding all pass the extension through Key, so the stored and the sought form
 * agree. LoadPicture hands the file name to the loader found.
 */
#include "mapmodel/raster/PictureLoaders.h"

#include "platform/core/CodePage.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<PictureLoader>& Loaders()
{
    static std::vector<PictureLoader> loaders;
    return loaders;
}

std::string Key(const std::string& extension)
{
    // One leading dot is dropped: ".tif" and "tif" both become "TIF".
    std::string key = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
    return AnsiUpperCase(key);
}

}  // namespace

void RegisterPictureLoader(const std::string& extension, const std::string& description, PictureLoadFunction load)
{
    UnregisterPictureLoader(extension);
    Loaders().push_back(PictureLoader{Key(extension), description, std::move(load)});
}

void UnregisterPictureLoader(const std::string& extension)
{
    std::string key = Key(extension);
    auto& loaders = Loaders();
    loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [&](const PictureLoader& l) { return l.Extension == key; }),
                  loaders.end());
}

// The pointer leads into the vector, so a later registration or removal can leave it dangling.
const PictureLoader* FindPictureLoader(const std::string& extension)
{
    std::string key = Key(extension);
    for (const PictureLoader& l : Loaders())
        if (l.Extension == key)
            return &l;
    return nullptr;
}

QImage LoadPicture(const std::string& fileName)
{
    const PictureLoader* loader = FindPictureLoader(ExtensionPart(fileName));
    if (!loader)
        return QImage();
    return loader->Load(fileName);
}
