/*
 * Packs values into a fixed-size block and unpacks them in the same order, each side moving a
 * position that its length checks keep within the block.
 */
#include "platform/files/FixedBlock.h"

#include "platform/files/Stream.h"

#include <algorithm>

void FixedBlockWriter::PutBytes(const void* source, size_t n)
{
    // Checked before copying, so a throw leaves block and position unchanged.
    if (n > Left())
        throw EBlockOverflow("Запись длиннее объявленного размера: " + std::to_string(FPos + n) + " > " +
                             std::to_string(FBlock.size()));
    if (n)
        std::memcpy(FBlock.data() + FPos, source, n);
    FPos += n;
}

void FixedBlockWriter::PutShortString(std::string_view text, int capacity, CodePage cp)
{
    std::string bytes = EncodeFieldText(text, size_t(std::min(capacity, 255)), cp);
    // The field always takes capacity + 1 bytes: "abc" with capacity 10 gives 3, the text and
    // seven zeros.
    std::vector<uint8_t> rec(size_t(capacity) + 1, 0);
    rec[0] = uint8_t(bytes.size());
    std::memcpy(rec.data() + 1, bytes.data(), bytes.size());
    PutBytes(rec.data(), rec.size());
}

bool FixedBlockReader::TakeBytes(void* dest, size_t n)
{
    if (n > Left())
        return false;
    if (n)
        std::memcpy(dest, FData + FPos, n);
    FPos += n;
    return true;
}

bool FixedBlockReader::TakeShortString(std::string& text, int capacity, CodePage cp)
{
    if (size_t(capacity) + 1 > Left())
        return false;
    // A stored length of 200 with capacity 10 reads 10 bytes.
    size_t len = std::min<size_t>(FData[FPos], size_t(capacity));
    text = BytesToUtf8(std::string_view(reinterpret_cast<const char*>(FData + FPos + 1), len), cp);
    FPos += size_t(capacity) + 1;
    return true;
}
