#pragma once
// The 16 × 16 palette grid: cell (column c, row r) shows palette entry
// r * 16 + c in 8 × 8 pixels, with no fixed cells, grid lines or scroll
// bars. One cell is selected; a click selects the cell under the mouse and
// then runs OnClick.

#include "platform/canvas/ColorPalette.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class TColorGrid256 : public QWidget {
public:
    static constexpr int COLUMNS = 16;
    static constexpr int ROWS = 16;
    static constexpr int CELL = 8;

    explicit TColorGrid256(QWidget* parent = nullptr);

    // Keeps the palette (none: cells resolve through the program palette) and
    // repaints.
    void SetPalette(PaletteHandle palette);
    const PaletteHandle& Palette() const { return FPalette; }

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Out-of-range cells are ignored.
    void SetSelection(int col, int row);

    // The colour (0x00BBGGRR) of the selected cell's palette entry.
    uint32_t GetColor() const;
    // Selects the cell of the palette entry nearest to the colour; nothing
    // without a palette.
    void SetColor(uint32_t color);

    std::function<void()> OnClick;

    QSize sizeHint() const override { return {COLUMNS * CELL, ROWS * CELL}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PaletteHandle FPalette;
    int FCol = 0;
    int FRow = 0;
};
