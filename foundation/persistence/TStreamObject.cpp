#include "foundation/persistence/TStreamObject.h"

#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"

TStreamObject::TStreamObject(TObjectList* owner) : FOwner(owner) {}

void TStreamObject::SaveToStream(Stream& stream)
{
    int32_t size = FieldsSize();
    std::vector<uint8_t> block;
    if (size > 0) {
        // Packed before anything is written, so a packing error leaves no
        // half object in the stream.
        FBlock.BeginPack(size_t(size));
        try {
            PackFields();
        } catch (...) {
            FBlock.End();
            throw;
        }
        block = FBlock.End();
    }
    stream.WriteI32(size);
    if (!block.empty())
        stream.WriteBuffer(block.data(), block.size());
    SaveExtra(stream);
    FModified = false;
}

void TStreamObject::LoadFromStream(Stream& stream)
{
    int32_t size = stream.ReadI32();
    if (size > 0) {
        // Checked before the block is allocated: a damaged size cannot ask
        // for more memory than the stream holds.
        stream.Require(size);
        std::vector<uint8_t> block(static_cast<size_t>(size));
        stream.ReadBuffer(block.data(), block.size());
        FBlock.BeginUnpack(std::move(block));
        try {
            UnpackFields();
        } catch (...) {
            FBlock.End();
            throw;
        }
        FBlock.End();
    }
    LoadExtra(stream);
    FModified = false;
}

void TStreamObject::LoadFromFile(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    LoadFromStream(file);
}

void TStreamObject::SaveToFile(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenOrCreate);
    SaveToStream(file);
}

void TStreamObject::Assign(TStreamObject& source)
{
    // Writing the source's stream clears its flag; an unsaved source must
    // stay unsaved after it was copied.
    bool sourceModified = source.FModified;
    MemoryStream buffer;
    source.SaveToStream(buffer);
    source.FModified = sourceModified;
    buffer.SetPosition(0);
    LoadFromStream(buffer);
    FModified = true;
}
