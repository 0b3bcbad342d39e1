#include "foundation/persistence/TObjList.h"

#include "foundation/persistence/ERecListLoad.h"
#include "foundation/persistence/TStObject.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Lists nest (groups of groups of layers in a map) and each level reads
// itself recursively. No map the editor builds comes near this depth; the
// limit keeps a damaged stream from exhausting the stack.
constexpr int MAX_LOAD_DEPTH = 256;
int loadDepth = 0;

class LoadDepthGuard {
public:
    LoadDepthGuard()
    {
        if (loadDepth >= MAX_LOAD_DEPTH)
            throw ERecListLoad("Слишком глубокая вложенность списков при чтении", 2);
        ++loadDepth;
    }
    ~LoadDepthGuard() { --loadDepth; }
    LoadDepthGuard(const LoadDepthGuard&) = delete;
    LoadDepthGuard& operator=(const LoadDepthGuard&) = delete;
};

} // namespace

TObjList::TObjList() = default;

TObject* TObjList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

int TObjList::IndexOf(const TObject* item) const
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == item; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TObjList::SaveHeader(Stream&) {}

void TObjList::LoadHeader(Stream&) {}

std::unique_ptr<TObjList> TObjList::Create() const
{
    return std::make_unique<TObjList>();
}

bool TObjList::GetModified() const
{
    if (FModified)
        return true;
    for (const auto& item : FItems) {
        if (auto* obj = dynamic_cast<const TStObject*>(item.get())) {
            if (obj->Modified())
                return true;
        } else if (auto* list = dynamic_cast<const TObjList*>(item.get())) {
            if (list->GetModified())
                return true;
        }
    }
    return false;
}

std::unique_ptr<TObject> TObjList::NewItem()
{
    return nullptr;
}

int TObjList::Add(std::unique_ptr<TObject> item)
{
    FItems.push_back(std::move(item));
    FModified = true;
    return Count() - 1;
}

std::unique_ptr<TObject> TObjList::Remove(TObject* item)
{
    std::unique_ptr<TObject> taken;
    int index = IndexOf(item);
    if (index >= 0) {
        taken = std::move(FItems[size_t(index)]);
        FItems.erase(FItems.begin() + index);
    }
    FModified = true;
    return taken;
}

void TObjList::FreeItems()
{
    FItems.clear();
    FModified = true;
}

void TObjList::SaveToStream(Stream& stream)
{
    // The count is a signed 16-bit field: a longer list could not be read
    // back, so it is refused before anything is written.
    if (Count() > INT16_MAX)
        throw ERangeError("Слишком много элементов в списке для записи: " + std::to_string(Count()));
    stream.WriteU16(FListCode);
    SaveHeader(stream);
    stream.WriteI16(int16_t(Count()));
    for (const auto& item : FItems) {
        if (auto* obj = dynamic_cast<TStObject*>(item.get()))
            obj->SaveToStream(stream);
        else if (auto* list = dynamic_cast<TObjList*>(item.get()))
            list->SaveToStream(stream);
    }
    FModified = false;
}

void TObjList::LoadFromStream(Stream& stream, bool checkCode)
{
    LoadDepthGuard depth;
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    int count = stream.ReadI16();
    // An entry is added only once it has been read in full, so a short
    // stream leaves the items read so far and frees the broken one.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TObject> item = NewItem();
        // Without an entry class nothing of the entry can be read, and the
        // rest of the stream would be taken for other fields.
        if (!item)
            throw ERecListLoad("Неизвестный вид элемента списка при чтении", 2);
        if (auto* obj = dynamic_cast<TStObject*>(item.get()))
            obj->LoadFromStream(stream);
        else if (auto* list = dynamic_cast<TObjList*>(item.get()))
            list->LoadFromStream(stream, true);
        Add(std::move(item));
    }
}

void TObjList::LoadFromFile(const std::string& fileName)
{
    if (!FileExists(fileName))
        return;
    FileStream file(fileName, FileMode::OpenRead);
    LoadFromStream(file, true);
}

void TObjList::SaveToFile(const std::string& fileName)
{
    SafeSaveStream file(fileName);
    SaveToStream(file);
    file.Commit();
}

void TObjList::Assign(TObjList& source)
{
    if (typeid(*this) != typeid(source))
        throw Exception("несовместимые типы заполнения списков");
    MemoryStream buffer;
    source.SaveToStream(buffer);
    buffer.SetPosition(0);
    LoadFromStream(buffer, true);
    FModified = true;
}
