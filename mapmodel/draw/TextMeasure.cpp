#include "mapmodel/draw/TextMeasure.h"

#include "platform/canvas/QtCanvas.h"
#include "platform/core/CodePage.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

TSize MeasureText(const std::string& text, int count, const LogFont& font)
{
    // A 1-pixel image at the default density stands in for the screen: the
    // LOGFONT gives its height in pixels, so only the pixel grid matters.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TSize extent;
    {
        QtCanvas canvas(painter);
        canvas.SelectFont(CanvasFont::Create(font));
        extent = canvas.GetTextExtent(Utf8Left(text, size_t(std::max(count, 0))));
    }
    painter.end();
    return extent;
}
