#pragma once
// A bitmap that can be embedded in a persisted record: a signed 32-bit size,
// then a complete BMP file image of that many bytes (size 0: no picture).

#include "platform/core/TObject.h"

#include <QImage>

class Stream;

class TBmp : public TObject {
public:
    bool Empty() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& image) { FImage = image; }

    // EReadError when the size is negative or larger than what the stream
    // holds (checked before anything is allocated), or when the bytes are no
    // BMP image; the bitmap is then left as it was.
    void LoadData(Stream& stream);
    void SaveData(Stream& stream) const;

private:
    QImage FImage;
};
