#include "platform/metafiles/EmfCanvas.h"
#include "platform/metafiles/WmfCanvas.h"

#include "mapmodel/raster/MetafilePicture.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "tests/platform/canvas/CanvasTestSupport.h"
#include "tests/platform/metafiles/MetafileTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

int32_t I32(const std::string& b, size_t at)
{
    return static_cast<int32_t>(U32(b, at));
}

struct Record {
    uint32_t Type;
    size_t Offset;
    uint32_t Size;
};

// Walks the records, checking that they tile the file.
std::vector<Record> Records(const std::string& emf)
{
    std::vector<Record> out;
    size_t at = 0;
    while (at + 8 <= emf.size()) {
        Record r{U32(emf, at), at, U32(emf, at + 4)};
        EXPECT_EQ(r.Size % 4, 0u) << "record " << r.Type << " at " << at;
        EXPECT_GE(r.Size, 8u);
        if (r.Size < 8 || at + r.Size > emf.size()) {
            ADD_FAILURE() << "record " << r.Type << " at " << at << " runs past the end";
            break;
        }
        out.push_back(r);
        at += r.Size;
    }
    EXPECT_EQ(at, emf.size());
    return out;
}

std::string WriteEmf(int width, int height, int dpi, const std::function<void(Canvas&)>& draw)
{
    MemoryStream out;
    EmfCanvas canvas(out, width, height, dpi);
    draw(canvas);
    canvas.Close();
    out.SetPosition(0);
    std::string bytes(static_cast<size_t>(out.Size()), '\0');
    out.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

QImage QtRender(int skip = -1)
{
    QImage image = WhiteImage(FIXTURE_WIDTH, FIXTURE_HEIGHT);
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        DrawFixture(canvas, skip);
    }
    painter.end();
    return image;
}

// A stream that accepts a fixed number of bytes and then refuses, like a
// full disk.
class FullStream : public MemoryStream {
public:
    explicit FullStream(size_t room) : FRoom(room) {}
    size_t Write(const void* buffer, size_t count) override
    {
        const size_t n = std::min(count, FRoom);
        FRoom -= n;
        return MemoryStream::Write(buffer, n);
    }

private:
    size_t FRoom;
};

} // namespace

TEST(EmfCanvas, HeaderDeclaresTheCopysOwnSizeAndTotals)
{
    // 1181 × 591 pixels at 300 dpi: 99.99 × 50.04 mm.
    const std::string emf = WriteEmf(1181, 591, 300, [](Canvas& c) {
        c.Rectangle(10, 10, 100, 100);
        c.SelectPen(CanvasPen::Create(PS_SOLID, 2, 0xFF));
        c.LineTo(50, 50);
    });
    ASSERT_GE(emf.size(), 108u);
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 40), 0x464D4520u);
    const int bounds[] = {I32(emf, 8), I32(emf, 12), I32(emf, 16), I32(emf, 20)};
    EXPECT_EQ(std::vector<int>(bounds, bounds + 4), (std::vector<int>{0, 0, 1180, 590}));
    const int frame[] = {I32(emf, 24), I32(emf, 28), I32(emf, 32), I32(emf, 36)};
    EXPECT_EQ(std::vector<int>(frame, frame + 4), (std::vector<int>{0, 0, 9999, 5004}));
    EXPECT_EQ(I32(emf, 72), 1181); // reference device in pixels
    EXPECT_EQ(I32(emf, 76), 591);
    EXPECT_EQ(I32(emf, 80), 100); // and in millimetres
    EXPECT_EQ(I32(emf, 84), 50);
    EXPECT_EQ(I32(emf, 100), 99991); // micrometres
    EXPECT_EQ(U32(emf, 48), emf.size());
    const std::vector<Record> records = Records(emf);
    EXPECT_EQ(U32(emf, 52), records.size());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Type, 14u); // end of file

    // The picture reader gives the size in screen pixels back.
    MemoryStream in(emf);
    MetafilePicture picture;
    picture.LoadFromStream(in);
    EXPECT_EQ(picture.Width(), 378); // 1181 × 96 / 300
    EXPECT_EQ(picture.Height(), 189);
}

TEST(EmfCanvas, ObjectsAreWrittenOnChangeAndTheTableStaysSmall)
{
    // A thousand pen and brush changes: each change is one object created,
    // selected and the old one deleted, so the table never grows; the same
    // pen selected again writes nothing.
    const std::string emf = WriteEmf(100, 100, 96, [](Canvas& c) {
        PenHandle same = CanvasPen::Create(PS_SOLID, 1, 0x00FF00);
        for (int i = 0; i < 1000; ++i) {
            c.SelectPen(CanvasPen::Create(PS_SOLID, 1, static_cast<uint32_t>(i)));
            c.SelectBrush(CanvasBrush::CreateSolid(static_cast<uint32_t>(i)));
            c.Rectangle(0, 0, 10, 10);
        }
        c.SelectPen(same);
        c.Rectangle(0, 0, 10, 10);
        c.SelectPen(same);
        c.Rectangle(0, 0, 10, 10);
    });
    std::map<uint32_t, int> counts;
    for (const Record& r : Records(emf))
        ++counts[r.Type];
    EXPECT_EQ(counts[38], 1001); // pens
    EXPECT_EQ(counts[39], 1000); // brushes
    EXPECT_EQ(counts[43], 1002); // rectangles
    EXPECT_EQ(counts[40], counts[38] + counts[39] + counts[82] - 3); // all but the last three deleted
    EXPECT_LE(U32(emf, 56), 5u); // handles, the file's own included
}

TEST(EmfCanvas, TextIsUtf16AndMonochromeBitmapsTakeTheTextColours)
{
    BitmapHandle mono = CanvasBitmap::Create(3, 2, true);
    mono->Image().setPixel(1, 0, 1);
    const std::string emf = WriteEmf(200, 100, 96, [&](Canvas& c) {
        c.SetTextColor(0x0000FF);
        c.SetBkColor(0x00FF00);
        c.TextOut(5, 5, "Лес №1");
        c.StretchBlt(10, 10, 30, 20, mono, 0, 0, 3, 2, SRCCOPY);
    });
    int texts = 0, blits = 0;
    for (const Record& r : Records(emf)) {
        if (r.Type == 84) { // text
            ++texts;
            const size_t chars = U32(emf, r.Offset + 44);
            const size_t off = U32(emf, r.Offset + 48);
            std::u16string text(chars, u'\0');
            std::memcpy(text.data(), emf.data() + r.Offset + off, chars * 2);
            EXPECT_EQ(text, u"Лес №1");
            EXPECT_EQ(I32(emf, r.Offset + 36), 5);
        } else if (r.Type == 81) { // DIB copy
            ++blits;
            const size_t bmi = r.Offset + U32(emf, r.Offset + 48);
            EXPECT_EQ(emf[bmi + 14], 1) << "one bit per pixel";
            // Colour table: 0 bits the text colour, 1 bits the background.
            EXPECT_EQ(U32(emf, bmi + 40), 0x00FF0000u); // blue as B G R 0
            EXPECT_EQ(U32(emf, bmi + 44), 0x0000FF00u);
            const size_t bits = r.Offset + U32(emf, r.Offset + 56);
            EXPECT_EQ(static_cast<uint8_t>(emf[bits + 4]), 0x40) << "top row last, its second pixel set";
            EXPECT_EQ(U32(emf, r.Offset + 68), SRCCOPY);
        }
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(blits, 1);
}

TEST(MetafileCanvas, WriteFailuresAreErrors)
{
    // Refused while drawing (blocks go out early) or at the close: either
    // way an exception, never a finished file.
    using Make = std::function<std::unique_ptr<MetafileCanvas>(Stream&)>;
    const std::pair<const char*, Make> writers[] = {
        {"emf", [](Stream& s) { return std::make_unique<EmfCanvas>(s, 100, 100, 96); }},
        {"wmf", [](Stream& s) { return std::make_unique<WmfCanvas>(s, 100, 100, 96); }},
    };
    for (const auto& [name, make] : writers) {
        for (size_t room : {size_t(0), size_t(50), size_t(5000)}) {
            FullStream out(room);
            bool thrown = false;
            try {
                std::unique_ptr<MetafileCanvas> canvas = make(out);
                BitmapHandle big = CanvasBitmap::Create(800, 800, false);
                for (int i = 0; i < 4; ++i)
                    canvas->StretchBlt(0, 0, 800, 800, big, 0, 0, 800, 800, SRCCOPY);
                canvas->Close();
            } catch (const EWriteError&) {
                thrown = true;
            }
            EXPECT_TRUE(thrown) << name << " " << room;
        }
    }
}

TEST(EmfCanvas, DrawTextWritesOneTextPerLineAligned)
{
    TSize wide{};
    int lineHeight = 0;
    const std::string emf = WriteEmf(300, 200, 96, [&](Canvas& c) {
        wide = c.GetTextExtent("широкая");
        lineHeight = c.GetTextMetrics().Height;
        TRect box{10, 20, 210, 120};
        EXPECT_EQ(c.DrawText("&Один\r\nширокая", box, DT_CENTER), 2 * lineHeight);
    });
    std::vector<std::pair<int, int>> at;
    for (const Record& r : Records(emf))
        if (r.Type == 84)
            at.push_back({I32(emf, r.Offset + 36), I32(emf, r.Offset + 40)});
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], std::make_pair(10 + (200 - wide.cx) / 2, 20 + lineHeight));
    EXPECT_EQ(at[0].second, 20);
}

TEST(EmfCanvas, ConvertedPictureMatchesTheScreenRender)
{
    TempDir dir;
    const std::string emfFile = dir.File("fixture.emf");
    {
        FileStream out(emfFile, FileMode::Create);
        EmfCanvas canvas(out, FIXTURE_WIDTH, FIXTURE_HEIGHT, 96);
        DrawFixture(canvas);
        canvas.Close();
    }
    std::string error;
    ASSERT_TRUE(RunProgram("emf2svg-conv", {"-i", emfFile, "-o", dir.File("fixture.svg")}, error)) << error;
    const QImage converted = RenderSvg(dir.File("fixture.svg"), FIXTURE_WIDTH, FIXTURE_HEIGHT, error);
    ASSERT_FALSE(converted.isNull()) << error;

    KeepForInspection(dir, {"fixture.emf", "fixture.svg", "fixture.svg.png"}, QtRender());
    const long long same = DifferingPixels(converted, QtRender(), 25, dir.Path(), error);
    ASSERT_GE(same, 0) << error;
    // Edges are antialiased by the SVG renderer, the text comes from
    // another rasteriser, the stretched bitmaps are smoothed and the
    // converter rounds corners with twice the radius: a few percent of the
    // pixels may differ.
    const long long tolerance = FIXTURE_WIDTH * FIXTURE_HEIGHT * 4 / 100;
    EXPECT_LE(same, tolerance);
    // Each element is there: leaving one out of the reference makes the
    // pictures differ clearly more.
    for (int skip = 0; skip <= 10; ++skip) {
        const long long without = DifferingPixels(converted, QtRender(skip), 25, dir.Path(), error);
        EXPECT_GT(without, same + 150) << "element " << skip;
    }
}

TEST(EmfCanvas, ClipsAreSetFromASavedStateAndTheObjectsSelectedAgain)
{
    // An L-shaped region, a rectangle, then no clip: each change restores
    // the saved state, which drops the selections, so pen, brush and font
    // are selected again before the next shape.
    QRegion l(QRect(0, 0, 20, 10));
    l += QRect(0, 10, 10, 10);
    const CanvasRegion region(l);
    const std::string emf = WriteEmf(100, 100, 96, [&](Canvas& c) {
        c.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0xFF));
        c.Rectangle(0, 0, 5, 5);
        c.SelectClipRgn(&region);
        c.Rectangle(0, 0, 50, 50);
        c.IntersectClipRect(0, 0, 5, 5);
        c.Rectangle(0, 0, 50, 50);
        c.SelectClipRgn(nullptr);
        c.Rectangle(0, 0, 50, 50);
    });
    std::vector<std::string> seen;
    int selects = 0;
    for (const Record& r : Records(emf)) {
        switch (r.Type) {
        case 33: seen.push_back("save"); selects = 0; break;
        case 34: seen.push_back("restore"); break;
        case 37: ++selects; break;
        case 30: // intersect: the rectangle
            seen.push_back("rect " + std::to_string(I32(emf, r.Offset + 8)) + " " +
                           std::to_string(I32(emf, r.Offset + 12)) + " " + std::to_string(I32(emf, r.Offset + 16)) +
                           " " + std::to_string(I32(emf, r.Offset + 20)));
            break;
        case 75: // region: its rectangles
            seen.push_back("region " + std::to_string(U32(emf, r.Offset + 24)));
            break;
        case 43: seen.push_back("shape after " + std::to_string(selects) + " selects"); break;
        }
    }
    const std::vector<std::string> expected = {
        "save", "shape after 3 selects",                                    // first clip state: none
        "restore", "save", "region 2", "shape after 3 selects",             // the L
        "restore", "save", "rect 0 0 5 5", "shape after 3 selects",         // narrowed to one rectangle
        "restore", "save", "shape after 3 selects",                         // no clip again
    };
    EXPECT_EQ(seen, expected);
}
