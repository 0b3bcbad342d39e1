/*
 * Moves a picture between memory and a stream as a size followed by a BMP image, with size 0
 * standing for no picture.
 */
#include "foundation/persistence/TBmp.h"

#include "platform/files/BmpFile.h"
#include "platform/files/Stream.h"

#include <QBuffer>
#include <QByteArray>

void TBmp::LoadData(Stream& stream)
{
    int32_t size = stream.ReadI32();
    if (size == 0) {
        FImage = QImage();
        return;
    }
    stream.Require(size);
    std::string bytes = stream.ReadBytes(size_t(size));
    // A header claiming more pixels than its bytes hold would have Qt's
    // reader fill them all.
    QImage image;
    // The header test must come first, since loadFromData would already act on the declared
    // dimensions.
    if (BmpDeclaresMorePixelsThanItHolds(bytes.data(), bytes.size()) ||
        !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"))
        throw EReadError("Неверный формат точечного рисунка" +
                         (stream.Name().empty() ? std::string() : " в " + stream.Name()));
    // The member is replaced only after decoding succeeds, so a failed load keeps the previous
    // picture.
    FImage = std::move(image);
}

void TBmp::SaveData(Stream& stream) const
{
    if (FImage.isNull()) {
        stream.WriteI32(0);
        return;
    }
    // Encoded in memory first because the size precedes the data in the stream.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!FImage.save(&buffer, "BMP") || data.size() > INT32_MAX)
        throw EWriteError(stream.Name());
    stream.WriteI32(int32_t(data.size()));
    stream.WriteBuffer(data.constData(), size_t(data.size()));
}
