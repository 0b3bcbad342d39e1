#pragma once
// The colour dialog "Выбор цвета": the palette grid, the current-colour
// swatch and a scroll bar and a spin edit for each of red, green and blue.
// The caller gives the palette and the colour, runs the dialog and reads
// CurrentColor after "Ok". Layout: forms/TColorSelect.ui.

#include "platform/canvas/ColorPalette.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TColorSelect;
}
class TColorGrid256;

class TColorSelect : public QDialog {
public:
    explicit TColorSelect(QWidget* parent = nullptr);
    ~TColorSelect() override;

    // 0x00BBGGRR; blue when the dialog is made.
    uint32_t CurrentColor() const { return FCurrentColor; }
    void SetColor(uint32_t color);
    void SetPalette(PaletteHandle palette);
    const PaletteHandle& Palette() const { return FPalette; }

    TColorGrid256* ColorPal() const;
    QWidget* pbxCurColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Replaces one byte (0 red, 1 green, 2 blue) of the current colour.
    void ChangeComponent(int component, int value);
    void ScrollChanged(int component, int value);
    void SpinChanged(int component);
    void ColorPalClick();
    void PaintSwatch();

    std::unique_ptr<Ui::TColorSelect> FUi;
    uint32_t FCurrentColor = 0xFF0000;
    PaletteHandle FPalette;
    // Set while the dialog itself updates its controls, so that their change
    // handlers do not echo back.
    bool FMuted = false;
};
