#pragma once
// The text style dialog "Настройка стиля текста": one font description
// (face, size in points, style bits, text and background colours,
// transparency) with a live sample. The caller copies its description into
// FontDesc, sets the palette, runs the dialog and on OK copies FontDesc
// back. Layout: forms/TSetTextStyle.ui.
//
// The face list is the screen's fonts as Qt's font database reports them
// (fontconfig's). The box "русский" is shown and does nothing: text is
// Unicode here.

#include "foundation/drawing/TFontDesc.h"

#include "platform/canvas/ColorPalette.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSetTextStyle;
}
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class TColorGrid256;

class TSetTextStyle : public QDialog {
public:
    // Style bits of the description.
    static constexpr uint8_t STYLE_BOLD = 1;
    static constexpr uint8_t STYLE_ITALIC = 2;
    static constexpr uint8_t STYLE_UNDERLINE = 4;
    static constexpr uint8_t STYLE_STRIKE_OUT = 8;
    // The face is cut to this many characters when chosen.
    static constexpr int FACE_CAPACITY = 128;

    explicit TSetTextStyle(QWidget* parent = nullptr);
    ~TSetTextStyle() override;

    // The program-wide default description at creation.
    TFontDesc FontDesc;

    void SetPalette(PaletteHandle palette) { FPalette = std::move(palette); }
    const PaletteHandle& Palette() const { return FPalette; }

    QFontComboBox* cbFonts = nullptr;
    QComboBox* cbSize = nullptr;
    QCheckBox* cbItalic = nullptr;
    QCheckBox* cbBold = nullptr;
    QCheckBox* cbUnderline = nullptr;
    QCheckBox* cbStrikeOut = nullptr;
    QCheckBox* cbRussian = nullptr;
    QCheckBox* cbFon = nullptr;
    TColorGrid256* cgText = nullptr;
    TColorGrid256* cgFon = nullptr;
    QLabel* lbPreView = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btHelp = nullptr;

protected:
    // The controls take FontDesc each time the dialog is shown.
    void showEvent(QShowEvent* event) override;

private:
    void LoadControls();
    void FontChanged();
    void SizeChanged(const QString& text);
    void StyleClicked(uint8_t bit, bool on);
    void UpdateSample();

    std::unique_ptr<Ui::TSetTextStyle> FUi;
    PaletteHandle FPalette;
    // Set while the dialog fills its own controls, so that their change
    // handlers do not write back.
    bool FMuted = false;
};
