/*
 * Keeps an owning list of simple styles and moves it between memory and a style file. Loading
 * checks the magic before it drops the old list, then builds each style from its kind and lets it
 * read its own record; saving writes the same sequence through a temporary file. Separately, a
 * kept stream can hold the file while it is edited, and its open mode is nonzero only while that
 * stream exists. Loading and Reset close the kept stream, but Save does not touch it.
 */
#include "foundation/styles/TFileStyle.h"

#include "foundation/styles/EFileStyleLoad.h"
#include "foundation/styles/TLineStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TTextStyle.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/file.h>

namespace {
// The kept stream of an exclusive hold: the descriptor carries a
// non-blocking exclusive lock. flock locks belong to the open file, so a
// second holder in the same process is refused as one in another process
// is; closing the descriptor drops the lock.
class HeldFileStream : public FileStream {
public:
    explicit HeldFileStream(const std::string& fileName) : FileStream(fileName, FileMode::OpenWrite)
    {
        int rc;
        // A signal may interrupt the call, so it is repeated; any other failure ends the loop.
        do
            rc = ::flock(FFd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        // The base destructor closes the descriptor when this throws.
        if (rc != 0) {
            // Copied at once, since building the exception could change errno.
            const int err = errno;
            throw EFOpenError(fileName,
                              err == EWOULDBLOCK ? "файл занят другим редактором стилей" : std::strerror(err));
        }
    }
};

std::unique_ptr<TMapStyle> NewStyle(int16_t kind)
{
    switch (kind) {
    case TMapStyle::KIND_POLYGON: return std::make_unique<TPolygonStyle>();
    case TMapStyle::KIND_LINE: return std::make_unique<TLineStyle>();
    case TMapStyle::KIND_TEXT: return std::make_unique<TTextStyle>();
    default: return nullptr;
    }
}
} // namespace

TMapStyle* TFileStyle::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    return FItems[size_t(index)].get();
}

int TFileStyle::IndexOf(const TMapStyle* style) const
{
    // Compares addresses, so an equal style held elsewhere is not found.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == style)
            return int(i);
    return -1;
}

int TFileStyle::Add(std::unique_ptr<TMapStyle> style)
{
    FItems.push_back(std::move(style));
    return Count() - 1;
}

void TFileStyle::Insert(int index, std::unique_ptr<TMapStyle> style)
{
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    FItems.insert(FItems.begin() + index, std::move(style));
}

std::unique_ptr<TMapStyle> TFileStyle::Remove(const TMapStyle* style)
{
    int index = IndexOf(style);
    if (index < 0)
        return nullptr;
    // Ownership is moved out first, so erase destroys only an empty pointer.
    std::unique_ptr<TMapStyle> taken = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return taken;
}

void TFileStyle::LoadFromFile(const std::string& fileName)
{
    CloseStream();
    FileStream file(fileName, FileMode::OpenRead);
    if (file.ReadU16() != MAGIC)
        throw EFileStyleLoad(fileName);
    FFileName = fileName;
    // Back to the start, because LoadFromStream reads the magic again.
    file.SetPosition(0);
    LoadFromStream(file);
}

void TFileStyle::LoadFromStream(Stream& stream)
{
    if (stream.ReadU16() != MAGIC)
        throw EFileStyleLoad(stream.Name());
    stream.ReadU32();
    const int16_t count = stream.ReadI16();
    // The old styles go only after the whole header has been read, so a stream cut short in the
    // header leaves them in place.
    FreeStyles();
    // A negative count reads as no entries. Each entry is read and checked
    // on its own, so the count allocates nothing in advance.
    for (int i = 0; i < count; ++i) {
        const int16_t kind = stream.ReadI16();
        std::unique_ptr<TMapStyle> style = NewStyle(kind);
        // SaveToStream writes such an entry as its kind alone, so the stream already stands at the
        // next entry.
        if (!style)
            continue;
        style->ReadRecord(stream);
        FItems.push_back(std::move(style));
    }
    FModified = false;
}

void TFileStyle::Save()
{
    if (FFileName.empty())
        return;
    SafeSaveStream file(FFileName);
    SaveToStream(file);
    // Reached only when every record was written. The modified flag is cleared after it, so a
    // failed save leaves the flag as it was.
    file.Commit();
    FModified = false;
}

void TFileStyle::SaveToStream(Stream& stream) const
{
    stream.WriteU16(MAGIC);
    stream.WriteU32(0);
    stream.WriteU16(uint16_t(FItems.size()));
    for (const auto& style : FItems) {
        stream.WriteI16(style->Kind());
        if (style->Kind() >= TMapStyle::KIND_POLYGON && style->Kind() <= TMapStyle::KIND_TEXT)
            style->WriteRecord(stream);
    }
}

void TFileStyle::Reload()
{
    if (!FFileName.empty())
        LoadFromFile(FFileName);
}

void TFileStyle::Reset()
{
    CloseStream();
    FreeStyles();
    FFileName.clear();
    FModified = false;
}

void TFileStyle::FreeStyles()
{
    FItems.clear();
}

void TFileStyle::OpenStream(uint16_t mode)
{
    if ((FOpenMode & mode) == mode)
        return;
    // Without a stream no bits are held: a failed reopening leaves none.
    const uint16_t held = FOpenMode;
    // The old stream must go first: its lock belongs to another open file and would refuse the new
    // one even in this process. CloseStream also clears the mode, hence the copy in held.
    CloseStream();
    const uint16_t wanted = held | mode;
    // With 0x10 held and 0x20 asked for, wanted is 0x30, so the lock is taken again.
    if (wanted & SHARE_EXCLUSIVE)
        FStream = std::make_unique<HeldFileStream>(FFileName);
    else
        FStream = std::make_unique<FileStream>(FFileName, FileMode::OpenWrite);
    FOpenMode = wanted;
}

void TFileStyle::CloseStream()
{
    FStream.reset();
    FOpenMode = 0;
}

TMapStyle* TFileStyle::FindByName(const std::string& name) const
{
    for (const auto& style : FItems)
        if (style->Name == name)
            return style.get();
    return nullptr;
}

TMapStyle* TFileStyle::FindByCode(int32_t code) const
{
    for (const auto& style : FItems)
        if (style->Code == code)
            return style.get();
    return nullptr;
}

int32_t TFileStyle::NextCode(int kind) const
{
    // For kind 2 the first code is 200001; with 200005 as the largest code in use, the next is
    // 200006.
    int64_t largest = (kind >= 1 && kind <= 5) ? int64_t(kind) * 100000 : 0;
    for (const auto& style : FItems)
        if (style->Kind() == kind)
            largest = std::max<int64_t>(largest, style->Code);
    // The sum is made in 64 bits, so 2147483647 plus one does not overflow before it wraps to
    // -2147483648.
    return int32_t(uint32_t(largest + 1));
}
