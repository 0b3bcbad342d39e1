/*
 * Checks a layer that keeps notes in a table file and draws them as flags: how it opens, creates,
 * saves and reloads, and what reaches the canvas. LayerFixture fills a table in a temp directory
 * and leaves the layer closed, so a test can tell which calls open it. Drawing tests build
 * parameters through Params, call Draw and read back the calls a RecordingCanvas kept, while one
 * draws through QtCanvas into an image and reads pixels. RecordingUi supplies dialog answers,
 * which must be queued before the call that asks, and keeps the questions and messages.
 */
#include "mapmodel/notes/TMapMemoLayer.h"

#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/EAbstractError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/map/MapTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

// Name and date are fixed, so notes made here differ in position alone.
TMemoData Note(double x, double y)
{
    TMemoData note;
    note.X = x;
    note.Y = y;
    note.Who = "user";
    note.DateIn = EncodeDate(2026, 1, 2);
    return note;
}

// A layer over a notes table of the given notes; the view 0..100 × 0..100
// drawn on 200 × 200 pixels puts a note (X, Y) at pixel (2Y, 200 − 2X).
struct LayerFixture {
    // Of the three default notes the last has X = 150, above the view's 0..100: the table then
    // counts three records while two are in view.
    explicit LayerFixture(std::initializer_list<std::pair<double, double>> notes = {{50, 50}, {10, 80}, {150, 50}})
    {
        Layer.SetFileName(Name);
        Layer.CreateFile();
        for (auto [x, y] : notes)
            Layer.AddNote(Note(x, y));
        // Tests start from a closed layer, so a later StoreOpen() that is true proves the call
        // under test opened it.
        Layer.Close();
    }
    // Name is built from Dir, and members are initialised in declaration order, so Dir must stay
    // above Name. Destruction runs in reverse: Layer goes before the directory that holds its
    // file.
    TempDir Dir;
    RecordingUi Ui;
    std::string Name = Dir.File("notes.db");
    TMapMemoLayer Layer{nullptr};
};

TMapDrawParams Params(Canvas& dc, int pass = 0)
{
    return SquareViewParams(&dc, 500, pass);
}

} // namespace

TEST(TMapMemoLayer, OpenFileOnAMissingTableAsksBeforeCreatingIt)
{
    for (DialogResult answer : {DialogResult::Ok, DialogResult::Cancel}) {
        SCOPED_TRACE(answer == DialogResult::Ok ? "OK" : "Cancel");
        TempDir dir;
        RecordingUi ui;
        // The question is asked inside OpenFile, so the answer has to be queued first.
        ui.Answers.push_back(answer);
        TMapMemoLayer layer(nullptr);
        const std::string name = dir.File("new.db");
        layer.OpenFile(name);
        ASSERT_EQ(ui.Questions.size(), 1u);
        EXPECT_EQ(ui.Questions[0], "Создать новый слой?\r" + name);
        // Name and modified flag are the same for both answers: after Cancel the layer keeps the
        // name of a file that does not exist.
        EXPECT_EQ(layer.FileName(), name);
        EXPECT_TRUE(layer.GetModified());
        const bool created = answer == DialogResult::Ok;
        EXPECT_EQ(FileExists(name), created);
        EXPECT_EQ(layer.StoreOpen(), created);
        // Created, the layer is open while its table waits for the first note.
        EXPECT_FALSE(layer.GetDataSet().Active());
        if (created) {
            layer.AddNote(Note(1, 2));
            EXPECT_TRUE(layer.GetDataSet().Active());
            EXPECT_EQ(layer.GetDataSet().RecordCount(), 1);
        }
    }
}

TEST(TMapMemoLayer, CreateQuestionIsCutTo147Characters)
{
    TempDir dir;
    RecordingUi ui;
    ui.Answers.push_back(DialogResult::Cancel);
    TMapMemoLayer layer(nullptr);
    // The prompt with its line break takes 20 characters, which leaves 127 for the path. The file
    // name gives 103 of them, so the temp directory and its separator must supply at least 24 for
    // the limit to be reached.
    layer.OpenFile(dir.File(std::string(100, 'z') + ".db"));
    ASSERT_EQ(ui.Questions.size(), 1u);
    // The limit counts characters, not bytes: a Cyrillic letter of the prompt takes two bytes in
    // UTF-8, so size() would give a larger number.
    EXPECT_EQ(Utf8Length(ui.Questions[0]), 147u);
    EXPECT_EQ(ui.Questions[0].substr(0, std::string("Создать новый слой?\r").size()), "Создать новый слой?\r");
}

TEST(TMapMemoLayer, OpenFileOnAnExistingTableOpensItWithoutAsking)
{
    LayerFixture f;
    // A second layer on the same file, with no answer queued: the notes it counts must come from
    // the table the fixture wrote and closed.
    TMapMemoLayer other(nullptr);
    other.OpenFile(f.Name);
    EXPECT_TRUE(f.Ui.Questions.empty());
    EXPECT_TRUE(other.StoreOpen());
    ASSERT_TRUE(other.GetDataSet().Active());
    EXPECT_EQ(other.GetDataSet().RecordCount(), 3);
    EXPECT_EQ(other.GetDataSource().GetDataSet(), &other.GetDataSet());

    // Moving to a missing table closes the old one even when the user
    // declines to create the new.
    f.Ui.Answers.push_back(DialogResult::Cancel);
    other.OpenFile(f.Dir.File("gone.db"));
    EXPECT_FALSE(other.StoreOpen());
    EXPECT_FALSE(other.GetDataSet().Active());
}

TEST(TMapMemoLayer, LoadingTheSettingsOpensTheLayer)
{
    LayerFixture f;
    f.Layer.Open();
    MemoryStream stream;
    f.Layer.SaveHeader(stream);

    TMapMemoLayer loaded(nullptr);
    // SaveHeader leaves the position behind the written data; without the rewind LoadHeader would
    // start reading there.
    stream.SetPosition(0);
    loaded.LoadHeader(stream);
    EXPECT_EQ(loaded.FileName(), f.Name);
    EXPECT_TRUE(loaded.StoreOpen());
    EXPECT_TRUE(loaded.GetDataSet().Active());
    loaded.Close();
    EXPECT_FALSE(loaded.StoreOpen());
    EXPECT_FALSE(loaded.GetDataSet().Active());

    // A missing table leaves the loaded layer closed, silently.
    TMapMemoLayer missing(nullptr);
    // The name is set without creating a file, so the saved header refers to a table that is not
    // there.
    missing.SetFileName(f.Dir.File("missing.db"));
    MemoryStream other;
    missing.SaveHeader(other);
    other.SetPosition(0);
    TMapMemoLayer reloaded(nullptr);
    reloaded.LoadHeader(other);
    EXPECT_FALSE(reloaded.StoreOpen());
    EXPECT_TRUE(f.Ui.Messages.empty());
    EXPECT_TRUE(f.Ui.Questions.empty());
}

TEST(TMapMemoLayer, NotesAreNoMapObjects)
{
    LayerFixture f;
    TEditObjPtr obj = std::make_unique<TEditObj>();
    // A note lies exactly at (50, 50), yet the search fails. The pointer goes in holding an
    // object, so the null that follows shows the call resets it.
    EXPECT_FALSE(f.Layer.FindNearestVertex(obj, 50, 50, 100, 500));
    EXPECT_EQ(obj, nullptr);
    EXPECT_TRUE(f.Layer.StoreOpen()); // snapping opens a closed layer

    EXPECT_EQ(f.Layer.GetObjectCount(), 0);
    EXPECT_EQ(f.Layer.FindFirstAt(50, 50, 100, 500), nullptr);
    // These four calls raise an error, unlike the queries above, which answer with "nothing
    // found".
    EXPECT_THROW(f.Layer.AddObject(*std::make_unique<TEditObj>()), EAbstractError);
    EXPECT_THROW(f.Layer.ClearObjects(false), EAbstractError);
    EXPECT_THROW(f.Layer.FindByCode(1), EAbstractError);
    EXPECT_THROW(f.Layer.ExportFile(f.Dir.File("out.txt")), EAbstractError);

    // The extent does not come from the notes, whose X runs from 10 to 150 here: it is a fixed,
    // practically unbounded rectangle, with the top and right positive and the bottom and left
    // negative.
    TRectDouble extent = f.Layer.GetExtent();
    EXPECT_EQ(extent.TopX, 1.7e307);
    EXPECT_EQ(extent.BottomX, -1.7e307);
    EXPECT_EQ(extent.RightY, 1.7e307);
    EXPECT_EQ(extent.LeftY, -1.7e307);
    EXPECT_EQ(f.Layer.Extent().TopX, 1.7e307);
}

TEST(TMapMemoLayer, FlagsStandAtTheNotesInTheView)
{
    // The second note tests that the view's borders count as inside; the third, at X = 150, would
    // land at row -100 and must be skipped.
    LayerFixture f({{50, 50}, {0, 100}, {150, 50}});
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    f.Layer.Draw(p); // opens the closed layer first
    EXPECT_TRUE(f.Layer.StoreOpen());

    // Two notes in the view: (50, 50) at pixel (100, 100) and the one on the
    // view's corner at (200, 200).
    auto lines = dc.CallsNamed("LineTo");
    auto flags = dc.CallsNamed("Polygon");
    auto feet = dc.CallsNamed("Ellipse");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(flags.size(), 2u);
    ASSERT_EQ(feet.size(), 2u);
    const int at[2][2] = {{100, 100}, {200, 200}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int px = at[i][0], py = at[i][1];
        // The arguments of LineTo hold the end point alone, so the staff's start at the note is
        // checked through MoveTo below.
        EXPECT_EQ(lines[size_t(i)].Args, (std::vector<int64_t>{px, py - 25}));
        EXPECT_EQ(flags[size_t(i)].Points, (std::vector<TPoint>{{px, py - 25}, {px + 15, py - 16}, {px, py - 8}}));
        EXPECT_EQ(feet[size_t(i)].Args, (std::vector<int64_t>{px - 3, py - 3, px + 3, py + 3}));
    }
    auto moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].Args, (std::vector<int64_t>{100, 100}));

    const CanvasCall& flag = flags[0];
    ASSERT_TRUE(flag.Pen && flag.Brush);
    // Colours are 0x00BBGGRR: 0xFF0000 is blue and 0xFFFF00 is cyan.
    EXPECT_EQ(flag.Pen->Color(), 0xFF0000u);
    EXPECT_EQ(flag.Pen->Width(), 3);
    EXPECT_EQ(flag.Pen->Style(), uint32_t(PS_SOLID));
    EXPECT_EQ(flag.Brush->Color(), 0xFFFF00u);
    EXPECT_EQ(flag.Brush->Style(), BS_SOLID);
    EXPECT_EQ(flag.Rop2, R2_COPYPEN);
}

TEST(TMapMemoLayer, FlagsKeepTheirPixelSizeAtAnyScale)
{
    LayerFixture f({{50, 50}});
    RecordingCanvas dc(1000, 1000, 600);
    TMapDrawParams p = Params(dc);
    // The note is 1 unit from the left and top of a 2-unit view spread over 200 pixels, so it
    // lands at (10 + 100, 20 + 100) = (110, 120). The flag starts 25 pixels above that, at row 95,
    // the same offset as at 2 pixels per unit.
    p.Frame = TRectDouble{51, 49, 51, 49}; // 100 pixels per map unit
    p.PixelsPerInchX = p.PixelsPerInchY = 600;
    p.x1 = 10;
    p.y1 = 20;
    p.x2 = 210;
    p.y2 = 220;
    f.Layer.Draw(p);
    auto flags = dc.CallsNamed("Polygon");
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Points, (std::vector<TPoint>{{110, 95}, {125, 104}, {110, 112}}));
}

TEST(TMapMemoLayer, FlagsAppearInTheNotesPassOnly)
{
    // The table varies one condition at a time: the pass, then visibility, then a scale above the
    // maximum of 1000 set below. Passes 0 and 2 draw; -1, 1 and 3 do not.
    const struct {
        int Pass;
        bool Visible;
        double Scale;
        bool Draws;
    } cases[] = {
        {0, true, 500, true},   {2, true, 500, true},   {1, true, 500, false}, {3, true, 500, false},
        {-1, true, 500, false}, {0, false, 500, false}, {0, true, 5000, false},
    };
    LayerFixture f({{50, 50}});
    f.Layer.SetMinScale(100);
    f.Layer.SetMaxScale(1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Pass) + (c.Visible ? " visible " : " hidden ") + std::to_string(c.Scale));
        f.Layer.SetVisible(c.Visible);
        RecordingCanvas dc;
        TMapDrawParams p = Params(dc, c.Pass);
        p.ViewScale = c.Scale;
        f.Layer.Draw(p);
        EXPECT_EQ(dc.CallsNamed("Polygon").size(), c.Draws ? 1u : 0u);
    }
}

TEST(TMapMemoLayer, NothingToDrawWithoutNotesOrTable)
{
    {
        // An explicit empty list replaces the default notes, so the table has none.
        LayerFixture f({});
        RecordingCanvas dc;
        TMapDrawParams p = Params(dc);
        f.Layer.Draw(p);
        EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    }
    {
        TempDir dir;
        TMapMemoLayer layer(nullptr);
        layer.SetFileName(dir.File("missing.db"));
        RecordingCanvas dc;
        TMapDrawParams p = Params(dc);
        layer.Draw(p);
        EXPECT_FALSE(layer.StoreOpen());
        // Stricter than the neighbouring checks: with no table the canvas receives no call
        // whatever, not merely no flag.
        EXPECT_TRUE(dc.Calls().empty());
    }
    {
        LayerFixture f({{50, 50}});
        RecordingCanvas dc;
        TMapDrawParams p = Params(dc);
        // Top and bottom are both 50, the note's own X. As borders count as inside, the note is
        // not skipped for lying outside the view; the missing height has to stop it.
        p.Frame = TRectDouble{50, 50, 100, 0}; // a view of no height
        f.Layer.Draw(p);
        EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    }
}

TEST(TMapMemoLayer, DrawingMakesTheMapWindowPaletteTheProgramPalette)
{
    LayerFixture f({});
    PaletteHandle before = ProgramPalette();
    auto palette = std::make_shared<ColorPalette>();
    // The source holds its own shared pointer to the palette, so the handle it returns stays
    // valid.
    SetMapWindowPaletteSource([palette]() -> PaletteHandle { return palette; });
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    f.Layer.Draw(p);
    EXPECT_EQ(ProgramPalette(), palette);
    // The source and the program palette are set through free functions and outlive this fixture,
    // so both are put back for later tests. The check above is an EXPECT, which lets these lines
    // run even when it fails.
    SetMapWindowPaletteSource(nullptr);
    SetProgramPalette(before);
}

TEST(TMapMemoLayer, RendersBlueStaffAndCyanFlag)
{
    LayerFixture f({{50, 50}});
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope destroys the canvas, then the painter, before the image is read.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TMapDrawParams p = Params(canvas);
        f.Layer.Draw(p);
    }
    // The flag at (100, 100): staff up to row 75, flag to column 115.
    const QRgb blue = qRgb(0, 0, 255), cyan = qRgb(0, 255, 255), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(100, 95), blue);  // the staff between flag and foot
    EXPECT_EQ(image.pixel(100, 76), blue);  // its top
    // The flag spans rows 78 to 89 at column 105, so row 84 is clear of its 3-pixel outline. Exact
    // colour comparison needs such probes, away from blended edges.
    EXPECT_EQ(image.pixel(105, 84), cyan);  // inside the flag
    EXPECT_EQ(image.pixel(97, 100), blue);  // the foot's outline
    EXPECT_EQ(image.pixel(96, 90), white);  // left of the staff
    EXPECT_EQ(image.pixel(120, 84), white); // beyond the flag's tip
    EXPECT_EQ(image.pixel(100, 70), white); // above the staff
    EXPECT_EQ(image.pixel(100, 108), white); // below the foot
}
