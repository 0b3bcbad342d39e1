/*
 * Keeps a link's name and file name as stored bytes, decoded at each call and rebuilt by the
 * setters. A link with a file also holds a shared table set obtained from the registry on behalf
 * of its layer. Loading and ChangeDataFile replace that hold, SetFileName keeps the set and
 * attaches it to another file, and destruction gives the hold back.
 */
#include "mapmodel/tables/TDBLink.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapSwitches.h"
#include "platform/core/CodePage.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Stream.h"

namespace {

// int16 n, then n bytes: the length byte and the characters of a text of the
// given capacity. Kept as read.
std::string ReadLinkText(Stream& stream, int capacity)
{
    int n = stream.ReadI16();
    if (n <= 0)
        return {};
    // The extra one is the length byte: a capacity of 60 allows n up to 61.
    if (n > capacity + 1)
        ThrowDamagedMap(stream, "длина текста связи " + std::to_string(n) + " больше допустимой " +
                                    std::to_string(capacity + 1));
    std::string bytes = stream.ReadBytes(size_t(n));
    // With n = 5 the length byte may be at most 4. A smaller one is accepted; the surplus bytes
    // are left out of the decoded text but still go back out on saving.
    if (uint8_t(bytes[0]) > n - 1)
        ThrowDamagedMap(stream, "длина текста связи больше записанной");
    return bytes;
}

void WriteLinkText(Stream& stream, const std::string& bytes)
{
    stream.WriteI16(int16_t(bytes.size()));
    stream.WriteBytes(bytes);
}

std::string LinkTextOf(const std::string& bytes)
{
    // A text stored with n of 0 has no length byte to look at.
    if (bytes.empty())
        return {};
    return BytesToUtf8(std::string_view(bytes).substr(1, uint8_t(bytes[0])), CodePage::Ansi);
}

// The inverse of LinkTextOf: "AB" becomes the three bytes 2, 'A', 'B', and an empty text becomes a
// single zero byte, which is saved with n = 1.
std::string LinkBytesOf(const std::string& text, int capacity)
{
    std::string encoded = EncodeFieldText(text, size_t(capacity), CodePage::Ansi);
    return std::string(1, char(uint8_t(encoded.size()))) + encoded;
}

} // namespace

TDBLink::TDBLink(TMapLayer* layer) : FNameBytes(LinkBytesOf("", DB_LINK_NAME_CAPACITY)),
    FFileNameBytes(LinkBytesOf("", DB_LINK_FILE_CAPACITY)), FLayer(layer)
{
}

TDBLink::~TDBLink()
{
    ReleaseSet();
}

void TDBLink::SaveToStream(Stream& stream)
{
    WriteLinkText(stream, FNameBytes);
    WriteLinkText(stream, FFileNameBytes);
    stream.WriteU8(LinkType);
    stream.WriteU8(Cardinality);
    stream.WriteU16(LinkFlags);
}

void TDBLink::LoadFromStream(Stream& stream)
{
    FNameBytes = ReadLinkText(stream, DB_LINK_NAME_CAPACITY);
    FFileNameBytes = ReadLinkText(stream, DB_LINK_FILE_CAPACITY);
    LinkType = stream.ReadU8();
    Cardinality = stream.ReadU8();
    LinkFlags = stream.ReadU16();
    // Must come before AcquireSet, which overwrites FSet; a set still held there would never be
    // released.
    ReleaseSet();
    if (!FileName().empty())
        AcquireSet();
}

void TDBLink::Assign(TStObject& source)
{
    if (!dynamic_cast<TDBLink*>(&source))
        throw Exception("несовместимые типы списков");
    // Copying through the stored form carries the raw bytes over and lets LoadFromStream acquire
    // this link's own hold on the set. The layer is not part of that form, so the link keeps its
    // own.
    MemoryStream buffer;
    source.SaveToStream(buffer);
    buffer.SetPosition(0);
    LoadFromStream(buffer);
    FModified = true;
}

std::string TDBLink::Name() const
{
    return LinkTextOf(FNameBytes);
}

void TDBLink::SetName(const std::string& name)
{
    FNameBytes = LinkBytesOf(name, DB_LINK_NAME_CAPACITY);
    FModified = true;
    if (FSet) {
        // Name() rather than the argument, so that the set shows the text as cut and encoded for
        // storage.
        FSet->SetDisplayName(Name());
        FSet->SetModified(true);
    }
}

std::string TDBLink::FileName() const
{
    return LinkTextOf(FFileNameBytes);
}

void TDBLink::SetFileName(const std::string& fileName)
{
    FFileNameBytes = LinkBytesOf(fileName, DB_LINK_FILE_CAPACITY);
    FModified = true;
    if (FSet) {
        if (FSet->IsActive())
            FSet->SetActive(false);
        FSet->AttachDataFile(FileName());
    }
}

void TDBLink::ChangeDataFile(const std::string& fileName)
{
    const std::string bytes = LinkBytesOf(fileName, DB_LINK_FILE_CAPACITY);
    LinkedTableSet* acquired = nullptr;
    // The registry is asked for the name as it will be stored, so set and link agree on the file.
    // Without a registry the link still takes the new name but holds no set.
    if (LinkedTableRegistry* registry = Switches().TableSets)
        acquired = registry->AcquireSet(LinkTextOf(bytes), FLayer);
    ReleaseSet();
    FSet = acquired;
    FFileNameBytes = bytes;
    FModified = true;
}

void TDBLink::TakeSetName()
{
    if (!FSet)
        return;
    FNameBytes = LinkBytesOf(FSet->DisplayName(), DB_LINK_NAME_CAPACITY);
    FModified = true;
}

void TDBLink::AcquireSet()
{
    if (LinkedTableRegistry* registry = Switches().TableSets)
        FSet = registry->AcquireSet(FileName(), FLayer);
}

void TDBLink::ReleaseSet()
{
    if (!FSet)
        return;
    if (LinkedTableRegistry* registry = Switches().TableSets)
        registry->ReleaseSet(FSet, FLayer);
    // Cleared even when there is no registry, which makes a second call do nothing.
    FSet = nullptr;
}
