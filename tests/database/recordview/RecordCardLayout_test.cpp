// The record card's layout: header lines, field rows and sheet breaks, the
// map frame in each of its places, its scale and scale label, the notice
// for a record without object and the object's outline.
#include "database/recordview/RecordCardLayout.h"

#include "mapmodel/store/TEditObj.h"

#include <gtest/gtest.h>

namespace {

// Builds record cards from sample records and print settings and compares the finished sheets with
// millimetre values worked out by hand. SetCard and Contour supply the record and its map object,
// NoMap and NoHeader the settings, and the tests adjust these before calling BuildRecordCard. The
// result is a list of sheets holding labels, map frames and outlines; FindLabel picks a label by
// its printed text, so the wording is checked along with the place. Sheet positions count from
// inside the 15 mm margins. The last test also calls CardMapScale directly, to try the choice of
// scale without a layout.
constexpr double INNER_W = 180; // 210 - 2 × 15
constexpr double INNER_H = 267; // 297 - 2 × 15

// Compares the whole text and returns the first match, or null when the sheet has none. It
// searches the sheet's own labels, not those held by a map frame. The pointer leads into the
// sheet, so the sheet must outlive it.
const CardLabel* FindLabel(const CardSheet& sheet, const std::string& text)
{
    for (const CardLabel& label : sheet.Labels)
        if (label.Text == text)
            return &label;
    return nullptr;
}

// A contour of 100 m north-south and 300 m east-west around (1000, 2000).
RecordCardObject Contour()
{
    RecordCardObject o;
    // X runs north and Y east, so the 300 m of Y lie along the frame's width. The bounds are
    // written by hand beside the vertices and have to be changed together with them.
    o.Kind = EDIT_CONTOUR;
    o.Vertices = {{950, 1850}, {1050, 1850}, {1050, 2150}, {950, 2150}};
    o.XMin = 950;
    o.XMax = 1050;
    o.YMin = 1850;
    o.YMax = 2150;
    return o;
}

// Object stays unset, which stands for a record not linked to the map. Captions and values carry
// the row's index from 0, so a test can name the row it expects on a sheet. With rows = 0 the card
// has no field rows, just the header and the map part.
RecordCardInput SetCard(int rows)
{
    RecordCardInput input;
    input.Title = "Участки";
    input.RecordId = 7;
    input.CurrentScale = 500;
    input.MapFileName = "demo.map";
    input.DateTimeText = "01.02.2024 10:11:12";
    for (int i = 0; i < rows; ++i)
        input.Rows.push_back({"поле " + std::to_string(i), "значение " + std::to_string(i), false, false});
    return input;
}

// Leaves the header options at their defaults, which print the sheet number, date, title and id,
// so rows start at HEADER_END.
DBPrintSettings NoMap()
{
    DBPrintSettings s;
    s.DBPrintMap = 0;
    return s;
}

// Without the header lines the first row or map starts at y = 0, which keeps the expected sums
// short. The parameter is the map mode: 0 none, 1 above the fields, 2 below them, 3 on a sheet
// before them, 4 on a sheet after them.
DBPrintSettings NoHeader(uint8_t map = 0)
{
    DBPrintSettings s;
    s.fPrintTitle = s.fPrintID = s.fPrintPageNumber = false;
    s.DBPrintMap = map;
    return s;
}

// y after the full header: 4.6 + 5.0 + 0.8 + 4.0 × 1.5 + 2.5.
constexpr double HEADER_END = 18.9;

} // namespace

TEST(RecordCardLayout, HeaderLinesTheirPlacesAndFonts)
{
    const RecordCardLayout card = BuildRecordCard(SetCard(1), NoMap());
    ASSERT_EQ(card.Sheets.size(), 1u);
    const CardSheet& sheet = card.Sheets[0];
    EXPECT_EQ(sheet.Width, 210);
    EXPECT_EQ(sheet.Height, 297);
    EXPECT_EQ(sheet.MarginLeft, 15);
    EXPECT_EQ(sheet.MarginBottom, 15);

    const CardLabel* number = FindLabel(sheet, "лист 1");
    ASSERT_NE(number, nullptr);
    // The number's 30 mm box ends at the right edge, 180 - 30 = 150, and shares the top line with
    // the date at the left edge.
    EXPECT_DOUBLE_EQ(number->X, INNER_W - 30);
    EXPECT_DOUBLE_EQ(number->Y, 0);
    EXPECT_DOUBLE_EQ(number->Width, 30);
    EXPECT_DOUBLE_EQ(number->Height, 4);
    EXPECT_EQ(number->Align, CardAlign::Right);
    EXPECT_EQ(number->Anchors, CARD_ANCHOR_TOP | CARD_ANCHOR_RIGHT);
    EXPECT_TRUE(number->Bold);

    const CardLabel* date = FindLabel(sheet, "01.02.2024 10:11:12");
    ASSERT_NE(date, nullptr);
    EXPECT_DOUBLE_EQ(date->X, 0);
    EXPECT_DOUBLE_EQ(date->Width, 50);
    EXPECT_EQ(date->Align, CardAlign::Left);

    const CardLabel* title = FindLabel(sheet, "Участки");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->Y, 4.6);
    EXPECT_DOUBLE_EQ(title->FontHeight, 5);
    EXPECT_DOUBLE_EQ(title->Width, INNER_W);
    EXPECT_EQ(title->Align, CardAlign::Center);
    EXPECT_EQ(title->Anchors, CARD_ANCHOR_TOP | CARD_ANCHOR_CENTER_H);

    const CardLabel* id = FindLabel(sheet, "код объекта 7");
    ASSERT_NE(id, nullptr);
    // The top line takes 4.6 (4 mm of text and 0.6 of space) and the title 5.8 (5.0 and 0.8), so
    // the id stands at 10.4. Its own 6.0 and the gap of 2.5 then lead to 18.9.
    EXPECT_DOUBLE_EQ(id->Y, 4.6 + 5.8);
    EXPECT_DOUBLE_EQ(id->FontHeight, 4);

    // The row follows the header and the 2.5 mm gap; the caption bold and
    // left aligned in 60 mm, the value beside it over the rest.
    const CardLabel* caption = FindLabel(sheet, "поле 0");
    const CardLabel* value = FindLabel(sheet, "значение 0");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(caption->Y, HEADER_END);
    EXPECT_DOUBLE_EQ(caption->Width, 60);
    EXPECT_EQ(caption->Align, CardAlign::Left);
    EXPECT_TRUE(caption->Bold);
    EXPECT_DOUBLE_EQ(value->X, 60);
    EXPECT_DOUBLE_EQ(value->Width, INNER_W - 60);
    EXPECT_FALSE(value->Bold);
}

TEST(RecordCardLayout, AllHeaderOptionsOffStartsAtZeroWithoutGap)
{
    const RecordCardLayout card = BuildRecordCard(SetCard(2), NoHeader());
    const CardSheet& sheet = card.Sheets.at(0);
    // Two rows give a caption and a value each, 2 × 2 = 4, so this count also proves that no
    // header label was printed.
    ASSERT_EQ(sheet.Labels.size(), 4u);
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "поле 0")->Y, 0);
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "поле 1")->Y, 4.6);
}

TEST(RecordCardLayout, TitleOnButEmptyKeepsTheGap)
{
    RecordCardInput input = SetCard(1);
    input.Title.clear();
    DBPrintSettings s = NoHeader();
    // The gap depends on the option, not on the text: an empty title adds no label and no height,
    // yet the 2.5 mm before the rows remain.
    s.fPrintTitle = true;
    // The sheet is copied out of the temporary layout, so the pointers from FindLabel stay valid
    // in the lines below.
    const CardSheet sheet = BuildRecordCard(input, s).Sheets.at(0);
    EXPECT_EQ(sheet.Labels.size(), 2u);
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "поле 0")->Y, 2.5);
}

TEST(RecordCardLayout, RecordIdBelowZeroCannotBeTold)
{
    RecordCardInput input = SetCard(0);
    // -1 stands for a record whose id is unknown. The second half of the test uses 0 to fix the
    // border: zero is still printed as a number.
    input.RecordId = -1;
    const CardSheet sheet = BuildRecordCard(input, NoMap()).Sheets.at(0);
    EXPECT_NE(FindLabel(sheet, "не могу определить код объекта"), nullptr);
    input.RecordId = 0;
    EXPECT_NE(FindLabel(BuildRecordCard(input, NoMap()).Sheets.at(0), "код объекта 0"), nullptr);
}

TEST(RecordCardLayout, MoreRowsThanFitRepeatTheHeaderOnEachSheet)
{
    // (267 - 18.9) / 4.6 = 53.9: 53 rows on each sheet.
    const RecordCardLayout card = BuildRecordCard(SetCard(120), NoMap());
    // 120 rows split into 53 + 53 + 14. Two full sheets are needed to show that the header and the
    // row position start afresh at each break.
    ASSERT_EQ(card.Sheets.size(), 3u);
    for (size_t i = 0; i < card.Sheets.size(); ++i) {
        const CardSheet& sheet = card.Sheets[i];
        SCOPED_TRACE(i);
        EXPECT_NE(FindLabel(sheet, "лист " + std::to_string(i + 1)), nullptr);
        EXPECT_NE(FindLabel(sheet, "Участки"), nullptr);
        EXPECT_NE(FindLabel(sheet, "код объекта 7"), nullptr);
        // Each label has to end within the inner height, so a row that would cross the bottom
        // margin must already have moved to the next sheet.
        for (const CardLabel& label : sheet.Labels)
            EXPECT_LE(label.Y + label.Height, sheet.InnerHeight());
    }
    // Rows count from 0, so row 52 is the 53rd and last one on the first sheet and row 53 opens
    // the second.
    const CardLabel* first = FindLabel(card.Sheets[1], "поле 53");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindLabel(card.Sheets[0], "поле 53"), nullptr);
    EXPECT_NE(FindLabel(card.Sheets[0], "поле 52"), nullptr);
    EXPECT_DOUBLE_EQ(first->Y, HEADER_END);
    // The header of the new sheet leaves the rows' captions as they were.
    EXPECT_DOUBLE_EQ(first->FontHeight, 4);
    EXPECT_EQ(first->Align, CardAlign::Left);
    EXPECT_DOUBLE_EQ(first->Height, 4);
}

TEST(RecordCardLayout, ValueFontOfASetAndOfADataSet)
{
    // The same input is laid out twice with just FromDataSet changed, so the difference of 3.5 and
    // 4 mm can come from nothing else. The label's height follows its font.
    RecordCardInput input = SetCard(1);
    const CardSheet set = BuildRecordCard(input, NoHeader()).Sheets.at(0);
    EXPECT_DOUBLE_EQ(FindLabel(set, "значение 0")->FontHeight, 3.5);
    EXPECT_DOUBLE_EQ(FindLabel(set, "значение 0")->Height, 3.5);
    input.FromDataSet = true;
    const CardSheet dataSet = BuildRecordCard(input, NoHeader()).Sheets.at(0);
    EXPECT_DOUBLE_EQ(FindLabel(dataSet, "значение 0")->FontHeight, 4);
    EXPECT_DOUBLE_EQ(FindLabel(dataSet, "значение 0")->Height, 4);
}

TEST(RecordCardLayout, DataSetMemoRowsAndMemoLinksWithoutRow)
{
    RecordCardInput input = SetCard(0);
    input.FromDataSet = true;
    // The two flags of a row are memo and link, in this order. A row with both set is left out and
    // takes no height, so the third entry here moves up to the second line at 4.6.
    input.Rows = {{"Номер", "12", false, false},
                  {"Файл", "план#c:\\plan.jpg", true, true},
                  {"Примечание", "длинный текст", true, false},
                  {"Площадь", "5", false, false},
                  // A link that is no memo keeps its row.
                  {"Ссылка", "адрес", false, true}};
    const CardSheet sheet = BuildRecordCard(input, NoHeader()).Sheets.at(0);
    EXPECT_EQ(FindLabel(sheet, "Файл"), nullptr);
    EXPECT_EQ(FindLabel(sheet, "план#c:\\plan.jpg"), nullptr);
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "Примечание")->Y, 4.6);
    const CardLabel* memo = FindLabel(sheet, "длинный текст");
    // A memo gets 2.1 times the 4 mm font, 8.4 mm, as room for wrapped text.
    EXPECT_DOUBLE_EQ(memo->Height, 4 * 2.1);
    EXPECT_TRUE(memo->WordWrap);
    EXPECT_FALSE(FindLabel(sheet, "12")->WordWrap);
    // The memo row advances by its 8.4 mm and the usual 0.6, which makes 9.0, so the next row
    // stands at 4.6 + 9.0 = 13.6.
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "Площадь")->Y, 4.6 + 9.0);
    EXPECT_NE(FindLabel(sheet, "Ссылка"), nullptr);
}

TEST(RecordCardLayout, MapAboveTheFieldsWithScaleLabelOnTheSheet)
{
    RecordCardInput input = SetCard(1);
    input.Object = Contour();
    DBPrintSettings s; // mode 1, scale label 2 on the sheet, fitted scale
    const CardSheet sheet = BuildRecordCard(input, s).Sheets.at(0);
    ASSERT_EQ(sheet.Frames.size(), 1u);
    const CardMapFrame& frame = sheet.Frames[0];
    // With the id line the frame stays where it is and gives the label r.
    EXPECT_DOUBLE_EQ(frame.X, 0);
    EXPECT_DOUBLE_EQ(frame.Y, HEADER_END);
    EXPECT_DOUBLE_EQ(frame.Width, INNER_W);
    // The map part is half the inner height, 133.5 mm. A scale label outside the frame costs the
    // frame one 4.6 mm line, which leaves 128.9.
    EXPECT_DOUBLE_EQ(frame.Height, INNER_H / 2 - 4.6);
    EXPECT_TRUE(frame.Borders);
    EXPECT_DOUBLE_EQ(frame.BorderWidth, 0.5);
    EXPECT_EQ(frame.MapFileName, "demo.map");
    EXPECT_DOUBLE_EQ(frame.CenterX, 1000);
    EXPECT_DOUBLE_EQ(frame.CenterY, 2000);
    // 300 m × 2 / 180 mm × 1000 = 3333 is larger than 100 m × 2 / 133.5 mm.
    EXPECT_NEAR(frame.ScaleDenominator, 300.0 * 2 / INNER_W * 1000, 1e-9);

    // The text shows the denominator as a whole number, 3333 for 3333.33, while the frame keeps
    // the exact value.
    const CardLabel* scale = FindLabel(sheet, "М 1:3333");
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->X, INNER_W - 20);
    // The label lies directly above the frame, from 14.3 to 18.3, at the right end of the header
    // space. This is why the frame needn't move down when the id line is printed.
    EXPECT_DOUBLE_EQ(scale->Y, HEADER_END - 4.6);
    EXPECT_DOUBLE_EQ(scale->Width, 20);
    EXPECT_DOUBLE_EQ(scale->Height, 4);
    EXPECT_EQ(scale->Align, CardAlign::Right);
    EXPECT_TRUE(scale->Opaque);
    EXPECT_DOUBLE_EQ(scale->MarginLeft, 0.5);
    EXPECT_FALSE(scale->WordWrap);

    // The rows follow the frame's first height and a millimetre.
    EXPECT_DOUBLE_EQ(FindLabel(sheet, "поле 0")->Y, HEADER_END + INNER_H / 2 + 1);

    ASSERT_EQ(sheet.Outlines.size(), 1u);
    // The outline must agree with the frame in place, height, scale and map centre; otherwise it
    // would be drawn beside the object on the map.
    const CardOutline& outline = sheet.Outlines[0];
    EXPECT_DOUBLE_EQ(outline.Y, frame.Y);
    EXPECT_DOUBLE_EQ(outline.Height, frame.Height);
    EXPECT_DOUBLE_EQ(outline.ScaleDenominator, frame.ScaleDenominator);
    EXPECT_DOUBLE_EQ(outline.MapX, 1000);
    EXPECT_FALSE(outline.IsLine);
    EXPECT_EQ(outline.Vertices.size(), 4u);
}

TEST(RecordCardLayout, ScaleLabelPlaces)
{
    RecordCardInput input = SetCard(0);
    input.Object = Contour();
    // One place of the scale label and the geometry expected for it. Places run 1 top left, 2 top
    // right, 3 bottom left, 4 bottom right. LabelX and LabelY count from the frame's corner when
    // InFrame is set, otherwise from the sheet's inner corner. Inside the frame the label keeps 2
    // mm from the side and 1 mm from the top or bottom: 180 - 20 - 2 = 158 for X at the right, and
    // h - 4 - 1 for Y at the bottom.
    struct Case {
        uint8_t Place;
        bool Inside;
        bool PrintId;
        double FrameY, FrameH, LabelX, LabelY;
        bool InFrame;
    };
    const double y = HEADER_END;
    // Without the id line the header ends at 12.9. A label outside at the top then takes that line
    // itself and pushes the frame down to 17.5; with the id line the frame stays at 18.9.
    const double yNoId = 4.6 + 5.8 + 2.5;
    const double h = INNER_H / 2;
    const Case cases[] = {
        {1, true, true, y, h, 2, 1, true},
        {2, true, true, y, h, INNER_W - 22, 1, true},
        {3, true, true, y, h, 2, h - 5, true},
        {4, true, true, y, h, INNER_W - 22, h - 5, true},
        {1, false, false, yNoId + 4.6, h - 4.6, 0, yNoId, false},
        {2, false, true, y, h - 4.6, INNER_W - 20, y - 4.6, false},
        {3, false, true, y, h - 4.6, 0, y + h - 4.6 + 1, false},
        {4, false, false, yNoId, h - 4.6, INNER_W - 20, yNoId + h - 4.6 + 1, false},
    };
    for (const Case& c : cases) {
        // The trace number joins both values: 31 is place 3 inside the frame, 30 the same place
        // outside.
        SCOPED_TRACE(int(c.Place) * 10 + c.Inside);
        DBPrintSettings s;
        s.DBPrintScale = c.Place;
        s.fScaleInMapFrame = c.Inside;
        s.fPrintID = c.PrintId;
        // The fixed scale keeps the text at 1:2000 in each case, although the frame height
        // differs, so the loop below can search for one string.
        s.DBPrintMapScale = 2;
        const CardSheet sheet = BuildRecordCard(input, s).Sheets.at(0);
        const CardMapFrame& frame = sheet.Frames.at(0);
        EXPECT_NEAR(frame.Y, c.FrameY, 1e-9);
        EXPECT_NEAR(frame.Height, c.FrameH, 1e-9);
        // A label inside the frame belongs to the frame's own list, so searching the wrong list
        // would find nothing.
        const std::vector<CardLabel>& labels = c.InFrame ? frame.Labels : sheet.Labels;
        const CardLabel* label = nullptr;
        for (const CardLabel& l : labels)
            if (l.Text == "М 1:2000")
                label = &l;
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->X, c.LabelX, 1e-9);
        EXPECT_NEAR(label->Y, c.LabelY, 1e-9);
        EXPECT_EQ(label->VAlign, c.Place <= 2 ? CardVAlign::Top : CardVAlign::Bottom);
    }
    // Place 0 prints no label, so the frame gives up no line and keeps the full 133.5 mm.
    DBPrintSettings none;
    none.DBPrintScale = 0;
    const CardSheet sheet = BuildRecordCard(input, none).Sheets.at(0);
    EXPECT_DOUBLE_EQ(sheet.Frames.at(0).Height, h);
    EXPECT_TRUE(sheet.Frames[0].Labels.empty());
}

TEST(RecordCardLayout, MapBelowTheFieldsStartsANewSheetBeyondSixtyPercent)
{
    RecordCardInput input = SetCard(10);
    input.Object = Contour();
    DBPrintSettings s;
    s.DBPrintMap = 2;
    // No scale label here, so the frame height is exactly what the rows leave over.
    s.DBPrintScale = 0;
    // 18.9 + 10 × 4.6 + 1 = 65.9: the map fills the rest of the sheet.
    RecordCardLayout card = BuildRecordCard(input, s);
    ASSERT_EQ(card.Sheets.size(), 1u);
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames.at(0).Y, HEADER_END + 46 + 1);
    // 267 - 65.9 = 201.1 mm, down to the bottom margin.
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames[0].Height, INNER_H - (HEADER_END + 47));

    // 18.9 + 32 × 4.6 + 1 = 167.1 > 160.2.
    input = SetCard(32);
    input.Object = Contour();
    card = BuildRecordCard(input, s);
    // The limit is 0.6 × 267 = 160.2 mm. Past it the map goes to a sheet of its own, with the
    // header printed again.
    ASSERT_EQ(card.Sheets.size(), 2u);
    EXPECT_TRUE(card.Sheets[0].Frames.empty());
    EXPECT_NE(FindLabel(card.Sheets[1], "лист 2"), nullptr);
    // On the new sheet the map follows the header at once; the extra millimetre applies after rows
    // only.
    EXPECT_DOUBLE_EQ(card.Sheets[1].Frames.at(0).Y, HEADER_END);
    EXPECT_DOUBLE_EQ(card.Sheets[1].Frames[0].Height, INNER_H - HEADER_END);
}

TEST(RecordCardLayout, RecordWithoutObjectGetsTheNotice)
{
    // The notice takes the rectangle the map would have had in either mode, so the rows keep the
    // same positions as on a card with a map.
    for (uint8_t mode : {1, 2}) {
        SCOPED_TRACE(int(mode));
        DBPrintSettings s = NoHeader(mode);
        RecordCardInput input = SetCard(1);
        const CardSheet sheet = BuildRecordCard(input, s).Sheets.at(0);
        EXPECT_TRUE(sheet.Frames.empty());
        const CardLabel* notice = FindLabel(sheet, "Запись не связана с объектом!");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->Italic);
        EXPECT_TRUE(notice->Bold);
        EXPECT_DOUBLE_EQ(notice->FontHeight, 5);
        EXPECT_EQ(notice->Align, CardAlign::Center);
        EXPECT_TRUE(notice->Borders);
        EXPECT_DOUBLE_EQ(notice->BorderWidth, 0.5);
        EXPECT_DOUBLE_EQ(notice->Width, INNER_W);
        if (mode == 1) {
            EXPECT_DOUBLE_EQ(notice->Y, 0);
            EXPECT_DOUBLE_EQ(notice->Height, INNER_H / 2);
            EXPECT_DOUBLE_EQ(FindLabel(sheet, "поле 0")->Y, INNER_H / 2 + 1);
        } else {
            // One row and the millimetre end at 5.6, and the notice fills the remaining 261.4 mm.
            EXPECT_DOUBLE_EQ(notice->Y, 4.6 + 1);
            EXPECT_DOUBLE_EQ(notice->Height, INNER_H - 5.6);
        }
        // The italic is the notice's own: the rows keep upright captions.
        EXPECT_FALSE(FindLabel(sheet, "поле 0")->Italic);
    }
    // The option for the map's border governs the notice as well.
    DBPrintSettings noBorder = NoHeader(1);
    noBorder.fMapBorder = false;
    const CardSheet sheet = BuildRecordCard(SetCard(0), noBorder).Sheets.at(0);
    EXPECT_FALSE(FindLabel(sheet, "Запись не связана с объектом!")->Borders);
    // Modes 3 and 4 print no map without an object.
    for (uint8_t mode : {3, 4}) {
        // In these modes the map would need a sheet of its own, so a record without object saves
        // that sheet and stays at one.
        const RecordCardLayout card = BuildRecordCard(SetCard(1), NoHeader(mode));
        EXPECT_EQ(card.Sheets.size(), 1u);
        EXPECT_EQ(FindLabel(card.Sheets[0], "Запись не связана с объектом!"), nullptr);
    }
}

TEST(RecordCardLayout, MapSheetsFirstAndLastWithLandscape)
{
    RecordCardInput input = SetCard(2);
    input.Object = Contour();
    DBPrintSettings s;
    s.DBPrintMap = 3;
    s.DBPrintScale = 0;
    // Landscape turns the map sheet alone; the sheet with the fields stays 210 mm wide.
    s.MapPageOrient = 1;
    RecordCardLayout card = BuildRecordCard(input, s);
    ASSERT_EQ(card.Sheets.size(), 2u);
    EXPECT_EQ(card.Sheets[0].Width, 297);
    EXPECT_EQ(card.Sheets[0].Height, 210);
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames.at(0).Width, 267);
    // The inner height in landscape is 210 - 30 = 180, and the header takes 18.9 of it, which
    // leaves 161.1 mm.
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames[0].Height, 180 - HEADER_END);
    EXPECT_EQ(FindLabel(card.Sheets[0], "поле 0"), nullptr);
    EXPECT_EQ(card.Sheets[1].Width, 210);
    EXPECT_DOUBLE_EQ(FindLabel(card.Sheets[1], "поле 0")->Y, HEADER_END);

    // Mode 4 swaps the order: the rows come first and the map sheet is numbered 2.
    s.DBPrintMap = 4;
    s.MapPageOrient = 0;
    card = BuildRecordCard(input, s);
    ASSERT_EQ(card.Sheets.size(), 2u);
    EXPECT_TRUE(card.Sheets[0].Frames.empty());
    EXPECT_NE(FindLabel(card.Sheets[0], "поле 1"), nullptr);
    EXPECT_NE(FindLabel(card.Sheets[1], "лист 2"), nullptr);
    EXPECT_EQ(card.Sheets[1].Width, 210);
    EXPECT_DOUBLE_EQ(card.Sheets[1].Frames.at(0).Y, HEADER_END);
}

TEST(RecordCardLayout, OutlineOnlyForContoursAndLinesWhenAsked)
{
    RecordCardInput input = SetCard(0);
    input.Object = Contour();
    // The vertices stay those of the contour, so IsLine can follow from the kind alone.
    input.Object->Kind = EDIT_LINE;
    DBPrintSettings s;
    EXPECT_TRUE(BuildRecordCard(input, s).Sheets[0].Outlines.at(0).IsLine);
    s.fDrawSelectObject = false;
    EXPECT_TRUE(BuildRecordCard(input, s).Sheets[0].Outlines.empty());
    s.fDrawSelectObject = true;
    // A sign gets its map frame but no outline, even with the option on.
    input.Object->Kind = EDIT_SIGN;
    const CardSheet sheet = BuildRecordCard(input, s).Sheets[0];
    EXPECT_TRUE(sheet.Outlines.empty());
    EXPECT_EQ(sheet.Frames.size(), 1u);
}

TEST(RecordCardLayout, MapScaleByTheSettings)
{
    RecordCardInput input = SetCard(0);
    input.CurrentScale = 500;
    RecordCardObject tiny;
    tiny.Kind = EDIT_CONTOUR;
    // The minima keep their default 0, and no vertices are set: the fitted scale comes from the
    // bounds.
    tiny.XMax = tiny.YMax = 1; // 1 m square
    input.Object = tiny;
    DBPrintSettings s;
    s.MapScale = 2000;

    // One choice of scale for a frame of 100 × 100 mm. NoMin goes into fNoMinScale, and true is
    // the value that makes MapScale the least denominator: in mode 1 the 1 m square fits at 2 /
    // 100 × 1000 = 20, which true raises to 2000 and false leaves at 20.
    struct Case {
        uint8_t Mode;
        bool NoMin;
        double Window;
        double Expected;
    };
    const Case cases[] = {
        {0, true, 500, 2000},   // the window's scale below the least one
        {0, false, 500, 500},   // no least scale
        {0, true, 10000, 10000},
        {0, false, 0, 2000},    // a window without scale
        {1, true, 500, 2000},   // a tiny object prints at 1:MapScale
        {1, false, 500, 2.0 / 100 * 1000},
        {2, false, 500, 2000},  // the fixed scale
        {7, true, 500, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode) * 10 + c.NoMin);
        s.DBPrintMapScale = c.Mode;
        s.fNoMinScale = c.NoMin;
        input.CurrentScale = c.Window;
        EXPECT_NEAR(CardMapScale(s, input, 100, 100), c.Expected, 1e-9);
    }

    // An object without extent gives no scale 0 even without a least scale.
    RecordCardObject sign;
    sign.Kind = EDIT_SIGN;
    // Equal bounds give an extent of 0, and fitting it would yield a denominator of 0.
    sign.XMin = sign.XMax = 500;
    sign.YMin = sign.YMax = 700;
    input.Object = sign;
    s.DBPrintMapScale = 1;
    s.fNoMinScale = false;
    // 1500 differs from the other scales in this test, so the result shows that the fallback for
    // such an object is MapScale.
    s.MapScale = 1500;
    const RecordCardLayout card = BuildRecordCard(input, s);
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames.at(0).ScaleDenominator, 1500);
    EXPECT_DOUBLE_EQ(card.Sheets[0].Frames[0].CenterX, 500);
    EXPECT_NE(FindLabel(card.Sheets[0], "М 1:1500"), nullptr);
    // No object: 2000.
    input.Object.reset();
    // The settings still ask for a fitted scale with MapScale 1500, so 2000 here is a default of
    // its own and not taken from them.
    EXPECT_DOUBLE_EQ(CardMapScale(s, input, 100, 100), 2000);
}
