/*
 * Keeps the whole text apart from the text QLabel shows, so the cut can be worked out afresh from
 * the original. A new text, a resize and a show all end in Elide, which reads FFullText but does
 * not change it.
 */
#include "app/mainwindow/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSizePolicy>
#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text)
{
    FFullText = text;
    Elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Without this override QLabel's own minimum width would keep the layout from shrinking the
    // label.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    Elide();
}

void ElidedLabel::Elide()
{
    // Until the label is laid out its width says nothing; it is cut when
    // it gets its place.
    if (!isVisible()) {
        setText(FFullText);
        setToolTip(QString());
        return;
    }
    const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, std::max(0, contentsRect().width()));
    setText(shown);
    setToolTip(shown == FFullText ? QString() : FFullText);
}
