/*
 * Shows a caption above a colour box and lets the user change the colour by clicking the box. The
 * box is a plain QWidget, so this class paints it and catches its clicks through an event filter.
 * A choice in the dialog runs OnColorChange; SetColor does not, so a form can load a value without
 * being called back.
 */
#include "foundation/ui/TfrmSetColor.h"

#include "foundation/ui/ColorSwatch.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TfrmSetColor::TfrmSetColor(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmSetColor");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    FCaption = new QLabel(QString::fromUtf8("  Цвет:"), this);
    FCaption->setObjectName("Label1");
    FBox = new QWidget(this);
    FBox->setObjectName("pbColor");
    FBox->setToolTip(QString::fromUtf8("Стиль отображения слоя"));
    FBox->setMinimumSize(40, 20);
    FBox->setCursor(Qt::PointingHandCursor);
    FBox->installEventFilter(this);
    layout->addWidget(FCaption);
    layout->addWidget(FBox, 1);
}

void TfrmSetColor::SetColor(uint32_t color)
{
    if (color == FColor)
        return;
    FColor = color;
    FBox->update();
}

void TfrmSetColor::pbColorClick()
{
    // The dialog works on a copy, so a cancelled choice leaves FColor unchanged.
    uint32_t color = FColor;
    if (!SelectColorDialog(FBox, color))
        return;
    FColor = color;
    FBox->update();
    // FColor is already stored here, and the handler runs even when the same colour was chosen
    // again.
    if (OnColorChange)
        OnColorChange(*this, color);
}

bool TfrmSetColor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FBox) {
        if (event->type() == QEvent::Paint) {
            PaintColorSwatch(*FBox, FColor);
            // Keeps the box's own paint handler from running after the swatch.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pbColorClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
