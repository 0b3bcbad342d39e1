/*
 * Keeps the field as one buffer, length byte first, and moves it whole between memory and the
 * stream. SetText encodes and hands the bytes to SetPayload; Text decodes the used part. The two
 * free functions handle the form that stores just the used bytes.
 */
#include "mapmodel/map/FixedTextField.h"

#include "mapmodel/map/EMap.h"
#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <algorithm>

FixedTextField::FixedTextField(int capacity) : FCapacity(capacity), FWhole(size_t(capacity) + 1, '\0') {}

std::string FixedTextField::Text() const
{
    return BytesToUtf8(Payload(), CodePage::Ansi);
}

void FixedTextField::SetText(std::string_view text)
{
    SetPayload(EncodeFieldText(text, size_t(FCapacity), CodePage::Ansi));
}

void FixedTextField::SetPayload(std::string_view bytes)
{
    size_t n = std::min(bytes.size(), size_t(FCapacity));
    std::fill(FWhole.begin(), FWhole.end(), '\0');
    // The length has one byte, so the capacity must not exceed 255: a count of 256 would be stored
    // as 0.
    FWhole[0] = char(uint8_t(n));
    std::copy_n(bytes.begin(), n, FWhole.begin() + 1);
}

void FixedTextField::Read(Stream& stream)
{
    std::string whole = stream.ReadBytes(FWhole.size());
    // Through uint8_t, because where char is signed a length of 200 would read as -56 and pass the
    // check.
    int length = uint8_t(whole[0]);
    if (length > FCapacity)
        ThrowDamagedMap(stream, "длина текста " + std::to_string(length) + " больше допустимой " +
                                    std::to_string(FCapacity));
    // Replaced after the check, so a refused field keeps its old value.
    FWhole = std::move(whole);
}

void FixedTextField::Write(Stream& stream) const
{
    stream.WriteBytes(FWhole);
}

std::string ReadVarText(Stream& stream, int capacity)
{
    int length = stream.ReadU8();
    if (length > capacity)
        ThrowDamagedMap(stream, "длина текста " + std::to_string(length) + " больше допустимой " +
                                    std::to_string(capacity));
    return BytesToUtf8(stream.ReadBytes(size_t(length)), CodePage::Ansi);
}

void WriteVarText(Stream& stream, std::string_view text, int capacity)
{
    std::string bytes = EncodeFieldText(text, size_t(capacity), CodePage::Ansi);
    stream.WriteU8(uint8_t(bytes.size()));
    stream.WriteBytes(bytes);
}
