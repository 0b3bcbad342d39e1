/*
 * Reads and writes texts in fixed-width fields with a leading length byte, reusing the bytes as
 * read while the text is unchanged.
 */
#include "mapmodel/tables/SetFileText.h"

#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <algorithm>

std::string ReadKeptText(Stream& stream, int capacity, std::string& raw)
{
    raw = stream.ReadBytes(size_t(capacity) + 1);
    // With capacity 251, a length byte of 255 is taken as 251.
    size_t length = std::min<size_t>(uint8_t(raw[0]), size_t(capacity));
    return BytesToUtf8(std::string_view(raw).substr(1, length), CodePage::Ansi);
}

void WriteKeptText(Stream& stream, const std::string& text, int capacity, const std::string& raw)
{
    std::string encoded = EncodeFieldText(text, size_t(capacity), CodePage::Ansi);
    // Bytes after the text are not compared; an empty raw fails the size test, so the text is
    // written afresh.
    if (raw.size() == size_t(capacity) + 1 && uint8_t(raw[0]) == encoded.size() &&
        raw.compare(1, encoded.size(), encoded) == 0) {
        stream.WriteBytes(raw);
        return;
    }
    stream.WriteShortString(text, capacity, CodePage::Ansi);
}

std::string CutKeptText(const std::string& text, int capacity)
{
    return BytesToUtf8(EncodeFieldText(text, size_t(capacity), CodePage::Ansi), CodePage::Ansi);
}
