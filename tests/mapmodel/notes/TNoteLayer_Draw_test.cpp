// Drawing of the callout-note layer: the geometry of lines, frames, leaders
// and marks on a recording canvas, and QImage renders of each frame kind,
// the text background and a note below one pixel.
//
// The fixture note: anchor (6000, 2000) at pixel A = (80, 160), target
// (4000, 1000) at P = (40, 240), height 300 = 12 pixels. Its lines are two
// characters each, 12 pixels wide on the recording canvas (half the cell
// height per character).

#include "tests/mapmodel/notes/NoteLayerTestSupport.h"

#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The order is top X, bottom X, right Y, left Y, with X as the vertical axis. Notes store
// hundredths of a map unit and a unit is 4 pixels here, so X = 6000 is 60 units, 240 pixels up
// from the bottom, which is row 160.
const TRectDouble VIEW{100, 0, 100, 0};

// A carriage return separates the lines of the text. Attach runs from 0 to 10 along the last line,
// so the default 5 means its middle.
NoteValues FixtureNote(const std::string& text = "ab\rcd\ref", double angle = 0, int32_t attach = 5)
{
    NoteValues n;
    n.Code = 1;
    n.Text = text;
    n.AnchorX = 6000;
    n.AnchorY = 2000;
    n.TargetX = 4000;
    n.TargetY = 1000;
    n.Attach = attach;
    n.Height = 300;
    n.Angle = angle;
    // These four values are constants. A test that moves the anchor or the target afterwards does
    // not adjust them.
    n.XMin = 4000;
    n.YMin = 1000;
    n.XMax = 6500;
    n.YMax = 3000;
    return n;
}

// Gives a call as text, such as "Ellipse(39,239,41,241)", so a failed comparison prints readable
// geometry.
std::string Args(const CanvasCall& call)
{
    std::string out = call.Name + "(";
    for (size_t i = 0; i < call.Args.size(); ++i)
        out += (i ? "," : "") + std::to_string(call.Args[i]);
    return out + ")";
}

// The lines drawn, as "x1,y1-x2,y2", and the shapes, as their calls.
struct Drawn {
    std::vector<std::string> Lines;
    std::vector<std::string> Shapes;
    // Entries look like "ab@80,159 h12": the string, its position and the font height in pixels.
    std::vector<std::string> Texts;
};

// Draws the layer once and sorts the recorded calls into three lists. Order is kept within a list,
// but not between a line and a shape or text; calls of other kinds are dropped.
Drawn Record(TNoteLayer& layer, RecordingCanvas& dc)
{
    layer.DrawToDC(dc, VIEW, 4, 0, 0, NOTE_DEVICE, NOTE_DEVICE);
    Drawn d;
    for (const CanvasCall& call : dc.Calls()) {
        if (call.Name == "LineTo")
            d.Lines.push_back(std::to_string(call.Points[0].X) + "," + std::to_string(call.Points[0].Y) + "-" +
                              std::to_string(call.Points[1].X) + "," + std::to_string(call.Points[1].Y));
        else if (call.Name == "Rectangle" || call.Name == "RoundRect" || call.Name == "Ellipse")
            d.Shapes.push_back(Args(call));
        else if (call.Name == "TextOut")
            d.Texts.push_back(call.Text + "@" + std::to_string(call.Args[0]) + "," + std::to_string(call.Args[1]) +
                              " h" + std::to_string(call.Font->Description().Height));
    }
    return d;
}

// A fresh canvas for each call, so a test can change the layer and record again without the
// earlier calls adding up.
Drawn Record(TNoteLayer& layer)
{
    RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
    return Record(layer, dc);
}

using Strings = std::vector<std::string>;

} // namespace

// --- geometry ----------------------------------------------------------------------

TEST(TNoteLayerDraw, LinesStepDownFromTheAnchorATenthOfTheHeightUp)
{
    // A note style has to be in force while the layer draws; without one the canvas stays empty,
    // as NothingWithoutTheStyleOrOnATextStore shows.
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote()});
    Drawn d = Record(*on.layer);
    // A tenth of 12 pixels is 1.2, so the first line goes to 160 - 1.2 = 158.8, rounded to 159.
    // The next lines follow 12 pixels apart.
    EXPECT_EQ(d.Texts, (Strings{"ab@80,159 h12", "cd@80,171 h12", "ef@80,183 h12"}));
}

TEST(TNoteLayerDraw, FrameOfEachNoteType)
{
    // C = (80, 184) the last line's origin, D = (92, 184), M = (86, 184)
    // with attach 5, B = (92, 160); the text 36 pixels high.
    struct Case {
        const char* Name;
        uint8_t Type;
        double Angle;
        Strings Lines;
        Strings Shapes;
    };
    // The mark is a circle of radius 1 around P = (40, 240). It appears in all six cases, even for
    // the unknown type that draws no line.
    const std::string shelfMark = "Ellipse(39,239,41,241)";
    // Types 0 and 4 run the leader to the anchor and underline the first line; types 1 to 3 run it
    // to M on the last line. The frame starts at the text's top, 160 - 12 = 148, and lies 2 pixels
    // outside the text at the left, right and bottom. The corner size 18 is half the text's 36
    // pixels.
    const Case cases[] = {
        {"shelf", 0, 0, {"40,240-80,160", "80,160-92,160"}, {shelfMark}},
        {"leg", 1, 0, {"40,240-86,184", "80,184-92,184"}, {shelfMark}},
        {"rectangle", 2, 0, {"40,240-86,184"}, {"Rectangle(78,148,94,186)", shelfMark}},
        {"rounded", 3, 0, {"40,240-86,184"}, {"RoundRect(78,148,94,186,18,18)", shelfMark}},
        {"none chosen", 4, 0, {"40,240-80,160", "80,160-92,160"}, {shelfMark}},
        {"unknown", 9, 0, {}, {shelfMark}},
    };
    for (const Case& c : cases) {
        // Style and layer are rebuilt for each case, so no setting carries over from the one
        // before.
        NoteStyleScope style;
        NoteLayerOn on({FixtureNote("ab\rcd\ref", c.Angle)});
        on.layer->NoteType = c.Type;
        Drawn d = Record(*on.layer);
        EXPECT_EQ(d.Lines, c.Lines) << c.Name;
        EXPECT_EQ(d.Shapes, c.Shapes) << c.Name;
    }
}

TEST(TNoteLayerDraw, TurnedNoteGetsAShelfInsteadOfItsFrame)
{
    for (uint8_t type : {2, 3}) {
        NoteStyleScope style;
        // Types 2 and 3 draw their frame at angle 0; at 0.1 they fall back to the leader and shelf
        // of type 0.
        NoteLayerOn on({FixtureNote("ab\rcd\ref", 0.1)});
        on.layer->NoteType = type;
        Drawn d = Record(*on.layer);
        // The count is asserted before indexing. The shelf itself is not compared, since its far
        // end turns with the note.
        ASSERT_EQ(d.Lines.size(), 2u) << int(type);
        EXPECT_EQ(d.Lines[0], "40,240-80,160") << int(type);
        EXPECT_EQ(d.Shapes, Strings{"Ellipse(39,239,41,241)"}) << int(type);
    }
}

TEST(TNoteLayerDraw, AttachValuePlacesTheLeaderEndAlongTheLastLine)
{
    struct Case {
        int32_t Attach;
        const char* Leader;
    };
    // The last line is 12 pixels wide from column 80, so attach 0, 5 and 10 give 80 + 12 * attach
    // / 10 = 80, 86 and 92.
    for (const Case& c : {Case{0, "40,240-80,184"}, Case{5, "40,240-86,184"}, Case{10, "40,240-92,184"}}) {
        NoteStyleScope style;
        NoteLayerOn on({FixtureNote("ab\rcd\ref", 0, c.Attach)});
        // Type 1 is needed because the leader of type 0 ends at the anchor whatever the attach
        // value.
        on.layer->NoteType = 1;
        Drawn d = Record(*on.layer);
        ASSERT_FALSE(d.Lines.empty());
        EXPECT_EQ(d.Lines[0], c.Leader) << c.Attach;
    }
}

TEST(TNoteLayerDraw, MarkOfEachLeaderBase)
{
    struct Case {
        uint8_t Base;
        Strings Shapes;
    };
    // All marks are centred on P = (40, 240): radius 1 for base 0 and 3, radius 3 for base 1,
    // nothing for the unknown 7. Base 2 is the arrow, which consists of lines and has tests of its
    // own.
    const Case cases[] = {{0, {"Ellipse(39,239,41,241)"}},
                          {1, {"Ellipse(37,237,43,243)"}},
                          {3, {"Ellipse(39,239,41,241)"}},
                          {7, {}}};
    for (const Case& c : cases) {
        NoteStyleScope style;
        NoteLayerOn on({FixtureNote()});
        on.layer->LeaderBase = c.Base;
        EXPECT_EQ(Record(*on.layer).Shapes, c.Shapes) << int(c.Base);
    }
}

TEST(TNoteLayerDraw, ArrowBarbsPointAlongTheLeader)
{
    // Target straight above the anchor: P = (80, 100), the leader runs down
    // to A = (80, 160). Barbs of 5 map units = 20 pixels at ±22.5°.
    NoteValues note = FixtureNote("ab");
    note.TargetX = 7500;
    note.TargetY = 2000;
    NoteStyleScope style;
    NoteLayerOn on({note});
    on.layer->LeaderBase = 2;
    Drawn d = Record(*on.layer);
    // The leader points straight down, so a barb ends 20 * cos 22.5° = 18 pixels below P and 20 *
    // sin 22.5° = 8 pixels to either side. The order is leader, shelf, then the two barbs; no
    // circle is drawn with them.
    EXPECT_EQ(d.Lines, (Strings{"80,100-80,160", "80,160-92,160", "80,100-72,118", "80,100-88,118"}));
    EXPECT_TRUE(d.Shapes.empty());
}

TEST(TNoteLayerDraw, ArrowFollowsTheLeaderAsDrawn)
{
    // A rectangle note turned away from 0 is drawn with a shelf: its
    // leader, and so the arrow, runs to the anchor, not to the line's end.
    NoteValues note = FixtureNote("ab", 0.0001);
    note.TargetX = 7500;
    note.TargetY = 2000;
    NoteStyleScope style;
    NoteLayerOn on({note});
    on.layer->NoteType = 2;
    on.layer->LeaderBase = 2;
    Drawn d = Record(*on.layer);
    ASSERT_EQ(d.Lines.size(), 4u);
    EXPECT_EQ(d.Lines[0], "80,100-80,160");
    EXPECT_EQ(d.Lines[2], "80,100-72,118");
    EXPECT_EQ(d.Lines[3], "80,100-88,118");
}

TEST(TNoteLayerDraw, SameHeightFlagDrawsEveryNoteWithTheLayersHeight)
{
    NoteValues tall = FixtureNote("ab");
    tall.Height = 600;
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote("ab"), tall});
    // Heights of 300 and 600 hundredths make 12 and 24 pixels. The tenth above the anchor grows
    // with them: 160 - 2.4 = 157.6, drawn at 158.
    EXPECT_EQ(Record(*on.layer).Texts, (Strings{"ab@80,159 h12", "ab@80,158 h24"}));
    on.layer->SameHeight = true;
    // The layer's height is given in map units, not hundredths: 5 units are 20 pixels, and both
    // notes take that size whatever they store.
    on.layer->SetTextHeight(5);
    EXPECT_EQ(Record(*on.layer).Texts, (Strings{"ab@80,158 h20", "ab@80,158 h20"}));
}

TEST(TNoteLayerDraw, NoteBelowOnePixelKeepsFrameLeaderAndMark)
{
    // 10 hundredths are 0.4 pixels: no text (a font of height 0 would come
    // out at its default size), the shelf collapses onto the anchor.
    NoteValues note = FixtureNote("ab\rcd");
    note.Height = 10;
    NoteStyleScope style;
    NoteLayerOn on({note});
    RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
    Drawn d = Record(*on.layer, dc);
    EXPECT_TRUE(d.Texts.empty());
    // The text is not even measured, so its width counts as 0 and the shelf runs from column 80 to
    // column 80.
    EXPECT_TRUE(dc.CallsNamed("GetTextExtent").empty());
    EXPECT_EQ(d.Lines, (Strings{"40,240-80,160", "80,160-80,160"}));
    EXPECT_EQ(d.Shapes, Strings{"Ellipse(39,239,41,241)"});
}

TEST(TNoteLayerDraw, DamagedPenBytesDrawWithTheDefaults)
{
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote()});
    // Widths in hundredths: 25 is one pixel (a wider pen draws every style
    // solid), 50 two.
    struct Case {
        uint8_t Style, Mode;
        uint16_t Width;
        uint32_t GdiStyle;
        int Rop2;
        int PenWidth;
    };
    // Style and mode are replaced separately from the width: bytes 200 and 99 give a solid pen in
    // copy mode, still one pixel wide. In the last case style 4 is valid, but two pixels of width
    // force a solid line.
    for (const Case& c : {Case{1, 14, 25, PS_DASH, R2_XORPEN, 1}, Case{5, 0, 25, PS_NULL, R2_BLACK, 1},
                          Case{200, 99, 25, PS_SOLID, R2_COPYPEN, 1}, Case{4, 4, 50, PS_SOLID, R2_COPYPEN, 2}}) {
        // One layer serves all cases, so each pass of the loop has to set all four pen fields
        // anew.
        on.layer->LeaderLine.PenStyle = c.Style;
        on.layer->LeaderLine.PenMode = c.Mode;
        on.layer->LeaderLine.Width = c.Width;
        on.layer->LeaderLine.Color = NOTE_LEADER_COLOR;
        RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
        on.layer->DrawToDC(dc, VIEW, 4, 0, 0, NOTE_DEVICE, NOTE_DEVICE);
        std::vector<CanvasCall> lines = dc.CallsNamed("LineTo");
        ASSERT_FALSE(lines.empty()) << int(c.Style);
        EXPECT_EQ(lines[0].Pen->Style(), c.GdiStyle) << int(c.Style);
        EXPECT_EQ(lines[0].Pen->Width(), c.PenWidth) << int(c.Style);
        EXPECT_EQ(lines[0].Pen->Color(), NOTE_LEADER_COLOR);
        EXPECT_EQ(lines[0].Rop2, c.Rop2) << int(c.Mode);
        EXPECT_TRUE(lines[0].Brush->IsStock());
        // The device gets its own mode back.
        EXPECT_EQ(dc.ROP2(), R2_COPYPEN);
    }
}

TEST(TNoteLayerDraw, WhatIsLeftOut)
{
    struct Case {
        const char* Name;
        NoteValues Note;
        Strings Texts;
        size_t Lines;
    };
    NoteValues empty = FixtureNote("");
    // A at y = -10: the first line lies above the view, so no line is
    // drawn, while the last line's frame at y = 14 shows.
    NoteValues textOff = FixtureNote("ab\rcd\ref");
    // 102.5 units lie 2.5 above the view's top, which is 10 pixels. The target stays in view, and
    // the two lines counted for this case are the leader and the shelf.
    textOff.AnchorX = 10250;
    NoteValues noteOff = FixtureNote("ab");
    // The anchor lands at row 400 - 600 = -200 and the target at -160, so nothing between them
    // reaches the view.
    noteOff.AnchorX = 15000; // the whole note above the view
    noteOff.TargetX = 14000;
    const Case cases[] = {{"empty text", empty, {}, 0},
                          {"first line above the view", textOff, {}, 2},
                          {"note above the view", noteOff, {}, 0}};
    for (const Case& c : cases) {
        NoteStyleScope style;
        NoteLayerOn on({c.Note});
        Drawn d = Record(*on.layer);
        EXPECT_EQ(d.Texts, c.Texts) << c.Name;
        EXPECT_EQ(d.Lines.size(), c.Lines) << c.Name;
    }
}

TEST(TNoteLayerDraw, DamagedValuesOfARecordDoNotLeaveTheirRange)
{
    // Whatever a damaged record holds, the draw computes within range (the
    // sanitizers check) and draws what fits or nothing.
    struct Case {
        const char* Name;
        // Each function spoils one aspect of a fresh fixture note, so a failure points at that
        // value alone.
        std::function<void(NoteValues&)> Damage;
        bool Texts;
    };
    const Case cases[] = {
        {"attach at the limit", [](NoteValues& n) { n.Attach = INT32_MAX; }, true},
        {"attach below the limit", [](NoteValues& n) { n.Attach = INT32_MIN; }, true},
        {"angle not a number", [](NoteValues& n) { n.Angle = std::nan(""); }, false},
        {"angle huge", [](NoteValues& n) { n.Angle = 1e300; }, true},
        {"height at the limit", [](NoteValues& n) { n.Height = INT32_MAX; }, true},
        {"height negative", [](NoteValues& n) { n.Height = -300; }, true},
        {"points at the limits", [](NoteValues& n) {
             n.TargetX = INT32_MIN;
             n.TargetY = INT32_MAX;
         }, true},
    };
    for (const Case& c : cases) {
        NoteValues note = FixtureNote("ab\rcd");
        c.Damage(note);
        NoteStyleScope style;
        NoteLayerOn on({note});
        for (uint8_t type : {0, 1, 2, 3}) {
            on.layer->NoteType = type;
            // The arrow is chosen because its barbs are computed from the leader's direction,
            // which takes the damaged points through more arithmetic than a plain circle would.
            on.layer->LeaderBase = 2;
            Drawn d = Record(*on.layer);
            // Whether any text appears is all that is compared; the positions of a damaged note
            // are left open.
            EXPECT_EQ(!d.Texts.empty(), c.Texts) << c.Name << " " << int(type);
        }
    }
    // A frame so small that a far target scales beyond even 64 bits.
    NoteValues far = FixtureNote();
    far.TargetY = INT32_MIN;
    NoteStyleScope style;
    NoteLayerOn on({far});
    RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
    // The frame is 0.0015 units across over about 1.07e9 pixels, some 7.2e11 pixels per unit. The
    // target at -2.1e7 units then lies about 1.5e19 pixels away, beyond the 9.2e18 of a signed
    // 64-bit integer. The anchor (60, 20) is inside the frame, so the note is not skipped as out
    // of view.
    on.layer->DrawToDC(dc, TRectDouble{60.0005, 59.999, 20.0005, 19.999}, 4, 0, 0, INT32_MAX / 2, INT32_MAX / 2);
    EXPECT_EQ(on.layer->LastDrawError(), nullptr);
}

TEST(TNoteLayerDraw, NothingWithoutTheStyleOrOnATextStore)
{
    NoteLayerOn on({FixtureNote()});
    {
        // No NoteStyleScope exists yet, although the layer already holds a note.
        RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
        on.layer->DrawToDC(dc, VIEW, 4, 0, 0, NOTE_DEVICE, NOTE_DEVICE);
        EXPECT_TRUE(dc.Calls().empty());
    }
    NoteStyleScope style;
    TNoteLayer texts(nullptr);
    texts.SetFileName(on.dir.File("texts.&qz"));
    texts.CreateFile();
    // The store is created again under the same name, this time as a text store, which the note
    // layer must not draw.
    texts.Store()->CreateFiles(on.dir.File("texts.&qz"), STORE_TEXT);
    RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
    texts.DrawToDC(dc, VIEW, 4, 0, 0, NOTE_DEVICE, NOTE_DEVICE);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(TNoteLayerDraw, DrawsInItsPassAndUpToItsScaleLimit)
{
    // The switches are shared by the whole program, so a copy is kept and written back at the end.
    // The check in the loop is an EXPECT, so a failure does not skip that.
    MapSwitches saved = Switches();
    Switches().TextDrawCount = 3;
    struct Case {
        int Pass;
        double Scale;
        bool Draws;
    };
    // With TextDrawCount at 3 the notes draw in pass 3 and in pass 0, but not in pass 2. The scale
    // limit is inclusive: 25000 still draws, 25001 does not.
    for (const Case& c : {Case{0, 500, true}, Case{3, 500, true}, Case{2, 500, false}, Case{0, 25000, true},
                          Case{0, 25001, false}}) {
        NoteStyleScope style;
        NoteLayerOn on({FixtureNote()});
        RecordingCanvas dc(NOTE_DEVICE, NOTE_DEVICE);
        TMapDrawParams p;
        p.DC = &dc;
        p.Frame = VIEW;
        p.x2 = NOTE_DEVICE;
        p.y2 = NOTE_DEVICE;
        p.Pass = c.Pass;
        p.ViewScale = c.Scale;
        on.layer->Draw(p);
        EXPECT_EQ(!dc.CallsNamed("TextOut").empty(), c.Draws) << c.Pass << " " << c.Scale;
    }
    Switches() = saved;
}

TEST(TNoteLayerDraw, DamagedBlockEndsWithADrawError)
{
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote("ab"), FixtureNote("cd")});
    // The second record's text length beyond the note capacity.
    TTalvLayer& store = *on.layer->Store();
    store.SetDataOpen(true);
    store.SelectBlock(0);
    BlockRecord& block = *store.CurrentBlock();
    // Records start at word 1 of the block, and the first word of a record is its size in words,
    // so adding the two gives the start of the second record.
    int32_t second = 1 + block.Words[1];
    // NOTE_LENGTH is a byte offset, while Words is indexed in 4-byte units, hence the division.
    block.Words[size_t(second + NOTE_LENGTH / 4)] = 4000;
    // The draw has to run before the data are closed, so that it meets the block as just altered.
    Drawn d = Record(*on.layer);
    store.SetDataOpen(false);
    // The first note is drawn before the damage is met; the error then names record 1, counted
    // from 0.
    EXPECT_EQ(d.Texts.size(), 1u);
    // An ASSERT, because the next lines dereference the pointer.
    ASSERT_NE(on.layer->LastDrawError(), nullptr);
    EXPECT_TRUE(on.layer->LastDrawError()->ReadError);
    EXPECT_EQ(on.layer->LastDrawError()->Record, 1);
}

// --- renders ---------------------------------------------------------------------------

namespace {

// Draws into an image of the same size as the recording canvas, so pixel positions worked out for
// the recorded calls hold here too.
QImage Render(TNoteLayer& layer, Qt::GlobalColor background = Qt::white)
{
    QImage image(NOTE_DEVICE, NOTE_DEVICE, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    {
        QtCanvas dc(painter);
        layer.DrawToDC(dc, VIEW, 4, 0, 0, NOTE_DEVICE, NOTE_DEVICE);
    }
    // Painting must end before the image is handed out; the inner scope has already destroyed the
    // canvas that uses the painter.
    painter.end();
    return image;
}

// Any pixel within `reach` of (x, y) near the colour (0x00BBGGRR), each channel
// within the tolerance: pens are antialiased at their edges.
bool ColourNear(const QImage& image, int x, int y, uint32_t bgr, int reach = 1, int tolerance = 60)
{
    // Red sits in the low byte, the reverse of Qt's order: 0x00C000 gives red 0, green 192, blue
    // 0.
    const QColor want(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    // A reach of 1 searches 3 by 3 pixels, a reach of 0 the pixel itself. Probes need to lie at
    // least that far inside the image.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            QColor c = image.pixelColor(x + dx, y + dy);
            if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                std::abs(c.blue() - want.blue()) <= tolerance)
                return true;
        }
    return false;
}

int CountNear(const QImage& image, const QRect& area, uint32_t bgr, int tolerance = 60)
{
    const QColor want(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
    // include them: QRect(80, 148, 30, 10) covers rows 148 to 157.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                 std::abs(c.blue() - want.blue()) <= tolerance;
        }
    return n;
}

// A horizontal note of one line at A = (80, 160), 12 pixels high, its
// target at P = (40, 240), attach at the line's end.
TNoteLayer& RenderFixture(NoteLayerOn& on, uint8_t type, uint8_t base)
{
    // All three settings are written on each call, so one layer can be rendered repeatedly with
    // different types and marks.
    on.layer->NoteType = type;
    on.layer->LeaderBase = base;
    on.layer->LeaderLine.Color = NOTE_LEADER_COLOR;
    return *on.layer;
}

} // namespace

TEST(TNoteLayerDraw, RendersEachFrameKind)
{
    // Two lines: "Участок", some 50 pixels wide in the 12-pixel font, and
    // ".". A = (80, 160), C = (80, 172); the probes stay where every width
    // of the first line gives the same picture.
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote("Участок\r.", 0, 10)});
    const uint32_t grey = 0xA0A0A0;
    {
        QImage image = Render(RenderFixture(on, 0, 0));
        // (60, 200) is halfway between P = (40, 240) and A = (80, 160), so a leader to the anchor
        // must cross it.
        EXPECT_TRUE(ColourNear(image, 60, 200, NOTE_LEADER_COLOR)) << "leader to the anchor";
        EXPECT_TRUE(ColourNear(image, 90, 160, NOTE_LEADER_COLOR)) << "shelf under the first line";
        // The area ends at row 157, short of the shelf at row 160, so the pixels counted belong to
        // the letters.
        EXPECT_GT(CountNear(image, QRect(80, 148, 30, 10), NOTE_TEXT_COLOR), 10) << "text";
    }
    {
        QImage image = Render(RenderFixture(on, 1, 0));
        // The leg reaches column 90 although "." is only a few pixels wide: its length comes from
        // the longer first line.
        EXPECT_TRUE(ColourNear(image, 90, 172, NOTE_LEADER_COLOR)) << "leg under the last line";
        EXPECT_FALSE(ColourNear(image, 60, 200, NOTE_LEADER_COLOR)) << "no leader to the anchor";
    }
    {
        // A grey background tells an unfilled frame from one filled with white. Qt::gray differs
        // slightly from the value compared, which the tolerance covers.
        QImage image = Render(RenderFixture(on, 2, 0), Qt::gray);
        EXPECT_TRUE(ColourNear(image, 78, 160, NOTE_LEADER_COLOR)) << "left side";
        EXPECT_TRUE(ColourNear(image, 85, 148, NOTE_LEADER_COLOR)) << "top side";
        EXPECT_TRUE(ColourNear(image, 78, 148, NOTE_LEADER_COLOR)) << "square corner";
        // The probe sits below the first line's baseline and to the right of ".", so neither
        // letters nor frame can colour it.
        EXPECT_TRUE(ColourNear(image, 100, 167, grey, 0, 40)) << "not filled";
    }
    {
        QImage image = Render(RenderFixture(on, 3, 0));
        EXPECT_TRUE(ColourNear(image, 78, 160, NOTE_LEADER_COLOR)) << "left side";
        // The curve passes close to the corner, so this probe looks at the single pixel; a wider
        // reach could pick up the arc.
        EXPECT_FALSE(ColourNear(image, 78, 148, NOTE_LEADER_COLOR, 0)) << "rounded corner";
    }
}

TEST(TNoteLayerDraw, RendersMarksAndArrow)
{
    NoteStyleScope style;
    NoteLayerOn on({FixtureNote("ab", 0, 0)});
    // Column 37 is the left edge of the circle of radius 3 around P. The point's mark spans
    // columns 39 to 41, so column 35 must stay blank.
    EXPECT_TRUE(ColourNear(Render(RenderFixture(on, 0, 1)), 37, 240, NOTE_LEADER_COLOR)) << "circle";
    EXPECT_FALSE(ColourNear(Render(RenderFixture(on, 0, 0)), 35, 240, NOTE_LEADER_COLOR, 0)) << "point";
    // The leader runs up and right from P at atan2(-80, 40); the barbs open
    // around it, 20 pixels long.
    QImage arrow = Render(RenderFixture(on, 0, 2));
    // From P to A is 40 columns right and 80 rows up, and rows grow downwards, hence the negative
    // first argument.
    const double phi = std::atan2(-80.0, 40.0);
    // Probing 15 pixels along a 20-pixel barb stays short of its end and nearly 6 pixels from the
    // leader, so the leader's own colour cannot satisfy the check.
    for (double psi : {phi + std::numbers::pi / 8, phi - std::numbers::pi / 8})
        EXPECT_TRUE(ColourNear(arrow, 40 + int(std::lround(std::cos(psi) * 15)),
                               240 + int(std::lround(std::sin(psi) * 15)), NOTE_LEADER_COLOR))
            << psi;
}

TEST(TNoteLayerDraw, RendersTheTextBackgroundOfAnOpaqueStyle)
{
    const uint32_t green = 0x00C000;
    // The cell covers the line's 12 pixels above row 159 with a small margin, and is kept narrow
    // so that most of it lies behind the letters.
    const QRect cell(80, 146, 12, 16);
    {
        // The first argument switches the background off: false paints it in the given colour,
        // true leaves it out. The braces end this style before the next one begins.
        NoteStyleScope style(false, green);
        NoteLayerOn on({FixtureNote("ab", 0, 0)});
        // The tolerance is tightened to 20 so that blended edges of letters are not counted as
        // background.
        EXPECT_GT(CountNear(Render(RenderFixture(on, 0, 0)), cell, green, 20), 20);
    }
    NoteStyleScope style(true, green);
    NoteLayerOn on({FixtureNote("ab", 0, 0)});
    EXPECT_EQ(CountNear(Render(RenderFixture(on, 0, 0)), cell, green, 20), 0);
}

TEST(TNoteLayerDraw, RendersANoteBelowOnePixelWithoutText)
{
    NoteValues note = FixtureNote("Участок", 0, 0);
    // 10 hundredths are 0.4 pixels, too small for any text.
    note.Height = 10;
    NoteStyleScope style;
    NoteLayerOn on({note});
    QImage image = Render(RenderFixture(on, 0, 1));
    EXPECT_TRUE(ColourNear(image, 60, 200, NOTE_LEADER_COLOR));
    EXPECT_TRUE(ColourNear(image, 37, 240, NOTE_LEADER_COLOR));
    // The whole image is searched, so text drawn at a fallback size or in a wrong place would be
    // found as well.
    EXPECT_EQ(CountNear(image, QRect(0, 0, NOTE_DEVICE, NOTE_DEVICE), NOTE_TEXT_COLOR, 40), 0);
}
