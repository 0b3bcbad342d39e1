/*
 * Reads and writes an item's extra settings as a fixed header followed by a counted list of
 * components. Loading replaces the old list and tests the count before making any component. The
 * item code lives in component 0, which is made on first demand, so the order of the list matters.
 */
#include "mapmodel/map/TMapItemExt.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "platform/files/Stream.h"

namespace {

// Name length, type and the smallest value (a Boolean byte).
constexpr int64_t MIN_COMPONENT_STREAM = 4 + 1 + 1;

} // namespace

TMapItemExt::TMapItemExt()
{
    FListCode = LC_MAP_ITEM_EXT;
}

std::unique_ptr<TObjList> TMapItemExt::Create() const
{
    return std::make_unique<TMapItemExt>();
}

void TMapItemExt::SaveHeader(Stream& stream)
{
    // The fields carry no tags, so LoadHeader has to read them in exactly this order.
    stream.WriteU32(LayerColor);
    stream.WriteI32(ExtFlags);
    DBViewParam.SaveToStream(stream);
    ViewProp.SaveToStream(stream);
    EasyStyle.SaveToStream(stream);
}

void TMapItemExt::LoadHeader(Stream& stream)
{
    LayerColor = stream.ReadU32();
    ExtFlags = stream.ReadI32();
    DBViewParam.LoadFromStream(stream);
    ViewProp.LoadFromStream(stream);
    EasyStyle.LoadFromStream(stream);
}

std::unique_ptr<TObject> TMapItemExt::NewItem()
{
    return std::make_unique<TMapItemExtComponent>();
}

void TMapItemExt::LoadFromStream(Stream& stream, bool checkCode)
{
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    int count = stream.ReadI16();
    // A component takes at least 6 bytes, so a count of 100 needs 600 left. A zero or negative
    // count skips this test and the loop, leaving the list empty.
    if (count > 0 && int64_t(count) * MIN_COMPONENT_STREAM > stream.Remaining())
        ThrowDamagedMap(stream, "число компонентов " + std::to_string(count) + " больше, чем помещается в файле");
    for (int i = 0; i < count; ++i) {
        auto component = std::make_unique<TMapItemExtComponent>();
        component->LoadFromStream(stream);
        Add(std::move(component));
    }
}

void TMapItemExt::SetUseEasyStyle(bool on)
{
    // Only bit 0 changes: flags 6 become 7 when switched on and 6 again when switched off.
    ExtFlags = on ? (ExtFlags | 1) : (ExtFlags & ~1);
    FModified = true;
}

TMapItemExtComponent* TMapItemExt::Component(int index) const
{
    // The unchecked cast relies on this list holding nothing but TMapItemExtComponent objects.
    return static_cast<TMapItemExtComponent*>(Items(index));
}

TMapItemExtComponent& TMapItemExt::CodeComponent()
{
    if (Count() == 0) {
        auto component = std::make_unique<TMapItemExtComponent>();
        component->Name = "CodItem";
        component->Type = EXT_INT;
        component->IntValue = 0;
        Add(std::move(component));
    }
    return *Component(0);
}
