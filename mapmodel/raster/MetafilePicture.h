#pragma once
// Windows and enhanced metafiles (WMF with the placeable header, EMF). This
// program cannot play their drawing records; it reads only the picture's
// size in screen pixels (96 per inch), so that a picture layer can place the
// picture by its link points and show a framed placeholder where it lies.

#include "platform/core/TObject.h"
#include "platform/files/Stream.h"

#include <string>

class MetafilePicture : public TObject {
public:
    // An unopenable file leaves an empty picture and raises nothing. Bytes
    // that are no metafile with a size (a WMF without the placeable header
    // has none) raise EReadError and leave the picture empty.
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(Stream& stream);

    bool Empty() const { return FWidth == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    int FWidth = 0;
    int FHeight = 0;
};
