/*
 * Keeps one current colour and makes the scroll bars, spin edits, palette grid and swatch follow
 * it. A change in a bar or spin edit first goes to its partner, then through ChangeComponent into
 * SetColor; a palette click goes to SetColor directly. SetColor rewrites all the controls under
 * FMuted, which the change handlers test before doing anything.
 */
#include "foundation/ui/TColorSelect.h"

#include "ui_TColorSelect.h"

#include "platform/canvas/CanvasColors.h"

#include <QPainter>

TColorSelect::TColorSelect(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TColorSelect>())
{
    FUi->setupUi(this);
    setFixedSize(size());
    // The swatch has no paint code of its own; its paint events are taken over in eventFilter.
    FUi->pbxCurColor->installEventFilter(this);
    QScrollBar* bars[3] = {FUi->sbRedColor, FUi->sbGreenColor, FUi->sbBlueColor};
    QSpinBox* spins[3] = {FUi->seRedColor, FUi->seGreenColor, FUi->seBlueColor};
    for (int i = 0; i < 3; ++i) {
        connect(bars[i], &QScrollBar::valueChanged, this, [this, i](int v) { ScrollChanged(i, v); });
        // Listens to the text rather than the value, so SpinChanged also hears of an emptied field
        // and can skip it.
        connect(spins[i], &QSpinBox::textChanged, this, [this, i] { SpinChanged(i); });
    }
    FUi->ColorPal->OnClick = [this] { ColorPalClick(); };
    connect(FUi->btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TColorSelect::~TColorSelect() = default;

TColorGrid256* TColorSelect::ColorPal() const { return FUi->ColorPal; }
QWidget* TColorSelect::pbxCurColor() const { return FUi->pbxCurColor; }

void TColorSelect::SetColor(uint32_t color)
{
    FMuted = true;
    FCurrentColor = color;
    // For 0x0000C8FF this gives red 255, green 200 and blue 0.
    int red = int(color & 0xFF), green = int((color >> 8) & 0xFF), blue = int((color >> 16) & 0xFF);
    FUi->sbRedColor->setValue(red);
    FUi->seRedColor->setValue(red);
    FUi->sbGreenColor->setValue(green);
    FUi->seGreenColor->setValue(green);
    FUi->sbBlueColor->setValue(blue);
    FUi->seBlueColor->setValue(blue);
    // The grid selects the nearest entry, while FCurrentColor keeps the exact colour asked for.
    FUi->ColorPal->SetColor(color);
    FUi->pbxCurColor->update();
    FMuted = false;
}

void TColorSelect::SetPalette(PaletteHandle palette)
{
    // Copied before the handle is moved into the grid, so that dialog and grid share the palette.
    FPalette = palette;
    FUi->ColorPal->SetPalette(std::move(palette));
    // The nearest entry can be another one in the new palette, so the cell is chosen again.
    FUi->ColorPal->SetColor(FCurrentColor);
    update();
}

void TColorSelect::ChangeComponent(int component, int value)
{
    // Setting green (1) to 0x80 in 0x00FF0000 shifts by 8, clears the second byte and gives
    // 0x00FF8000.
    int shift = 8 * component;
    uint32_t color = (FCurrentColor & ~(0xFFu << shift)) | (uint32_t(value & 0xFF) << shift);
    SetColor(color);
}

void TColorSelect::ScrollChanged(int component, int value)
{
    if (FMuted)
        return;
    QSpinBox* spins[3] = {FUi->seRedColor, FUi->seGreenColor, FUi->seBlueColor};
    FMuted = true;
    spins[component]->setValue(value);
    FMuted = false;
    ChangeComponent(component, value);
}

void TColorSelect::SpinChanged(int component)
{
    if (FMuted)
        return;
    QSpinBox* spins[3] = {FUi->seRedColor, FUi->seGreenColor, FUi->seBlueColor};
    QScrollBar* bars[3] = {FUi->sbRedColor, FUi->sbGreenColor, FUi->sbBlueColor};
    // A field emptied while a new number is typed leaves the colour as it was.
    if (spins[component]->cleanText().trimmed().isEmpty())
        return;
    int value = spins[component]->value();
    FMuted = true;
    bars[component]->setValue(value);
    FMuted = false;
    ChangeComponent(component, value);
}

void TColorSelect::ColorPalClick()
{
    if (FMuted)
        return;
    SetColor(FUi->ColorPal->GetColor());
}

void TColorSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Brings the controls in line with the colour even when the caller never set one.
    SetColor(FCurrentColor);
}

bool TColorSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FUi->pbxCurColor && event->type() == QEvent::Paint) {
        PaintSwatch();
        // Stops the event here, so the widget's own paint handler does not run after the swatch is
        // drawn.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Must run inside the swatch's paint event, since a QPainter on a widget works only there.
void TColorSelect::PaintSwatch()
{
    // Filled with the current colour, outlined by a black 1-pixel pen inset
    // by one pixel.
    QPainter painter(FUi->pbxCurColor);
    QRect box = FUi->pbxCurColor->rect().adjusted(1, 1, -1, -1);
    painter.fillRect(box, RgbToQColor(ResolveColorRgb(FCurrentColor, FPalette.get())));
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen covers one pixel more than the rectangle's size, so the size is cut by one
    // to stay within the fill.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}
