#pragma once
// TIFF pictures (revision 6.0, a practical subset): the first image of a
// little-endian file, in strips, uncompressed or LZW with the horizontal
// predictor, 1-, 4-, 8-, 24- and 32-bit pixels. The picture lives in a QImage:
// 1-bit pictures as Format_Mono, 4- and 8-bit ones as Format_Indexed8 with a
// colour table of 16 or 256 entries, everything else as Format_RGB888.

#include "platform/core/TObject.h"
#include "platform/files/Stream.h"

#include <QImage>

#include <string>

class TTIFFBitMap : public TObject {
public:
    TTIFFBitMap();

    // Raises nothing: an unopenable file beeps and leaves an empty picture;
    // a file that is not a readable TIFF leaves an empty picture and shows
    // "Picture reading failed!", as do rows that could not be decoded (those
    // leave the picture partly set).
    void LoadFromFile(const std::string& fileName);
    // Offsets in the file count from position 0 of the stream. A file that
    // is not a readable TIFF raises EReadError; missing rows show the message.
    void LoadFromStream(Stream& stream);
    // The whole file is replaced only after it was written completely. Raises
    // nothing: a failed write shows "Picture Write Failed", leaves the old file
    // as it was and answers false.
    bool SaveToFile(const std::string& fileName);
    // Offsets in the file count from the stream's position at the call.
    void SaveToStream(Stream& stream);
    // A picture stored inside another stream: a 32-bit length, then a
    // complete TIFF file of that many bytes.
    void ReadData(Stream& stream);
    void WriteData(Stream& stream);

    // True after an LZW file was read; saving compresses exactly when true.
    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool value) { FCompressed = value; }

    // 1, 4, 8 or 24.
    int PixelBits() const { return FPixelBits; }
    const QImage& Image() const { return FImage; }
    // Takes the picture; pixelBits 4 marks an indexed image of up to 16
    // colours, 0 derives the depth from the image's format.
    void SetImage(const QImage& image, int pixelBits = 0);

    // The loader for "TIF" in the picture-loader registry.
    static void Register();
    static void Unregister();

private:
    QImage FImage;
    int FPixelBits = 24;
    bool FCompressed = false;
};
