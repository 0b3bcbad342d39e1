#include "foundation/persistence/TObjList.h"
#include "foundation/persistence/TStObject.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

namespace {

// An entry of an int32 and a short text, as map entries mix numbers and names.
class TFuzzItem : public TStObject {
public:
    void SaveToStream(Stream& s) override
    {
        s.WriteI32(Number);
        s.WritePascalString(Name);
    }
    void LoadFromStream(Stream& s) override
    {
        Number = s.ReadI32();
        Name = s.ReadPascalString();
    }
    int32_t Number = 0;
    std::string Name;
};

// A list with a header whose first byte says whether its entries are items
// (0) or nested lists of this class, the way a map group knows its children.
class TFuzzList : public TObjList {
public:
    void SaveHeader(Stream& s) override
    {
        s.WriteU8(ChildLists);
        s.WriteShortString(Title, 20);
    }
    void LoadHeader(Stream& s) override
    {
        ChildLists = s.ReadU8();
        Title = s.ReadShortString(20);
    }
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<TFuzzList>(); }
    std::unique_ptr<TObject> NewItem() override
    {
        if (ChildLists)
            return std::make_unique<TFuzzList>();
        return std::make_unique<TFuzzItem>();
    }
    uint8_t ChildLists = 0;
    std::string Title;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TFuzzList list;
        list.LoadFromStream(stream, size % 2 == 0);
        (void)list.GetModified();
        MemoryStream out;
        list.SaveToStream(out);
        TFuzzList copy;
        copy.Assign(list);
    });
}
