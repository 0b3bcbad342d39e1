/*
 * Reads a font record as one block, keeping both the bytes and the decoded value so that writing
 * can choose between them.
 */
#include "mapmodel/layers/StoredFontDesc.h"

#include "mapmodel/map/EMap.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Stream.h"

void StoredFontDesc::Read(Stream& stream)
{
    std::string raw = stream.ReadBytes(TFontDesc::STORED_SIZE);
    int nameLength = uint8_t(raw[0]);
    if (nameLength > TFontDesc::NAME_CAPACITY)
        ThrowDamagedMap(stream, "длина имени шрифта " + std::to_string(nameLength) + " больше допустимой " +
                                    std::to_string(TFontDesc::NAME_CAPACITY));
    MemoryStream bytes(raw);
    Font = TFontDesc::ReadFrom(bytes);
    FAsRead = Font;
    FRaw = std::move(raw);
}

void StoredFontDesc::Write(Stream& stream) const
{
    // FRaw stays empty until a Read succeeds, so a font that was never read is encoded from Font.
    if (!FRaw.empty() && Font == FAsRead)
        stream.WriteBytes(FRaw);
    else
        Font.WriteTo(stream);
}
