#pragma once
// The small colour frame "  Цвет:" that dialogs embed: a caption above a
// colour box. A click on the box opens the colour dialog; a colour chosen
// there is kept and reported through OnColorChange. Setting the colour from
// code repaints the box and reports nothing.

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

class TfrmSetColor : public QWidget {
public:
    explicit TfrmSetColor(QWidget* parent = nullptr);

    uint32_t Color() const { return FColor; }
    // Keeps a colour that differs from the shown one and repaints; the
    // change event is not fired.
    void SetColor(uint32_t color);

    // Fired after the user picked a colour in the box's dialog, with the
    // frame and the new colour.
    std::function<void(TfrmSetColor& sender, uint32_t color)> OnColorChange;

    // What a click on the box does.
    void pbColorClick();

    QLabel* Caption() const { return FCaption; }
    QWidget* pbColor() const { return FBox; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FCaption;
    QWidget* FBox;
    uint32_t FColor = 0;
};
