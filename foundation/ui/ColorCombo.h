#pragma once
// A drop-down of the sixteen standard colours, each shown as a swatch with
// its name. Colours are the stored 0x00BBGGRR values; a colour that is not
// one of the sixteen gets an entry of its own, so that a dialog left
// unchanged writes back exactly the value it loaded.

#include <QComboBox>

#include <cstdint>

class ColorCombo : public QComboBox {
public:
    explicit ColorCombo(QWidget* parent = nullptr);

    void SetColor(uint32_t color);
    uint32_t Color() const;
};
