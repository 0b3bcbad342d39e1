/*
 * Holds an area style variant whose elements are placeholders that remember their class codes.
 * CreateItemByCode turns a code into an element and ItemClassCode gives the same code back, so the
 * two must agree. Drawing does nothing, and the tool methods only switch a flag.
 */
#include "foundation/TFSSymContur.h"

#include "foundation/StyleElementPlaceholder.h"
#include "foundation/TDrawInfo.h"

#include "platform/TextUtils.h"

namespace {
// Each area element class has its own list code, in element code order.
constexpr uint16_t FIRST_AREA_ELEMENT_CODE = 0x1221;
} // namespace

TFSSymContur::TFSSymContur(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYM_CONTUR;
    FScale = 1000.0;
}

int32_t TFSSymContur::ItemClassCode(const TObject& item) const
{
    if (auto* element = dynamic_cast<const StyleElementPlaceholder*>(&item))
        return element->ElementCode();
    return -1;
}

std::unique_ptr<TObject> TFSSymContur::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    if (code < 0 || code > 4)
        return nullptr;
    // Code 3 gets list code 0x1221 + 3 = 0x1224.
    return std::make_unique<StyleElementPlaceholder>(owner, code, uint16_t(FIRST_AREA_ELEMENT_CODE + code), false);
}

std::string TFSSymContur::GetCaption() const
{
    return Format("1:%.0f", FScale);
}

void TFSSymContur::UnpackHeader()
{
    TFSItem::UnpackHeader();
    // Read after the base fields, the order in which PackHeader writes them.
    GetValue(FFormatByte);
}

void TFSSymContur::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(FFormatByte);
}

void TFSSymContur::CreateTools(double mapScale, double pixelsPerMM)
{
    FToolsReady = true;
}

void TFSSymContur::Draw(const TDrawInfo& info, int pass) {}

void TFSSymContur::FreeTools()
{
    FToolsReady = false;
}
