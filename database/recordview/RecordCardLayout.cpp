/*
 * Computes where everything on a printed record card goes: sheets with labels, map frames and
 * object outlines, without drawing any of it. BuildRecordCard runs a CardBuilder once. It works
 * down the sheet with FY as its cursor, placing the header, the rows and, before or after them,
 * the map. When a row does not fit, NewSheet resets FY and repeats the header. A frame's scale
 * comes from CardMapScale, and the scale label may then shrink the frame before the outline copies
 * its geometry.
 */
#include "database/recordview/RecordCardLayout.h"

#include "mapmodel/store/TEditObj.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SHEET_MARGIN = 15;
constexpr double ROW_HEIGHT = 4.6;
constexpr double MEMO_ROW_HEIGHT = 9.0;
constexpr double CAPTION_HEIGHT = 4.0;
constexpr double TITLE_HEIGHT = 5.0;
constexpr double DEFAULT_VALUE_HEIGHT = 3.5;
constexpr double CAPTION_WIDTH = 60;
constexpr double BORDER_WIDTH = 0.5;
constexpr double SCALE_LABEL_WIDTH = 20;
constexpr double SCALE_LABEL_HEIGHT = 4;
constexpr double NO_OBJECT_SCALE = 2000;

// A font as the card's labels take it.
struct CardFont {
    // Build resets FValue to these defaults; AddDataSetRows then raises the height to 4.0, while
    // AddSetRows keeps 3.5.
    double Height = DEFAULT_VALUE_HEIGHT;
    bool Bold = false;
    CardAlign Align = CardAlign::Left;
};

// Good for one Build call, which moves the layout out. It keeps references to the input and the
// settings, so both must outlive it.
class CardBuilder {
public:
    CardBuilder(const RecordCardInput& input, const DBPrintSettings& settings)
        : FInput(input), FSettings(settings)
    {
    }

    RecordCardLayout Build()
    {
        // The first sheet must exist before AddHeader, because Sheet() indexes the list without a
        // check.
        FLayout.Sheets.emplace_back();
        FSheet = 0;
        FCaption = {CAPTION_HEIGHT, true, CardAlign::Left};
        FValue = {};
        FRowHeight = ROW_HEIGHT;
        FY = 0;
        AddHeader();

        // Modes 1 and 2 put a map block above or below the rows, and without an object a notice in
        // its place. Modes 3 and 4 give the map a sheet of its own before or after the rows, and
        // nothing without an object. Other values print no map.
        const int mode = FSettings.DBPrintMap;
        if (mode == 3 && FInput.Object)
            AddMapSheet(mode);
        else if (mode == 1)
            AddMapBlock(mode);

        if (FInput.FromDataSet)
            AddDataSetRows();
        else
            AddSetRows();
        FY += 1;

        if (mode == 2)
            AddMapBlock(mode);
        else if (mode == 4 && FInput.Object)
            AddMapSheet(mode);
        return std::move(FLayout);
    }

private:
    // The reference points into a vector that NewSheet grows, so fetch it again after any call
    // that may start a sheet.
    CardSheet& Sheet() { return FLayout.Sheets[FSheet]; }

    // The returned reference holds only until the next label joins the same list; callers set
    // their extras at once.
    CardLabel& AddLabel(std::vector<CardLabel>& labels, const std::string& text, const CardFont& font, double x,
                        double y, double width, double height)
    {
        CardLabel& label = labels.emplace_back();
        label.Text = text;
        label.FontHeight = font.Height;
        label.Bold = font.Bold;
        label.Align = font.Align;
        label.X = x;
        label.Y = y;
        label.Width = width;
        label.Height = height;
        return label;
    }

    // Places the text at FY but does not move FY, which lets the sheet number and the date share
    // one line.
    CardLabel& AddCaption(const std::string& text, double x, double width, double height)
    {
        return AddLabel(Sheet().Labels, text, FCaption, x, FY, width, height);
    }

    void NewSheet()
    {
        // The sheet starts with default dimensions, so a landscape turn made by AddMapSheet does
        // not carry over to it.
        FLayout.Sheets.emplace_back();
        FSheet = FLayout.Sheets.size() - 1;
        FY = 0;
        AddHeader();
    }

    // Moves FY below whatever it prints. With all three parts on and a title given, that is 4.6 +
    // 5.8 + 6 + 2.5 = 18.9. The last gap depends on the settings alone.
    void AddHeader()
    {
        const double inner = Sheet().InnerWidth();
        if (FSettings.fPrintPageNumber) {
            FCaption.Height = CAPTION_HEIGHT;
            FCaption.Align = CardAlign::Right;
            AddCaption("лист " + std::to_string(FSheet + 1), inner - 30, 30, CAPTION_HEIGHT).Anchors =
                CARD_ANCHOR_TOP | CARD_ANCHOR_RIGHT;
            FCaption.Align = CardAlign::Left;
            AddCaption(FInput.DateTimeText, 0, 50, CAPTION_HEIGHT);
            FY += ROW_HEIGHT;
        }
        if (FSettings.fPrintTitle && !FInput.Title.empty()) {
            FCaption.Height = TITLE_HEIGHT;
            FCaption.Align = CardAlign::Center;
            AddCaption(FInput.Title, 0, inner, TITLE_HEIGHT).Anchors = CARD_ANCHOR_TOP | CARD_ANCHOR_CENTER_H;
            FY += TITLE_HEIGHT + 0.8;
        }
        if (FSettings.fPrintID) {
            FCaption.Height = CAPTION_HEIGHT;
            FCaption.Align = CardAlign::Center;
            const std::string text = FInput.RecordId < 0 ? "не могу определить код объекта"
                                                         : "код объекта " + std::to_string(FInput.RecordId);
            AddCaption(text, 0, inner, CAPTION_HEIGHT).Anchors = CARD_ANCHOR_TOP | CARD_ANCHOR_CENTER_H;
            FY += CAPTION_HEIGHT * 1.5;
        }
        if (FSettings.fPrintPageNumber || FSettings.fPrintTitle || FSettings.fPrintID)
            FY += 2.5;
    }

    // The rows keep their own caption font: a header on a new sheet sets the
    // caption font for its lines, and the captions of the following rows
    // must not take the header's height or centring.
    void StartRow(double rowHeight)
    {
        // The test comes before the row is placed: with an inner height of 100, a row of 4.6 stays
        // at FY 95 (ends at 99.6) but moves to a new sheet at FY 96. It is made once, so a row
        // always gets placed.
        if (Sheet().InnerHeight() < FY + rowHeight)
            NewSheet();
        FCaption.Height = CAPTION_HEIGHT;
        FCaption.Align = CardAlign::Left;
    }

    void AddDataSetRows()
    {
        FValue.Height = CAPTION_HEIGHT;
        for (const RecordCardRow& row : FInput.Rows) {
            // Memo rows marked as links are left out and take no space.
            if (row.Memo && row.Link)
                continue;
            FRowHeight = row.Memo ? MEMO_ROW_HEIGHT : ROW_HEIGHT;
            StartRow(FRowHeight);
            AddCaption(row.Caption, 0, CAPTION_WIDTH, FCaption.Height);
            // A memo value is 4.0 * 2.1 = 8.4 high, inside its row of 9.0; other values take 4.0
            // of 4.6.
            const double height = row.Memo ? FValue.Height * 2.1 : FValue.Height;
            AddLabel(Sheet().Labels, row.Value, FValue, CAPTION_WIDTH, FY, Sheet().InnerWidth() - CAPTION_WIDTH,
                     height)
                .WordWrap = row.Memo;
            FY += FRowHeight;
        }
    }

    // Unlike AddDataSetRows, this ignores the Memo and Link marks: each row has the same height
    // and no word wrap.
    void AddSetRows()
    {
        for (const RecordCardRow& row : FInput.Rows) {
            FRowHeight = ROW_HEIGHT;
            StartRow(FRowHeight);
            AddCaption(row.Caption, 0, CAPTION_WIDTH, FCaption.Height);
            AddLabel(Sheet().Labels, row.Value, FValue, CAPTION_WIDTH, FY, Sheet().InnerWidth() - CAPTION_WIDTH,
                     FValue.Height);
            FY += FRowHeight;
        }
    }

    void AddMapBlock(int mode)
    {
        // Below the rows the block needs at least 40% of the sheet: with an inner height of 250,
        // rows that reach past 150 send it to a new sheet.
        if (mode == 2 && Sheet().InnerHeight() * 0.6 < FY)
            NewSheet();
        const double innerHeight = Sheet().InnerHeight();
        // In mode 1 a map takes half the inner height wherever it starts, the notice half of what
        // is left. With 250 and FY at 18.9 that is 125 against 115.55. In mode 2 the block fills
        // the rest of the sheet.
        const double height = mode == 1 ? (FInput.Object ? innerHeight / 2 : (innerHeight - FY) / 2)
                                        : innerHeight - FY;
        if (FInput.Object) {
            CardMapFrame& frame = Sheet().Frames.emplace_back();
            frame.X = 0;
            frame.Y = FY;
            frame.Width = Sheet().InnerWidth();
            frame.Height = height;
            // Taken from the full height before SetUpFrame may shrink the frame. A scale label
            // under the frame then ends 0.4 below the original bottom edge, inside the gap of 1.
            if (mode == 1)
                FY += height + 1;
            SetUpFrame(Sheet().Frames.size() - 1);
            return;
        }
        FCaption.Height = TITLE_HEIGHT;
        FCaption.Align = CardAlign::Center;
        CardLabel& notice = AddCaption("Запись не связана с объектом!", 0, Sheet().InnerWidth(), height);
        notice.Italic = true;
        notice.Borders = FSettings.fMapBorder;
        notice.BorderWidth = FSettings.fMapBorder ? BORDER_WIDTH : 0;
        if (mode == 1)
            FY += height + 1;
    }

    void AddMapSheet(int mode)
    {
        // Mode 4 comes after the rows and needs a fresh sheet. Mode 3 uses the first sheet, which
        // holds just the header so far, and opens the one for the rows at the end.
        if (mode == 4)
            NewSheet();
        CardSheet& sheet = Sheet();
        // Only a portrait sheet is turned. This has to precede the reads of InnerWidth and
        // InnerHeight, so that the frame takes the turned size.
        if (FSettings.MapPageOrient == 1 && sheet.Width < sheet.Height)
            std::swap(sheet.Width, sheet.Height);
        CardMapFrame& frame = sheet.Frames.emplace_back();
        frame.X = 0;
        frame.Y = FY;
        frame.Width = sheet.InnerWidth();
        frame.Height = sheet.InnerHeight() - FY;
        SetUpFrame(sheet.Frames.size() - 1);
        if (mode == 3)
            NewSheet();
    }

    // Needs FInput.Object, which the callers check. The order matters: the scale is computed from
    // the full frame, AddScaleLabel may then move or shrink it, and the outline copies the final
    // rectangle so that it covers the map exactly.
    void SetUpFrame(size_t index)
    {
        CardSheet& sheet = Sheet();
        CardMapFrame& frame = sheet.Frames[index];
        frame.Borders = FSettings.fMapBorder;
        frame.BorderWidth = FSettings.fMapBorder ? BORDER_WIDTH : 0;
        frame.MapFileName = FInput.MapFileName;
        frame.ScaleDenominator = CardMapScale(FSettings, FInput, frame.Width, frame.Height);
        const RecordCardObject& object = *FInput.Object;
        frame.CenterX = (object.XMin + object.XMax) / 2;
        frame.CenterY = (object.YMin + object.YMax) / 2;
        AddScaleLabel(sheet, frame);

        // Other kinds of object get no outline, even with the setting on.
        if (FSettings.fDrawSelectObject && (object.Kind == EDIT_CONTOUR || object.Kind == EDIT_LINE)) {
            CardOutline& outline = sheet.Outlines.emplace_back();
            outline.X = frame.X;
            outline.Y = frame.Y;
            outline.Width = frame.Width;
            outline.Height = frame.Height;
            outline.ScaleDenominator = frame.ScaleDenominator;
            outline.MapX = frame.CenterX;
            outline.MapY = frame.CenterY;
            outline.IsLine = object.Kind == EDIT_LINE;
            outline.Vertices = object.Vertices;
        }
    }

    void AddScaleLabel(CardSheet& sheet, CardMapFrame& frame)
    {
        // 1 is top left, 2 top right, 3 bottom left, 4 bottom right; any other value prints no
        // label.
        const int place = FSettings.DBPrintScale;
        if (place < 1 || place > 4)
            return;
        const bool top = place <= 2;
        const bool right = place == 2 || place == 4;
        // The height of the row laid last: 9.0 after a memo row, 4.6 when no row has been laid
        // yet.
        const double r = FRowHeight;
        double x = 0;
        double y = 0;
        // Inside the frame the position is relative to the frame and the label joins the frame's
        // own list; outside, it is in sheet coordinates and joins the sheet's.
        if (FSettings.fScaleInMapFrame) {
            x = right ? frame.Width - SCALE_LABEL_WIDTH - 2 : 2;
            y = top ? 1 : frame.Height - SCALE_LABEL_HEIGHT - 1;
        } else {
            // Without the object code line the frame moves down to make room: a frame at 10 with r
            // 4.6 starts at 14.6 and the label takes 10. With that line the frame keeps its top.
            if (top && !FSettings.fPrintID)
                frame.Y += r;
            frame.Height -= r;
            x = right ? frame.Width - SCALE_LABEL_WIDTH : frame.X;
            y = top ? frame.Y - r : frame.Y + frame.Height + 1;
        }
        const CardFont font{4.0, false, right ? CardAlign::Right : CardAlign::Left};
        std::vector<CardLabel>& labels = FSettings.fScaleInMapFrame ? frame.Labels : sheet.Labels;
        CardLabel& label = AddLabel(labels, Format("М 1:%.0f", frame.ScaleDenominator), font, x, y,
                                    SCALE_LABEL_WIDTH, SCALE_LABEL_HEIGHT);
        label.VAlign = top ? CardVAlign::Top : CardVAlign::Bottom;
        label.MarginLeft = 0.5;
        label.MarginRight = 0.5;
        label.Opaque = true;
    }

    const RecordCardInput& FInput;
    const DBPrintSettings& FSettings;
    RecordCardLayout FLayout;
    // An index and not a pointer, since adding sheets may move them in memory.
    size_t FSheet = 0;
    CardFont FCaption;
    CardFont FValue;
    double FRowHeight = ROW_HEIGHT;
    // Distance from the top of the current sheet's inner area to the next free place.
    double FY = 0;
};

} // namespace

double CardMapScale(const DBPrintSettings& settings, const RecordCardInput& input, double frameWidth,
                    double frameHeight)
{
    double scale = 0;
    switch (settings.DBPrintMapScale) {
    case 0:
        scale = input.CurrentScale;
        break;
    case 1:
        if (!input.Object) {
            scale = NO_OBJECT_SCALE;
        } else {
            const RecordCardObject& o = *input.Object;
            // The Y extent is measured against the frame's width and the X extent against its
            // height, so X runs up the sheet. The factor 2 leaves the object half the frame.
            // Extents of 50 in Y and 80 in X on a frame of 180 by 120 give about 556 and 1333; the
            // larger denominator fits both ways.
            const double byWidth = frameWidth > 0 ? (o.YMax - o.YMin) * 2 / frameWidth * 1000 : 0;
            const double byHeight = frameHeight > 0 ? (o.XMax - o.XMin) * 2 / frameHeight * 1000 : 0;
            scale = std::max(byWidth, byHeight);
        }
        break;
    default:
        // A fixed scale returns at once, so the adjustments below apply only to the current and
        // the fitted scale.
        return settings.MapScale;
    }
    // Here MapScale is the smallest denominator allowed: a fitted 1333 with MapScale 2000 becomes
    // 2000.
    if (settings.fNoMinScale && scale < settings.MapScale)
        scale = settings.MapScale;
    // An object without extent (a sign, a one-point object) or a window
    // without a scale would give a frame at scale 0.
    if (!(scale > 0))
        scale = settings.MapScale;
    return scale;
}

RecordCardLayout BuildRecordCard(const RecordCardInput& input, const DBPrintSettings& settings)
{
    return CardBuilder(input, settings).Build();
}

RecordCardPrintHandler& RecordCardPrinter()
{
    // One handler for the whole program, made on the first call and returned by reference so that
    // a caller can replace it.
    static RecordCardPrintHandler handler;
    return handler;
}
