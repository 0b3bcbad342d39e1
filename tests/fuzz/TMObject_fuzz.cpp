/*
 * Reads a tree of drawing objects from the input, writes it out and loads the written bytes into a
 * second tree. The outer group makes its items by stored class code from four registered classes,
 * its own among them, so groups can hold groups. The two trees are not compared with each other.
 */
#include "foundation/drawing/TMFontInfo.h"
#include "foundation/drawing/TMObjectList.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A composite with sub-objects, like the leader of a data card.
class TFuzzComposite : public TMObject {
public:
    explicit TFuzzComposite(TMObject* owner) : TMObject(owner, StaticClass())
    {
        // The list gets plain pointers while the two unique_ptr members keep ownership. Member
        // initializers run before this body, so both objects exist by now.
        FSubItems.Add(FFont.get());
        FSubItems.Add(FPart.get());
    }
    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 100; }
    };
    static const TMObjectClass& StaticClass()
    {
        // Built on the first call and kept until the program ends, so the address handed to
        // AddClass stays valid.
        static const TMClassImpl<TFuzzComposite, MetaClass> cls("TFuzzComposite", &TMObject::StaticClass());
        return cls;
    }

private:
    std::unique_ptr<TMFontInfo> FFont = std::make_unique<TMFontInfo>(this);
    std::unique_ptr<TMObject> FPart = std::make_unique<TMObject>(this);
};

// A group whose items are created by stored class code, groups included, so
// that the input decides the nesting.
class TFuzzGroup : public TMObjectList {
public:
    explicit TFuzzGroup(TMObject* owner) : TMObjectList(owner, StaticClass())
    {
        ItemClasses().AddClass(&TMObject::StaticClass());
        ItemClasses().AddClass(&TMFontInfo::StaticClass());
        ItemClasses().AddClass(&TFuzzComposite::StaticClass());
        ItemClasses().AddClass(&StaticClass());
    }
    class MetaClass : public TMObjectList::MetaClass {
    public:
        using TMObjectList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 200; }
    };
    static const TMObjectClass& StaticClass()
    {
        static const TMClassImpl<TFuzzGroup, MetaClass> cls("TFuzzGroup", &TMObjectList::StaticClass());
        return cls;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TFuzzGroup group(nullptr);
        group.LoadFromStream(stream, true);
        // What was read must write back.
        MemoryStream out;
        group.SaveToStream(out);
        // The second load must start at the first written byte.
        out.SetPosition(0);
        TFuzzGroup again(nullptr);
        again.LoadFromStream(out, true);
    });
}
