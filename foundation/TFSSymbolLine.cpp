#include "foundation/TFSSymbolLine.h"

#include "foundation/StyleElementPlaceholder.h"
#include "foundation/TDrawInfo.h"

#include "platform/TextUtils.h"

namespace {
// Solid, dashed, step, vertex and gap elements share one list code; the
// reference has its own.
constexpr uint16_t LINE_ELEMENT_CODE = 0x1210;
constexpr uint16_t LINE_REFERENCE_CODE = 0x1217;
} // namespace

TFSSymbolLine::TFSSymbolLine(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYMBOL_LINE;
    FScale = 1000.0;
}

int32_t TFSSymbolLine::ItemClassCode(const TObject& item) const
{
    if (auto* element = dynamic_cast<const StyleElementPlaceholder*>(&item))
        return element->ElementCode();
    return -1;
}

std::unique_ptr<TObject> TFSSymbolLine::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    if (code < 0 || code > 5)
        return nullptr;
    // Codes 2 (signs at a step) and 3 (signs at vertices) carry a sign.
    return std::make_unique<StyleElementPlaceholder>(owner, code, code == 5 ? LINE_REFERENCE_CODE : LINE_ELEMENT_CODE,
                                                     code == 2 || code == 3);
}

std::string TFSSymbolLine::GetCaption() const
{
    return Format("1:%.0f", FScale);
}

void TFSSymbolLine::UnpackHeader()
{
    TFSItem::UnpackHeader();
    GetValue(FFormatByte);
}

void TFSSymbolLine::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(FFormatByte);
}

void TFSSymbolLine::CreateTools(double pixelsPerMM) {}

void TFSSymbolLine::Draw(const TDrawInfo& info) {}

void TFSSymbolLine::FreeTools() {}

void TFSSymbolLine::CalcSymbolBounds() {}
