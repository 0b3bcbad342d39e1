#include "mapmodel/tables/TDBOformLayer.h"

#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "platform/files/Stream.h"

#include <typeinfo>

namespace {

// The smallest stored rule: Style, Color, reserved, a condition of two empty
// names, operator, combinator, flags and an empty compare text, and an empty
// string list.
constexpr int64_t MIN_RULE_SIZE = 12 + (1 + 1 + 1 + 1 + 4 + 4) + 2;

} // namespace

TDBOformLayer::TDBOformLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_DBOFORM;
    FListCode = LC_DB_OFORM_LAYER;
}

void TDBOformLayer::RegisterKind()
{
    RegisterMapItemClass(IT_DBOFORM, LC_DB_OFORM_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TDBOformLayer>(owner); });
    InstallStyleAnswer();
}

void TDBOformLayer::InstallStyleAnswer()
{
    ThematicObjectStyle() = [](TDBOformLayer& child, int32_t& styleCode, uint32_t& color) {
        int32_t signedColor = int32_t(color);
        bool shown = child.GetObjectStyle(styleCode, signedColor);
        color = uint32_t(signedColor);
        return shown;
    };
}

std::unique_ptr<TObjList> TDBOformLayer::Create() const
{
    return std::make_unique<TDBOformLayer>(nullptr);
}

void TDBOformLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    stream.WriteI32(StyleCode);
    stream.WriteU8(Mode);
    Gradient.SaveToStream(stream);
}

void TDBOformLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    StyleCode = stream.ReadI32();
    Mode = stream.ReadU8();
    Gradient.LoadFromStream(stream);
}

void TDBOformLayer::LoadFromStream(Stream& stream, bool checkCode)
{
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    int count = stream.ReadI16();
    CheckStoredCount(stream, count, MIN_RULE_SIZE, "число правил оформления по БД");
    for (int i = 0; i < count; ++i) {
        auto rule = std::make_unique<TDBOformItem>();
        rule->LoadFromStream(stream);
        Add(std::move(rule));
    }
    LoadItemHeader(stream);
}

std::unique_ptr<TObject> TDBOformLayer::NewItem()
{
    return std::make_unique<TDBOformItem>();
}

uint8_t TDBOformLayer::GetStyleKind()
{
    return FParent ? FParent->GetStyleKind() : 0;
}

TStyleFile* TDBOformLayer::GetStyleFile()
{
    return FParent ? FParent->GetStyleFile() : nullptr;
}

void TDBOformLayer::SetShowUnlinked(bool on)
{
    FElementFlags = on ? uint16_t(FElementFlags | EF_SHOW_UNLINKED) : uint16_t(FElementFlags & ~EF_SHOW_UNLINKED);
    FModified = true;
}

TDBOformItem* TDBOformLayer::Rule(int index) const
{
    TObject* item = Items(index);
    // Rules are nearly always of exactly this class: asked for every rule of
    // every object drawn, the exact type is checked before a full cast.
    if (item && typeid(*item) == typeid(TDBOformItem))
        return static_cast<TDBOformItem*>(item);
    return dynamic_cast<TDBOformItem*>(item);
}

bool TDBOformLayer::GetObjectStyle(int32_t& style, int32_t& color) const
{
    if (Mode == DBOFORM_GRADIENT) {
        uint32_t value = uint32_t(color);
        Gradient.GetColor(value);
        color = int32_t(value);
        return true;
    }
    if (Mode != DBOFORM_RULES)
        return false;
    bool matched = false;
    // The host has put the tables on the object's records: they stay there
    // while the rules are tested.
    FValues.Clear();
    for (int i = 0; i < Count(); ++i) {
        const TDBOformItem* rule = Rule(i);
        if (!rule || !rule->Evaluate(FValues))
            continue;
        if (rule->Style > 0)
            style = rule->Style;
        if (rule->Color != -1)
            color = rule->Color;
        matched = true;
    }
    return matched;
}
