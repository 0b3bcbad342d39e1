// QtCanvas: font mapping, text output and text measurement.

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"

#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Em sizes beyond this come only from damaged descriptions; the limit keeps
// the glyph rasteriser from allocating without bound.
constexpr int MAX_EM_PIXELS = 16384;

// Under the default rounding mode ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// The cast needs a value within int range, which is why MapFont caps its arguments with min first.
int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Underline counts characters of Text, not of the caller's string, so it must be shifted whenever
// Text is cut, as WrapLine does.
struct TextLine {
    QString Text;
    int Underline = -1; // index of the shortcut character, or −1
};

// "&x" marks x as the shortcut, "&&" stands for "&".
TextLine StripPrefix(const QString& text, bool prefix)
{
    TextLine line;
    if (!prefix) {
        line.Text = text;
        return line;
    }
    // "A&&B&C" becomes "A&BC" with Underline 3. A later shortcut overwrites an earlier one, so the
    // last in the line wins. An '&' at the very end has nothing to mark and is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&')
                line.Underline = static_cast<int>(line.Text.size());
        } else if (text[i] == u'&') {
            continue;
        }
        line.Text.append(text[i]);
    }
    return line;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            // Skipping the second half of "\r\n" keeps the pair one break; otherwise it would add
            // an empty line.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(current);
            current.clear();
        } else {
            current.append(text[i]);
        }
    }
    // Unconditional on purpose of the count: "a\n" gives "a" and "", and empty text gives one
    // empty line, so DrawText has at least one line to measure.
    lines.append(current);
    return lines;
}

// Breaks a line at blanks so that each piece fits the width; a word wider
// than the width stays whole on its own line.
std::vector<TextLine> WrapLine(const TextLine& line, int width, const QFontMetrics& m)
{
    std::vector<TextLine> pieces;
    const QString& s = line.Text;
    qsizetype start = 0;
    // Each pass cuts the piece from start up to end. If text is left over, end rests on a blank
    // that is skipped below, so start moves forward and the loop finishes even when the width is
    // zero or negative.
    while (true) {
        qsizetype end = s.size();
        if (m.horizontalAdvance(s.mid(start)) > width) {
            qsizetype fit = -1;
            for (qsizetype i = start; i < s.size(); ++i) {
                if (s[i] != u' ')
                    continue;
                // The blank itself is not measured, so a word ending exactly at the width still
                // fits. The last blank that passes this test becomes the break.
                if (m.horizontalAdvance(s.mid(start, i - start)) > width)
                    break;
                fit = i;
            }
            if (fit < 0) {
                // The first word alone is too wide: it runs on to the next blank, or to the end of
                // the text.
                fit = s.indexOf(u' ', start);
                if (fit < 0)
                    fit = s.size();
            }
            end = fit;
        }
        TextLine piece;
        piece.Text = s.mid(start, end - start);
        // Index 7 in a piece that starts at 6 becomes 1. A shortcut on a blank dropped at a break
        // falls in no piece and loses its underline.
        if (line.Underline >= start && line.Underline < end)
            piece.Underline = static_cast<int>(line.Underline - start);
        pieces.push_back(piece);
        // Blanks at a break belong to neither piece. If only blanks remain, no further piece is
        // made.
        while (end < s.size() && s[end] == u' ')
            ++end;
        if (end >= s.size())
            break;
        start = end;
    }
    return pieces;
}

} // namespace

// A negative Height is the em size itself; a positive or zero one is a cell height that is
// converted through a probe font. The size must be set before Width is handled, because the
// stretch is relative to the average character width at that size.
QFont QtCanvas::MapFont(const LogFont& description, QPaintDevice* device)
{
    QFont font;
    if (!description.FaceName.empty())
        font.setFamily(QString::fromStdString(description.FaceName));
    int weight = description.Weight <= 0 ? FW_NORMAL : std::min(description.Weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(description.Italic != 0);
    font.setUnderline(description.Underline != 0);
    font.setStrikeOut(description.StrikeOut != 0);
    // Text extents on the platform are the plain sum of whole-pixel
    // advances: no kerning, hinted metrics.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (description.Quality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);

    auto metrics = [device](const QFont& f) { return device != nullptr ? QFontMetricsF(f, device) : QFontMetricsF(f); };
    int em;
    if (description.Height < 0) {
        // The limit is tested before the sign is changed, so the most negative int, which has no
        // positive counterpart, is not negated.
        em = description.Height < -MAX_EM_PIXELS ? MAX_EM_PIXELS : -description.Height;
    } else {
        // A cell height (or the default cell of 16 pixels at 96 dpi): the em
        // size whose ascent plus descent gives it.
        int dpi = device != nullptr ? device->logicalDpiY() : 96;
        // At 144 dpi the default cell is 16 · 144 / 96 = 24 pixels.
        double cell = description.Height > 0 ? description.Height : 16.0 * dpi / 96;
        QFont probe(font);
        // Measuring at a large size keeps rounded metrics from distorting the ratio. If ascent
        // plus descent is 300 here, a cell of 20 gives 20 · 256 / 300 = 17.07, so an em of 17.
        probe.setPixelSize(256);
        QFontMetricsF m = metrics(probe);
        double h = m.ascent() + m.descent();
        em = h > 0 ? RoundHalfEven(std::min(cell * 256 / h, double(MAX_EM_PIXELS))) : static_cast<int>(cell);
    }
    font.setPixelSize(std::clamp(em, 1, MAX_EM_PIXELS));
    if (description.Width != 0) {
        double average = metrics(font).averageCharWidth();
        if (average > 0) {
            // Stretch is a percentage: a Width of 12 against an average of 8 gives 150. The sign
            // of Width is ignored, and going to double before abs avoids overflow at the most
            // negative int.
            double stretch = 100.0 * std::abs(double(description.Width)) / average;
            font.setStretch(std::clamp(RoundHalfEven(std::min(stretch, 4000.0)), 1, 4000));
        }
    }
    return font;
}

// The mapped font is kept until a different handle is selected, so repeated measuring does not
// probe again. The returned reference shows the new font once a later call rebuilds it.
const QFont& QtCanvas::CurrentQFont()
{
    if (FQtFontFor != Font()) {
        FQtFont = MapFont(Font()->Description(), FPainter.device());
        FQtFontFor = Font();
    }
    return FQtFont;
}

void QtCanvas::TextOut(int x, int y, const std::string& text)
{
    if (text.empty())
        return;
    const QFont& font = CurrentQFont();
    QFontMetrics m(font, FPainter.device());
    QString s = QString::fromStdString(text);
    int width = m.horizontalAdvance(s);
    int ascent = m.ascent();
    int descent = m.descent();
    int dx = 0;
    // dx and baseline are offsets from (x, y) in the unrotated frame, so alignment turns with the
    // text. For TA_BOTTOM the baseline lies one descent above y, which puts the bottom edge of the
    // cell on y.
    switch (TextAlign() & TA_HORZ_MASK) {
    case TA_CENTER:
        dx = -(width / 2);
        break;
    case TA_RIGHT:
        dx = -width;
        break;
    default:
        break;
    }
    int baseline;
    switch (TextAlign() & TA_VERT_MASK) {
    case TA_BASELINE:
        baseline = 0;
        break;
    case TA_BOTTOM:
        baseline = -descent;
        break;
    default:
        baseline = ascent;
        break;
    }
    // Escapement turns counter-clockwise on the screen; Qt turns clockwise.
    double angle = -Font()->Description().Escapement / 10.0;
    QRect cell(dx, baseline - ascent, width, ascent + descent);
    QTransform transform;
    transform.translate(x, y);
    transform.rotate(angle);
    // Italic and wide glyphs may reach beyond their advance.
    int margin = ascent + 2;
    // This transform must match the translate and rotate applied to the painter below, or the area
    // would not cover the turned text.
    QRect area = transform.mapRect(cell.adjusted(-margin, -margin, margin, margin));
    Render(area, [&](QPainter& p) {
        p.save();
        p.translate(x, y);
        p.rotate(angle);
        // The background covers the cell without the margin, and is filled first so that it does
        // not hide the glyphs.
        if (BkMode() == OPAQUE) {
            QColor back = DrawColor(BkColor());
            if (back.alpha() != 0)
                p.fillRect(cell, back);
        }
        QColor fore = DrawColor(TextColor());
        if (fore.alpha() != 0) {
            p.setFont(font);
            p.setPen(fore);
            p.drawText(QPoint(dx, baseline), s);
        }
        p.restore();
    });
}

int QtCanvas::DrawText(const std::string& text, TRect& rect, uint32_t format)
{
    const QFont& font = CurrentQFont();
    QFontMetrics m(font, FPainter.device());
    int ascent = m.ascent();
    int lineHeight = ascent + m.descent();
    bool single = (format & DT_SINGLELINE) != 0;
    QString all = QString::fromStdString(text);
    QStringList raw = single ? QStringList{all} : SplitLines(all);
    std::vector<TextLine> lines;
    for (const QString& r : raw) {
        TextLine line = StripPrefix(r, (format & DT_NOPREFIX) == 0);
        // Wrapping follows prefix removal, so the widths compared are those of the visible text.
        if (!single && (format & DT_WORDBREAK) != 0) {
            std::vector<TextLine> pieces = WrapLine(line, rect.Width(), m);
            lines.insert(lines.end(), pieces.begin(), pieces.end());
        } else {
            lines.push_back(line);
        }
    }
    int total = static_cast<int>(lines.size()) * lineHeight;
    // Measuring stops before any drawing and changes only Right and Bottom. The width is that of
    // the widest line after wrapping, which may exceed the given one if a single word does.
    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, m.horizontalAdvance(line.Text));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }
    int top = rect.Top;
    // Vertical placement applies to single-line text only. A line of 16 in a rectangle 30 high
    // starts 7 below its top.
    if (single && (format & DT_VCENTER) != 0)
        top = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM) != 0)
        top = rect.Bottom - lineHeight;
    QRect box(rect.Left, rect.Top, rect.Width(), rect.Height());
    TRect device = DeviceRect();
    bool clipped = (format & DT_NOCLIP) == 0;
    // Without clipping the text may leave the rectangle, so the area handed to Render is the whole
    // device.
    QRect area = clipped ? box : QRect(device.Left, device.Top, device.Width(), device.Height());
    Render(area, [&](QPainter& p) {
        p.save();
        if (clipped)
            p.setClipRect(box, Qt::IntersectClip);
        p.setFont(font);
        QColor fore = DrawColor(TextColor());
        // Zero alpha stands for transparent mode, and the loop below then skips the fill.
        QColor back = BkMode() == OPAQUE ? DrawColor(BkColor()) : QColor(0, 0, 0, 0);
        int y = top;
        for (const TextLine& line : lines) {
            int width = m.horizontalAdvance(line.Text);
            int x = rect.Left;
            if ((format & DT_CENTER) != 0)
                x = rect.Left + (rect.Width() - width) / 2;
            else if ((format & DT_RIGHT) != 0)
                x = rect.Right - width;
            if (back.alpha() != 0)
                p.fillRect(QRect(x, y, width, lineHeight), back);
            if (fore.alpha() != 0) {
                p.setPen(fore);
                p.drawText(QPoint(x, y + ascent), line.Text);
                if (line.Underline >= 0) {
                    // The shortcut's extent is the difference of two prefix widths, so the mark
                    // sits under that character, one pixel high.
                    int from = x + m.horizontalAdvance(line.Text.left(line.Underline));
                    int to = x + m.horizontalAdvance(line.Text.left(line.Underline + 1));
                    p.fillRect(QRect(from, y + ascent + 1, to - from, 1), fore);
                }
            }
            y += lineHeight;
        }
        p.restore();
    });
    // For placed single lines the result runs from the rectangle's top to the bottom of the text:
    // 7 + 16 = 23 in the case above.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)) != 0)
        return top - rect.Top + total;
    return total;
}

TSize QtCanvas::GetTextExtent(const std::string& text)
{
    QFontMetrics m(CurrentQFont(), FPainter.device());
    return {m.horizontalAdvance(QString::fromStdString(text)), m.ascent() + m.descent()};
}

TextMetrics QtCanvas::GetTextMetrics()
{
    const QFont& font = CurrentQFont();
    QFontMetrics m(font, FPainter.device());
    const LogFont& description = Font()->Description();
    TextMetrics tm;
    tm.Ascent = m.ascent();
    tm.Descent = m.descent();
    tm.Height = tm.Ascent + tm.Descent;
    // The part of the cell beyond the em: a height of 20 for an em of 16 leaves 4.
    tm.InternalLeading = std::max(0, tm.Height - font.pixelSize());
    tm.ExternalLeading = std::max(0, m.leading());
    tm.AveCharWidth = m.averageCharWidth();
    tm.MaxCharWidth = m.maxWidth();
    tm.Weight = description.Weight <= 0 ? FW_NORMAL : description.Weight;
    tm.Italic = description.Italic != 0 ? 1 : 0;
    tm.Underlined = description.Underline != 0 ? 1 : 0;
    tm.StruckOut = description.StrikeOut != 0 ? 1 : 0;
    tm.CharSet = description.CharSet;
    return tm;
}

OutlineTextMetrics QtCanvas::GetOutlineTextMetrics()
{
    OutlineTextMetrics otm;
    otm.Text = GetTextMetrics();
    const QFont& font = CurrentQFont();
    QRawFont raw = QRawFont::fromFont(font);
    QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    double unitsPerEm = raw.isValid() ? raw.unitsPerEm() : 0;
    // The typographic ascender, descender and line gap sit at offsets 68, 70
    // and 72 of the font's OS/2 table, big-endian, in design units.
    if (os2.size() >= 74 && unitsPerEm > 0) {
        auto value = [&os2](int offset) {
            // The bytes are made unsigned first, or a low byte of 0x80 and above would overwrite
            // the high one with sign bits. The outer cast restores the sign of the whole value.
            return static_cast<int16_t>((static_cast<uint8_t>(os2[offset]) << 8) | static_cast<uint8_t>(os2[offset + 1]));
        };
        // With an em of 16 pixels and 2048 units, a descender of −431 becomes −3.37 and rounds to
        // −3.
        double scale = font.pixelSize() / unitsPerEm;
        otm.Ascent = RoundHalfEven(value(68) * scale);
        otm.Descent = RoundHalfEven(value(70) * scale);
        otm.LineGap = RoundHalfEven(value(72) * scale);
        otm.EmSquare = static_cast<uint32_t>(unitsPerEm);
    } else {
        otm.Ascent = otm.Text.Ascent;
        // Negated because the table's descender is measured upward from the baseline, while the
        // text metric counts downward.
        otm.Descent = -otm.Text.Descent;
        otm.LineGap = otm.Text.ExternalLeading;
        otm.EmSquare = static_cast<uint32_t>(font.pixelSize());
    }
    return otm;
}
