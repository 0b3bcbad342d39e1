/*
 * Holds the fields shared by all tree items, reads and writes their common header, and links an
 * item to its style file by climbing the owners. Setters mark the item modified, but only a
 * changed code also makes the file drop its index. Previews descend through first items, each
 * level calling the virtual DrawPreview of the next.
 */
#include "foundation/styles/TFSItem.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFile.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"

TFSItem::TFSItem(TObject* owner) : TObjectList(owner), FFormatByte(STYLE_FORMAT_BYTE) {}

std::string TFSItem::GetCaption() const
{
    return {};
}

void TFSItem::SetCod(int32_t value)
{
    // Setting the same code again neither marks the item modified nor costs the file its index.
    if (FCod == value)
        return;
    FCod = value;
    SetModified();
    TreeChanged();
}

void TFSItem::SetScale(double value)
{
    // No TreeChanged here: lookups go by code and class, so a scale cannot make the index stale.
    FScale = value;
    SetModified();
}

void TFSItem::SetStat(uint32_t value)
{
    FStat = value;
    SetModified();
}

TFSItem* TFSItem::GetTopItem() const
{
    const TFSItem* item = this;
    // The chain of owners is finite: every list has one owner and a tree is
    // built by adding, which cannot close a loop through a file.
    for (;;) {
        TObject* owner = item->Owner();
        if (auto* parent = dynamic_cast<TFSItem*>(owner)) {
            item = parent;
            continue;
        }
        if (dynamic_cast<TStyleFile*>(owner))
            return const_cast<TFSItem*>(item);
        return nullptr;
    }
}

TStyleFile* TFSItem::GetStyleFile() const
{
    TFSItem* top = GetTopItem();
    return top ? dynamic_cast<TStyleFile*>(top->Owner()) : nullptr;
}

void TFSItem::TreeChanged() const
{
    if (TStyleFile* file = GetStyleFile())
        file->TreeChanged();
}

void TFSItem::UnpackHeader()
{
    uint16_t saveType = 0;
    int32_t stat = 0;
    // GetValue returns true when the block runs short; the fields read before that keep their new
    // values and the rest stay unchanged.
    if (GetValue(FCod) || GetValue(FScale) || GetValue(saveType))
        return;
    FSaveType = uint8_t(saveType & 0xFF);
    if (GetValue(stat))
        return;
    FStat = uint32_t(stat);
}

void TFSItem::PackHeader()
{
    PutValue(FCod);
    PutValue(FScale);
    // Written as 16 bits with a zero high byte; reading keeps only the low byte.
    PutValue(uint16_t(FSaveType));
    PutValue(int32_t(FStat));
}

void TFSItem::DrawPreview(TDrawInfo& info, bool framed)
{
    Canvas* canvas = info.Canvas ? info.Canvas : info.DC;
    if (!canvas)
        return;
    if (framed) {
        const TRect& r = info.Rect;
        // With Top 0, Bottom 100 and a margin of 5, h is 91, t1 is 30 and t2 is 60. The bands then
        // cover 0 to 31, 29 to 61 and 59 to 99, overlapping by two pixels so no gap shows.
        int h = r.Bottom - r.Top - (2 * PreviewMargin() - 1);
        int t1 = r.Top + h / 3;
        int t2 = r.Top + (2 * h) / 3;
        PenHandle oldPen = canvas->SelectPen(CanvasPen::StockNull());
        // Three bands filled like a plain rectangle fill (no outline, right
        // and bottom edges outside).
        auto band = [&](int top, int bottom, uint32_t color) {
            BrushHandle brush = CanvasBrush::CreateSolid(color);
            canvas->SelectBrush(brush);
            canvas->PatBlt(r.Left, top, r.Right - r.Left, bottom - top, PATCOPY);
        };
        BrushHandle oldBrush = canvas->SelectBrush(CanvasBrush::StockWhite());
        band(r.Top, t1 + 1, 0xFFFFFF);
        band(t1 - 1, t2 + 1, 0xC0C0C0);
        band(t2 - 1, r.Bottom - 1, 0x808080);
        canvas->SelectPen(CanvasPen::Create(PS_SOLID, 2, 0x000000));
        canvas->SelectBrush(CanvasBrush::StockNull());
        canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
        canvas->SelectPen(oldPen);
        canvas->SelectBrush(oldBrush);
    }
    // The background is drawn once, at the outermost level, hence false for the nested call.
    if (Count() > 0)
        if (auto* first = dynamic_cast<TFSItem*>(Items(0)))
            first->DrawPreview(info, false);
}
