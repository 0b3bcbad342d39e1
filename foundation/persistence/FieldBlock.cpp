/*
 * Packs fields into a zero-filled byte block of fixed size, or takes them out again in the order
 * they were put in. BeginPack or BeginUnpack chooses the phase, the Put or Get calls advance
 * through the block, and End hands out the bytes and leaves the object idle.
 */
#include "foundation/persistence/FieldBlock.h"

#include "platform/core/CodePage.h"

#include <cstring>
#include <utility>

void FieldBlock::BeginPack(size_t size)
{
    FWriter.reset();
    FBlock.assign(size, 0);
    FWriter.emplace(FBlock);
    FUnpacking = false;
    FReadPos = 0;
}

void FieldBlock::BeginUnpack(std::vector<uint8_t> bytes)
{
    FWriter.reset();
    FBlock = std::move(bytes);
    FUnpacking = true;
    FReadPos = 0;
}

std::vector<uint8_t> FieldBlock::End()
{
    FWriter.reset();
    FUnpacking = false;
    FReadPos = 0;
    return std::exchange(FBlock, {});
}

void FieldBlock::PutBytes(const void* source, size_t n)
{
    if (!FWriter)
        throw EBlockOverflow("Запись поля вне упаковки блока");
    FWriter->PutBytes(source, n);
}

void FieldBlock::PutStr(std::string_view s)
{
    std::string bytes = Utf8ToBytes(s);
    // The stored length includes the NUL: "abc" stores 4 and takes 8 bytes, four of them for the
    // length itself.
    int32_t len = int32_t(bytes.size() + 1);
    // Checked as a whole first, so a too small block is not left half written.
    if (!FWriter || FWriter->Left() < bytes.size() + 5)
        throw EBlockOverflow("Строка не помещается в блок полей");
    PutBytes(&len, sizeof len);
    PutBytes(bytes.data(), bytes.size());
    const char nul = 0;
    PutBytes(&nul, 1);
}

size_t FieldBlock::Left() const
{
    if (FWriter)
        return FWriter->Left();
    return FUnpacking ? FBlock.size() - FReadPos : 0;
}

bool FieldBlock::GetBytes(void* dest, size_t n)
{
    // Comparing n with the remainder, not FReadPos + n with the size, keeps a huge n from wrapping
    // around.
    if (!FUnpacking || n > FBlock.size() - FReadPos)
        return true;
    if (n)
        std::memcpy(dest, FBlock.data() + FReadPos, n);
    FReadPos += n;
    return false;
}

bool FieldBlock::GetStr(std::string& s)
{
    int32_t len = 0;
    if (GetBytes(&len, sizeof len))
        return true;
    if (len < 0 || size_t(len) > FBlock.size() - FReadPos)
        return true;
    const char* p = reinterpret_cast<const char*>(FBlock.data() + FReadPos);
    size_t textLen = strnlen(p, size_t(len));
    s = BytesToUtf8(std::string_view(p, textLen));
    // Advances by the stored length, not textLen, so the next field is found even when a NUL ends
    // the text early.
    FReadPos += size_t(len);
    return false;
}
