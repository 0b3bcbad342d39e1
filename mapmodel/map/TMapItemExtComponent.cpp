/*
 * Stores one named value as its name, a type byte and the single field that the type selects.
 * Loading fills that field alone and leaves the other value fields as they were, so Type must be
 * looked at before a value is used. Texts are converted to and from the ANSI code page, while
 * blocks stay raw.
 */
#include "mapmodel/map/TMapItemExtComponent.h"

#include "mapmodel/map/EMap.h"
#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <limits>

namespace {

// int32 length, then when it is above 0 the characters and a zero byte.
std::string ReadZeroText(Stream& stream, const char* what)
{
    int32_t n = stream.ReadI32();
    // A negative length counts as empty text. No zero byte is read here, because WriteZeroText
    // writes none for an empty string.
    if (n <= 0)
        return {};
    // The sum is made in 64 bits so that the largest int32 length cannot overflow; a length of 5
    // needs 6 bytes left.
    if (int64_t(n) + 1 > stream.Remaining())
        ThrowDamagedMap(stream, std::string(what) + ": длина " + std::to_string(n) + " больше оставшихся данных");
    std::string bytes = stream.ReadBytes(size_t(n) + 1);
    // The terminator is read to move the stream past it, then dropped without looking at its
    // value.
    bytes.pop_back();
    return BytesToUtf8(bytes, CodePage::Ansi);
}

void WriteZeroText(Stream& stream, const std::string& text)
{
    // The stored length counts code-page bytes, not UTF-8 bytes, so the conversion has to come
    // first.
    std::string bytes = Utf8ToBytes(text, CodePage::Ansi);
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max() - 1))
        throw ERangeError("Слишком длинный текст компонента");
    stream.WriteI32(int32_t(bytes.size()));
    if (!bytes.empty()) {
        stream.WriteBytes(bytes);
        stream.WriteU8(0);
    }
}

} // namespace

void TMapItemExtComponent::SaveToStream(Stream& stream)
{
    WriteZeroText(stream, Name);
    stream.WriteU8(Type);
    switch (Type) {
    case EXT_INT:
        stream.WriteI32(IntValue);
        break;
    case EXT_DOUBLE:
    case EXT_DATETIME:
        stream.WriteDouble(DoubleValue);
        break;
    case EXT_BOOL:
        stream.WriteU8(BoolValue ? 1 : 0);
        break;
    case EXT_TEXT:
        WriteZeroText(stream, TextValue);
        break;
    case EXT_BLOCK:
        stream.WriteI32(int32_t(Block.size()));
        stream.WriteBytes(Block);
        break;
    default:
        break;
    }
}

void TMapItemExtComponent::LoadFromStream(Stream& stream)
{
    Name = ReadZeroText(stream, "имя компонента");
    Type = stream.ReadU8();
    switch (Type) {
    case EXT_INT:
        IntValue = stream.ReadI32();
        break;
    case EXT_DOUBLE:
    case EXT_DATETIME:
        DoubleValue = stream.ReadDouble();
        break;
    case EXT_BOOL:
        BoolValue = stream.ReadU8() != 0;
        break;
    case EXT_TEXT:
        TextValue = ReadZeroText(stream, "текст компонента");
        break;
    case EXT_BLOCK: {
        int32_t size = stream.ReadI32();
        // A negative size must be refused before the cast to size_t, which would turn it into a
        // huge one.
        if (size < 0 || int64_t(size) > stream.Remaining())
            ThrowDamagedMap(stream, "размер блока компонента " + std::to_string(size) + " больше оставшихся данных");
        Block = stream.ReadBytes(size_t(size));
        break;
    }
    // Nothing follows an unknown type byte on saving either, so both sides stay in step.
    default:
        break;
    }
}
