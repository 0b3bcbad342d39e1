/*
 * Holds what area style elements share: the name, colour and Stat fields, their header block, and
 * the life of one pen and one brush. CreateToolsColored either keeps the tools it made last time
 * or calls the virtual CreateTools, and SelectTools then puts them on the canvas. The drawing
 * methods here paint nothing and are left to derived classes. Setters mark the item modified but
 * leave existing tools alone, so a new colour shows only once tools are made again.
 */
#include "foundation/styleitems/TConturItem.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styleitems/ElementPenFlags.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/CodePage.h"

TConturItem::TConturItem(TObject* owner, uint16_t listCode, uint8_t ciType, const char* name)
    : TObjectList(owner), FName(name), FCIType(ciType)
{
    SetListCode(listCode);
}

TConturItem::~TConturItem() = default;

void TConturItem::SetName(std::string_view value)
{
    FName = Utf8Left(value, NAME_CAPACITY);
    SetModified();
}

void TConturItem::SetColor(int32_t value)
{
    FColor = value;
    SetModified();
}

void TConturItem::SetStat(uint32_t value)
{
    FStat = value;
    SetModified();
}

bool TConturItem::DrawsInPass(const TDrawInfo& info) const
{
    return true;
}

void TConturItem::Draw(TDrawInfo& info, TFSSymContur& variant) {}

bool TConturItem::DrawFilledOutline(TDrawInfo& info, TFSSymContur& variant)
{
    return false;
}

void TConturItem::CreateToolsColored(const TDrawInfo& info, TFSSymContur& variant)
{
    uint8_t target = GetOverrideTarget();
    bool own = target == 2 || info.Color == -1;
    // The key holds the colour the tools are really made from. With FColor 0xFF0000 and info.Color
    // 0x00FF00, target 0 gives 0x00FF00, while targets 1 and 2 give 0xFF0000.
    ElementToolSource source{own || target != 0 ? FColor : info.Color, 0, FStat, info.MapScale,
                             info.LinePixelsPerMM, StylePalette().get()};
    if (FToolsKept && FToolSource == source)
        return;
    if (own) {
        CreateTools(variant, info.MapScale, info.LinePixelsPerMM);
    } else {
        // FColor is swapped only while CreateTools runs and is put back even when it throws. It is
        // assigned directly because SetColor would mark the item modified by a mere drawing.
        int32_t stored = FColor;
        if (target == 0)
            FColor = info.Color;
        try {
            CreateTools(variant, info.MapScale, info.LinePixelsPerMM);
        } catch (...) {
            FColor = stored;
            throw;
        }
        FColor = stored;
    }
    FToolsKept = true;
    FToolSource = source;
}

void TConturItem::SelectTools(Canvas& dc)
{
    SelectElementTools(dc, FPen.get(), FBrush.get());
}

void TConturItem::MakeSolidBrush()
{
    auto brush = std::make_unique<TMBrush>(nullptr);
    brush->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(FColor))));
    brush->SetStyle(TMBrush::STYLE_SOLID);
    brush->CreateHandle(brush->Color());
    FBrush = std::move(brush);
}

void TConturItem::CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM)
{
    FreeTools();
    MakeSolidBrush();
}

void TConturItem::FreeTools()
{
    // Without this, the next CreateToolsColored with an equal key would return early and leave the
    // pen and brush null.
    FToolsKept = false;
    FPen.reset();
    FBrush.reset();
}

uint8_t TConturItem::GetOverrideTarget() const
{
    return ElementPenFlags::OverrideTarget(FStat);
}

void TConturItem::SetOverrideTarget(uint8_t value)
{
    FStat = ElementPenFlags::WithOverrideTarget(FStat, value);
    SetModified();
}

void TConturItem::UnpackHeader()
{
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    int32_t stat = 0;
    // A true result ends the reading: later fields keep their values, and FStat changes only after
    // the last read succeeds.
    if (GetValue(FCIType) || GetValue(FColor) || GetValue(stat))
        return;
    FStat = uint32_t(stat);
}

void TConturItem::PackHeader()
{
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(FCIType);
    PutValue(FColor);
    PutValue(int32_t(FStat));
}
