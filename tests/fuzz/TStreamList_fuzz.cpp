// Loads a code-mode-1 object list whose items are small stream objects with
// texts, record lists with a header, and lists of its own class (nesting).
// A loaded list must save and reload to the same bytes.

#include "foundation/persistence/StreamUtils.h"
#include "foundation/persistence/TObjectList.h"
#include "foundation/persistence/TRecordList.h"
#include "foundation/persistence/TStreamObject.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Packs and unpacks its fields in one fixed order; the two methods and FieldsSize have to change
// together.
class TFuzzObj : public TStreamObject {
public:
    using TStreamObject::TStreamObject;
    int32_t Id = 0;
    std::string Name;
    double Scale = 1;
    std::string Note;
    uint8_t Flags = 0;

    // The byte count of what PackFields puts: 4 for Id, 8 for Scale and 1 for Flags make 13, plus
    // the two texts.
    int32_t FieldsSize() const override { return 4 + StrSize(Name) + 8 + StrSize(Note) + 1; }
    void PackFields() override
    {
        PutValue(Id);
        PutStr(Name);
        PutValue(Scale);
        PutStr(Note);
        PutValue(Flags);
    }
    void UnpackFields() override
    {
        // A true result ends the chain, and the fields after that point keep the values they had,
        // such as a Scale of 1.
        if (GetValue(Id) || GetStr(Name) || GetValue(Scale) || GetStr(Note))
            return;
        GetValue(Flags);
    }
};

struct TFuzzRec {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Kind = 0;
};

// Records behind a header that holds the title. HeaderSize and RecordSize must agree with what
// PackHeader and WriteRecord put.
class TFuzzRecs : public TRecordList<TFuzzRec> {
public:
    static constexpr uint16_t CODE = 0x0101;
    explicit TFuzzRecs(TObject* owner) : TRecordList(owner) { SetListCode(CODE); }
    std::string Title;
    int32_t HeaderSize() const override { return StrSize(Title); }
    void PackHeader() override { PutStr(Title); }
    void UnpackHeader() override { GetStr(Title); }
    // 4 + 4 + 1 bytes as WriteRecord writes them. sizeof(TFuzzRec) will not do here, as alignment
    // usually pads it to 12.
    int RecordSize() const override { return 9; }
    void WriteRecord(Stream& s, int i) override
    {
        s.WriteI32(Items(i).X);
        s.WriteI32(Items(i).Y);
        s.WriteU8(Items(i).Kind);
    }
    void ReadRecord(Stream& s, int i) override
    {
        Items(i).X = s.ReadI32();
        Items(i).Y = s.ReadI32();
        Items(i).Kind = s.ReadU8();
    }
};

class TFuzzGroup : public TObjectList {
public:
    static constexpr uint16_t CODE = 0xF0A0;
    explicit TFuzzGroup(TObject* owner = nullptr) : TObjectList(owner)
    {
        SetListCode(CODE);
        FCodeMode = 1;
    }
    // The inverse of CreateItemByCode: an item must get the code from which that method makes the
    // same class, or the saved list would reload with other items.
    int32_t ItemClassCode(const TObject& item) const override
    {
        if (dynamic_cast<const TFuzzObj*>(&item))
            return 1;
        if (dynamic_cast<const TFuzzRecs*>(&item))
            return TFuzzRecs::CODE;
        // A nested TFuzzGroup has no case above, so its code comes from the base method.
        return TObjectList::ItemClassCode(item);
    }
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override
    {
        switch (code) {
        case 1:
            return std::make_unique<TFuzzObj>(owner);
        case TFuzzRecs::CODE:
            return std::make_unique<TFuzzRecs>(owner);
        case CODE:
            return std::make_unique<TFuzzGroup>(owner);
        default:
            // Null stands for a code that none of the three classes has.
            return nullptr;
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TFuzzGroup list;
        list.LoadFromStream(stream);
        MemoryStream first;
        list.SaveToStream(first);
        first.SetPosition(0);
        TFuzzGroup again;
        again.LoadFromStream(first);
        MemoryStream second;
        again.SaveToStream(second);
        // Compares the two saves, not a save with the input, so the input may differ from the form
        // in which the list writes itself.
        if (first.Bytes() != second.Bytes())
            std::abort();
    });
}
