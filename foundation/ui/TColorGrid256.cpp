/*
 * Paints the palette as bevelled cells and keeps the selection as a column and a row. Clicks and
 * SetColor both end in SetSelection, which checks the range and asks for a repaint; GetColor turns
 * the cell back into a palette entry. OnClick belongs to the mouse path, so selecting from code
 * does not run it.
 */
#include "foundation/ui/TColorGrid256.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"

#include <QMouseEvent>
#include <QPainter>

TColorGrid256::TColorGrid256(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void TColorGrid256::SetPalette(PaletteHandle palette)
{
    FPalette = std::move(palette);
    update();
}

void TColorGrid256::SetSelection(int col, int row)
{
    if (col < 0 || col >= COLUMNS || row < 0 || row >= ROWS)
        return;
    FCol = col;
    FRow = row;
    update();
}

uint32_t TColorGrid256::GetColor() const
{
    // Column 3 of row 2 gives entry 2 * 16 + 3 = 35; the kind bits mark the number as a palette
    // index.
    return ResolveColorRgb(COLOR_KIND_PALETTE_INDEX | uint32_t(FRow * COLUMNS + FCol), FPalette.get());
}

void TColorGrid256::SetColor(uint32_t color)
{
    if (!FPalette)
        return;
    // The top byte is masked off, so just the three colour bytes are compared.
    int index = FPalette->NearestIndex(color & 0x00FFFFFF);
    SetSelection(index % COLUMNS, index / COLUMNS);
}

void TColorGrid256::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            // The cell inset by one pixel: a one-pixel bevel, raised for
            // the cells and sunk for the selected one, around the colour.
            QRect cell(col * CELL + 1, row * CELL + 1, CELL - 2, CELL - 2);
            // For column 2 the bevel spans x 17 to 22 and the colour inside it x 18 to 21.
            bool selected = col == FCol && row == FRow;
            QColor light = selected ? Qt::black : Qt::white;
            QColor dark = selected ? Qt::white : Qt::black;
            painter.fillRect(cell.left(), cell.top(), cell.width(), 1, light);
            painter.fillRect(cell.left(), cell.top(), 1, cell.height(), light);
            // Drawn after the light edges, so the dark ones win the two corners they share.
            painter.fillRect(cell.left(), cell.bottom(), cell.width(), 1, dark);
            painter.fillRect(cell.right(), cell.top(), 1, cell.height(), dark);
            uint32_t rgb = ResolveColorRgb(COLOR_KIND_PALETTE_INDEX | uint32_t(row * COLUMNS + col), FPalette.get());
            painter.fillRect(cell.adjusted(1, 1, -1, -1), RgbToQColor(rgb));
        }
    }
}

void TColorGrid256::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QPoint at = event->position().toPoint();
    // A press at (20, 9) selects column 2, row 1.
    SetSelection(at.x() / CELL, at.y() / CELL);
    if (OnClick)
        OnClick();
}
