#include "foundation/persistence/TStreamList.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"

namespace {
// Lists may hold lists of their own class (style groups in style groups).
// A damaged stream could nest them as deep as its bytes allow and exhaust
// the call stack; real files nest a few levels.
constexpr int MAX_LIST_NESTING = 100;
thread_local int loadDepth = 0;

struct DepthGuard {
    explicit DepthGuard(const std::string& streamName)
    {
        if (loadDepth >= MAX_LIST_NESTING)
            throw EReadError("Слишком глубокая вложенность списков в потоке " + streamName);
        ++loadDepth;
    }
    ~DepthGuard() { --loadDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
} // namespace

TStreamList::TStreamList(TObject* owner) : FOwner(owner) {}

void TStreamList::SaveHeader(Stream& stream)
{
    int32_t size = HeaderSize();
    std::vector<uint8_t> block;
    if (size >= 1) {
        FBlock.BeginPack(size_t(size));
        try {
            PackHeader();
        } catch (...) {
            FBlock.End();
            throw;
        }
        block = FBlock.End();
    }
    stream.WriteI32(size);
    if (!block.empty())
        stream.WriteBuffer(block.data(), block.size());
}

void TStreamList::LoadHeader(Stream& stream)
{
    int32_t size = stream.ReadI32();
    if (size < 1)
        return;
    // Checked before the block is allocated.
    stream.Require(size);
    std::vector<uint8_t> block(static_cast<size_t>(size));
    stream.ReadBuffer(block.data(), block.size());
    FBlock.BeginUnpack(std::move(block));
    try {
        UnpackHeader();
    } catch (...) {
        FBlock.End();
        throw;
    }
    FBlock.End();
}

void TStreamList::SaveToStream(Stream& stream)
{
    stream.WriteU16(FListCode);
    SaveHeader(stream);
    SaveItems(stream);
    FModified = false;
}

void TStreamList::LoadFromStream(Stream& stream)
{
    DepthGuard depth(stream.Name());
    // The code is compared before the present items are let go, so a list
    // handed the wrong stream keeps what it held.
    if (stream.ReadU16() != FListCode)
        throw EListStreamLoad("Несовпадение кода списка при чтении", 1);
    // The old items are destroyed: holders of references into the list must
    // take them again after a load.
    FreeItems();
    struct ClearOnExit {
        bool& Flag;
        ~ClearOnExit() { Flag = false; }
    } clear{FModified};
    LoadHeader(stream);
    LoadItems(stream);
    AfterLoad();
}

void TStreamList::LoadFromFile(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    LoadFromStream(file);
}

void TStreamList::SaveToFile(const std::string& fileName)
{
    SafeSaveStream file(fileName);
    SaveToStream(file);
    file.Commit();
}

void TStreamList::Assign(TStreamList& source)
{
    // Writing the source clears its flags; an unsaved source must still
    // count as unsaved after it was copied.
    bool sourceModified = source.GetModified();
    MemoryStream buffer;
    source.SaveToStream(buffer);
    if (sourceModified)
        source.SetModified();
    buffer.SetPosition(0);
    LoadFromStream(buffer);
    FModified = true;
}

void TStreamList::AssignHeader(TStreamList& source)
{
    MemoryStream buffer;
    source.SaveHeader(buffer);
    buffer.SetPosition(0);
    LoadHeader(buffer);
    FModified = true;
}
