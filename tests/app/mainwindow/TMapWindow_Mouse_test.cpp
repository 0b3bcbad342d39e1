/*
 * Drives the map window with mouse input and checks the result: picking stored objects, entering
 * and dragging vertices, snapping, moving a whole object, and the rubber lines around redraws. The
 * fixture opens a window on an empty map, gives it an in-memory layer as the current one and reads
 * the pick tolerance at scale 1. Input goes in two ways: map points handed straight to the
 * window's handlers, or Qt mouse events sent or posted to the view. Outcomes are read back from
 * the edit object, the rubber state, the cursor, the recorded questions and the layer. In map
 * points X runs north and Y east, so a pixel's row gives X and its column gives Y.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/MouseRules.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
// Compared with the whole label text, so the leading space counts. It says: object selection, yes
// is the left button, no is the right.
const char* const QUESTION = " Выбор объекта: да - лев, нет - прав";

// A layer that keeps a few contours in memory and answers the map's finds
// and snaps over them as a store would; what is stored into it is counted.
class ShapesLayer : public TMapLayer {
public:
    ShapesLayer(TMapObj* owner, uint8_t itemType) : TMapLayer(owner)
    {
        SetItemType(itemType);
        SetName("Здания");
        SetVisible(true);
        SetActive(true);
    }

    void AddShape(std::vector<TDblPoint> points) { Shapes.push_back(std::move(points)); }

    // Every shape whose box, widened by the tolerance, holds the point.
    TEditObjPtr FindFirstAt(double x, double y, double tolerance, double) override
    {
        // A new search forgets the hits of the one before, so FindNextAt continues only the latest
        // FindFirstAt. The hits are kept as indexes in the order the shapes were added, which is
        // the order the tests expect the candidates in.
        FHits.clear();
        FNext = 0;
        for (size_t i = 0; i < Shapes.size(); ++i) {
            TEditObjPtr obj = Make(i);
            // The box is read from the object's own bounds, so they are worked out after Make has
            // added the points and before XMin and the others are used.
            obj->UpdateBounds();
            // The box is tested, not the outline, so a point in the middle of a square is a hit.
            // The comparisons are strict: a point exactly the tolerance away from the box is
            // missed.
            if (x > obj->XMin() - tolerance && x < obj->XMax() + tolerance && y > obj->YMin() - tolerance &&
                y < obj->YMax() + tolerance)
                FHits.push_back(i);
        }
        // The first hit is handed out by the same step as the later ones, so FNext already stands
        // at the second when this returns.
        return FindNextAt();
    }

    // Each hit is built anew and belongs to the caller. Past the last hit, or before any search,
    // the answer is null.
    TEditObjPtr FindNextAt() override { return FNext < FHits.size() ? Make(FHits[FNext++]) : nullptr; }

    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius, double) override
    {
        // Starting from the radius makes one comparison do both jobs: a vertex must lie strictly
        // inside the radius and be nearer than the best so far. Of two equally near vertices the
        // earlier one wins.
        double best = radius;
        std::optional<TDblPoint> found;
        for (size_t i = 0; i < Shapes.size(); ++i)
            for (size_t j = 0; j < Shapes[i].size(); ++j) {
                const TDblPoint& p = Shapes[i][j];
                if (const double d = std::hypot(p.X - x, p.Y - y); d < best) {
                    best = d;
                    found = p;
                    obj = Make(i);
                    // The snapped vertex is left as the object's current one, which is how the
                    // caller learns its index. When nothing is near enough, obj stays as it was
                    // passed in.
                    obj->SetCurrent(int(j));
                }
            }
        return found;
    }

    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double tolerance,
                                                  double) override
    {
        // Each outline is asked with the full tolerance, and the distance is then compared here,
        // so the nearest of several outlines wins and not the first one in reach.
        double best = tolerance;
        std::optional<TDblPoint> found;
        for (size_t i = 0; i < Shapes.size(); ++i)
            if (std::optional<EditVertex> v = Make(i)->NearestOnOutline(x, y, tolerance))
                if (const double d = std::hypot(v->X - x, v->Y - y); d < best) {
                    best = d;
                    found = TDblPoint{v->X, v->Y};
                    obj = Make(i);
                }
        return found;
    }

    bool AddObject(TEditObj& obj) override
    {
        // Only the vertex count is kept. The object does not join Shapes, so later finds and snaps
        // do not see what was stored.
        Added.push_back(obj.Count());
        return true;
    }

    std::vector<std::vector<TDblPoint>> Shapes;
    std::vector<int> Added;

private:
    // Builds a fresh contour from shape i on every call, so changes the window makes to a picked
    // object never reach Shapes.
    TEditObjPtr Make(size_t i) const
    {
        auto obj = std::make_unique<TEditObj>();
        obj->ResetForKind(EDIT_CONTOUR);
        for (const TDblPoint& p : Shapes[i])
            obj->AddPoint(p.X, p.Y);
        // Clears any mark left by adding the points. A changed object makes the next pick ask
        // before dropping it, and one just read from the layer must go without a question.
        obj->SetModified(false);
        return obj;
    }

    std::vector<size_t> FHits;
    size_t FNext = 0;
};

// Stands for a large layer: the map lets events run after each layer it
// draws. The draws are counted; the first one can run a step of the test.
struct SlowDrawLog {
    int Draws = 0;
    std::function<void()> DuringDraw;
};

class SlowLayer : public TMapLayer {
public:
    SlowLayer(TMapObj* owner, std::shared_ptr<SlowDrawLog> log) : TMapLayer(owner), FLog(std::move(log))
    {
        SetName("Рельеф");
        SetVisible(true);
    }

    TRectDouble GetExtent() override { return {1e6, -1e6, 1e6, -1e6}; }

    void Draw(TMapDrawParams&) override
    {
        // Counted before the step runs, so the draw that runs the step is itself in the count.
        ++FLog->Draws;
        if (FLog->DuringDraw) {
            // The step is moved out and the member emptied before the call, so a draw started from
            // within the step finds nothing to run and cannot repeat it. The explicit null is
            // needed because a moved-from std::function may still hold something.
            const std::function<void()> once = std::move(FLog->DuringDraw);
            FLog->DuringDraw = nullptr;
            once();
        }
    }

private:
    // Shared with the test, which goes on reading the count while the map owns the layers.
    std::shared_ptr<SlowDrawLog> FLog;
};

class MouseInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = WindowOnEmptyMap(Dir.File("vorlan"));
        // Scale and centre are set before anything is measured: both Pixel and the tolerance
        // depend on the view.
        View()->SetScale(1);
        View()->SetCenter(1000, 1000);
        auto layer = std::make_unique<ShapesLayer>(Window->Map(), IT_CONTOUR);
        // The map takes over the layer below. The raw pointer kept here lets tests reach Shapes
        // and Added, and is good only while the map lives.
        Layer = layer.get();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(Layer);
        // The level is 1 because a user of level 0 cannot enter points, as one of the tests shows.
        LogOnTestUser(Dir.File("users.bin"), 1);
        // A distance in map units at the present scale. It is not read again, so Px and the tests
        // that use it hold only while the scale stays at 1.
        Tolerance = Window->PickTolerance();
        // Whatever the set-up itself caused is dropped, so tests can count questions from zero.
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        // The window goes first, while the program state it was built on still exists.
        Window.reset();
        ReleaseProgramState();
    }

    TDMMapView* View() const { return Window->DMMapView; }

    // The map point of a view pixel.
    TDblPoint Pixel(int col, int row) const { return {View()->RowToMapX(row), View()->ColToMapY(col)}; }

    // A square of side 2·half pixels around a pixel, as map points.
    std::vector<TDblPoint> Square(int col, int row, int half) const
    {
        // The corners start at the top left and run clockwise on the screen. For Square(300, 200,
        // 20) index 0 is pixel (280, 180) and index 2 is pixel (320, 220); tests pick corners by
        // these indexes.
        return {Pixel(col - half, row - half), Pixel(col + half, row - half), Pixel(col + half, row + half),
                Pixel(col - half, row + half)};
    }

    void Move(const TDblPoint& p, Qt::KeyboardModifiers shift = {})
    {
        Window->DMMapViewMapMouseMove(View(), shift, p.X, p.Y);
    }
    // Calls the select handler and then the button handler directly, in that order, without
    // passing through the view's own event handling. The map point is used as given, not rounded
    // to a pixel.
    void Press(const TDblPoint& p, Qt::KeyboardModifiers shift = {})
    {
        Window->DMMapViewSelectObj(View(), shift, p.X, p.Y);
        Window->DMMapViewMouseDown(View(), Qt::LeftButton);
    }
    void Release(const TDblPoint& p, Qt::KeyboardModifiers shift = {})
    {
        // The handler takes a pixel here, not a map point: Y becomes the column and X the row.
        Window->DMMapViewMouseUp(View(), Qt::LeftButton, TPoint{View()->MapYToCol(p.Y), View()->MapXToRow(p.X)},
                                 shift);
    }
    // Moving onto the point first lets the cursor tell what is there.
    void Click(const TDblPoint& p, Qt::KeyboardModifiers shift = {})
    {
        Move(p, shift);
        Press(p, shift);
        Release(p, shift);
    }

    // n pixels in map units.
    double Px(double n) const { return n * Tolerance / MouseRules::PICK_TOLERANCE_PIXELS; }

    // Real mouse events of the view at a pixel.
    std::unique_ptr<QMouseEvent> MouseEvent(QEvent::Type type, int col, int row, Qt::MouseButton button) const
    {
        const QPointF at(col, row);
        // Qt reports the buttons held after the event, so a press includes its own button and a
        // release does not. Moves carry no button either, even in the middle of a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        return std::make_unique<QMouseEvent>(type, at, View()->mapToGlobal(at), button, held, Qt::NoModifier);
    }
    void SendMouse(QEvent::Type type, int col, int row, Qt::MouseButton button)
    {
        // sendEvent delivers at once and does not take the event over; the temporary frees it
        // after the call.
        QApplication::sendEvent(View(), MouseEvent(type, col, row, button).get());
    }
    // Queued as the window system delivers it: it reaches the view when
    // events next run.
    void PostMouse(QEvent::Type type, int col, int row, Qt::MouseButton button)
    {
        // The event queue owns a posted event and deletes it after delivery, hence the release.
        QCoreApplication::postEvent(View(), MouseEvent(type, col, row, button).release());
    }
    void SendPress(int col, int row, Qt::MouseButton button) { SendMouse(QEvent::MouseButtonPress, col, row, button); }
    void SendMove(int col, int row) { SendMouse(QEvent::MouseMove, col, row, Qt::NoButton); }
    void SendRelease(int col, int row) { SendMouse(QEvent::MouseButtonRelease, col, row, Qt::LeftButton); }

    // Leaves the contour unfinished, with its last point as the current vertex. The reference
    // belongs to the window and is good only while the window keeps this edit object.
    TEditObj& EnterContour(const std::vector<TDblPoint>& points)
    {
        Window->SetEditorOn(true);
        Window->SetEditMode(emContour);
        for (const TDblPoint& p : points)
            Click(p);
        return *Window->EditObj();
    }

    std::string Oper() const { return Window->lbOper->text().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    ShapesLayer* Layer = nullptr;
    double Tolerance = 0;
};

TEST_F(MouseInput, TheQuestionCyclesThroughTheObjectsAtThePoint)
{
    // Three squares around one centre, so a single press hits them all. Their first corners lie on
    // rows 140, 130 and 120, and the X of vertex 0 is enough to tell which one is shown.
    for (int half : {10, 20, 30})
        Layer->AddShape(Square(200, 150, half));
    auto shown = [this] { return Window->EditObj() ? Window->EditObj()->GetX(0) : 0.0; };
    Window->SetSelectMode(smObject);
    Window->SetViewCursor(vcArrow);

    SendPress(200, 150, Qt::LeftButton);
    EXPECT_EQ(shown(), Layer->Shapes[0][0].X);
    EXPECT_EQ(Oper(), QUESTION);
    // While the question stands the view is out of select mode, so the next press answers it
    // instead of starting a new pick.
    EXPECT_EQ(View()->MouseMode(), mmNone);
    EXPECT_EQ(Window->ViewCursor(), vcQuest);

    SendPress(200, 150, Qt::RightButton);
    EXPECT_EQ(shown(), Layer->Shapes[1][0].X);
    EXPECT_EQ(View()->MouseMode(), mmNone);

    // The last candidate ends the question by itself.
    SendPress(200, 150, Qt::RightButton);
    EXPECT_EQ(shown(), Layer->Shapes[2][0].X);
    EXPECT_EQ(View()->MouseMode(), mmSelect);
    EXPECT_EQ(Oper(), " Выбор объекта");
    EXPECT_EQ(Window->ViewCursor(), vcArrow);
    // The window holds the following candidate ready, and null here means there is none left. That
    // is why the third square is accepted without another click.
    EXPECT_EQ(Window->NextEditObj(), nullptr);

    // A left click keeps the one shown.
    SendPress(200, 150, Qt::LeftButton);
    SendPress(200, 150, Qt::RightButton);
    SendPress(200, 150, Qt::LeftButton);
    EXPECT_EQ(shown(), Layer->Shapes[1][0].X);
    EXPECT_EQ(View()->MouseMode(), mmSelect);
    EXPECT_EQ(Window->NextEditObj(), nullptr);
    EXPECT_EQ(Oper(), " Выбор объекта");

    // A candidate dropped elsewhere (the map closed) ends the question at
    // the next press, so that the view picks again.
    SendPress(200, 150, Qt::LeftButton);
    ASSERT_EQ(View()->MouseMode(), mmNone);
    Window->SetNextEditObj(nullptr);
    SendPress(200, 150, Qt::LeftButton);
    EXPECT_EQ(View()->MouseMode(), mmSelect);
    EXPECT_EQ(Oper(), " Выбор объекта");
}

TEST_F(MouseInput, APickAsksBeforeDroppingAChangedObject)
{
    Layer->AddShape(Square(100, 100, 10));
    // Three entered points that were never stored, so the edit object counts as changed.
    EnterContour({Pixel(300, 200), Pixel(320, 200), Pixel(320, 220)});
    Window->SetSelectMode(smObject);

    Ui.Answers = {DialogResult::Cancel};
    Press(Pixel(100, 100));
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Отменить операцию?");
    // Cancel keeps all three entered points and the pick does not take place.
    EXPECT_EQ(Window->EditObj()->Count(), 3);

    Ui.Answers = {DialogResult::Ok};
    Press(Pixel(100, 100));
    EXPECT_EQ(Window->EditObj()->GetX(0), Layer->Shapes[0][0].X);

    // An unchanged object goes without a question; nothing under the mouse
    // releases it.
    Press(Pixel(250, 250));
    EXPECT_EQ(Window->EditObj(), nullptr);
    // Still the two questions from the presses on the square: the object picked there was
    // unchanged, so releasing it asked nothing.
    EXPECT_EQ(Ui.Questions.size(), 2u);
}

TEST_F(MouseInput, ClicksEnterAContourWithRubberLinesBehind)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    const TDblPoint a = Pixel(100, 100);
    const TDblPoint b = Pixel(200, 100);
    const TDblPoint c = Pixel(200, 200);

    Click(a);
    TEditObj& obj = *Window->EditObj();
    ASSERT_EQ(obj.Count(), 1);
    // One vertex gives one rubber line, from that vertex to the mouse.
    EXPECT_EQ(Window->RubberState(), 1);
    EXPECT_EQ(Window->RubberAnchorA(), a);
    EXPECT_TRUE(Window->RubberLinesShown());

    // The rubber line follows the mouse.
    Move(b);
    EXPECT_EQ(Window->RubberCursorPoint(), b);

    Click(b);
    Click(c);
    ASSERT_EQ(obj.Count(), 3);
    EXPECT_EQ(obj.GetX(2), c.X);
    EXPECT_EQ(obj.GetY(2), c.Y);
    // A contour closes: the second line runs back to the first vertex.
    EXPECT_EQ(Window->RubberState(), 2);
    EXPECT_EQ(Window->RubberAnchorA(), c);
    EXPECT_EQ(Window->RubberAnchorB(), a);

    Window->FinishInput();
    // The three vertices are stored as entered; the closing side adds no fourth point.
    EXPECT_EQ(Layer->Added, std::vector<int>{3});
}

TEST_F(MouseInput, ShiftTurnsTheNewSegmentKeepingItsLength)
{
    // The last segment runs 15° east of north; the click lies at 40°.
    const TDblPoint a = Pixel(150, 250);
    // Angles are counted from north towards east, so the cosine goes to X and the sine to Y. The
    // point need not fall on a whole pixel, since Click passes map points through.
    const TDblPoint b{a.X + Px(100) * std::cos(pi / 12), a.Y + Px(100) * std::sin(pi / 12)};
    TEditObj& obj = EnterContour({a, b});
    const double length = Px(80);
    // 80 pixels from b at 40°, which is a turn of 25° from the last segment.
    const TDblPoint off{b.X + length * std::cos(pi * 40 / 180), b.Y + length * std::sin(pi * 40 / 180)};

    struct Case {
        const char* Name;
        Qt::KeyboardModifiers Shift;
        double Angle;
    };
    // Shift: a turn of 25° becomes 45°, so 60°; with Alt 40° becomes 45°.
    for (const Case& k : {Case{"Shift", Qt::ShiftModifier, pi / 3},
                          Case{"ShiftAlt", Qt::ShiftModifier | Qt::AltModifier, pi / 4}}) {
        SCOPED_TRACE(k.Name);
        // Each case starts from the same place: b is the current vertex and the rubber lines are
        // anchored to it again. Without this the second case would depend on where the first one
        // left off.
        obj.SetCurrent(1);
        Window->SetRubberAnchors(true);
        const int before = obj.Count();
        Click(off, k.Shift);
        ASSERT_EQ(obj.Count(), before + 1);
        // The new vertex becomes the current one, so its index is read from there and not assumed.
        const int added = obj.Current();
        EXPECT_NEAR(std::hypot(obj.GetX(added) - b.X, obj.GetY(added) - b.Y), length, 1e-6);
        // With Shift alone the turn is counted from the last segment, 15° + 45° = 60°. With Alt as
        // well the direction itself is rounded, 40° to 45°, whatever the last segment was.
        EXPECT_NEAR(std::atan2(obj.GetY(added) - b.Y, obj.GetX(added) - b.X), k.Angle, 1e-9);
        obj.SetCurrent(added);
        // Takes the contour back to two vertices for the next case.
        obj.DeleteCurrentPoint();
    }
}

TEST_F(MouseInput, ASnappingClickTakesExactVertices)
{
    Layer->AddShape(Square(300, 100, 20));
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(150, 100), Pixel(150, 150)});
    Window->SetSnapping(true);
    // Half the tolerance: well within reach of a snap, yet far enough off that an unsnapped point
    // would fail the exact comparisons.
    const double near = Tolerance / 2;

    // Another vertex of the same object, within 8 pixels.
    const TDblPoint own{obj.GetX(0) + near, obj.GetY(0)};
    Press(own);
    // The contour now has two vertices at the same place, 0 and 3, and 3 is the current one.
    ASSERT_EQ(obj.Count(), 4);
    EXPECT_EQ(obj.GetX(3), obj.GetX(0));
    EXPECT_EQ(obj.GetY(3), obj.GetY(0));
    EXPECT_EQ(obj.GetPoint(3).Type, VERTEX_FILLET);

    // Near the current vertex only the map is asked, and it has nothing.
    Press(TDblPoint{obj.GetX(3) + near, obj.GetY(3)});
    EXPECT_EQ(obj.Count(), 4);

    // A stored vertex of the map.
    const TDblPoint stored = Layer->Shapes[0][0];
    Press(TDblPoint{stored.X, stored.Y - near});
    ASSERT_EQ(obj.Count(), 5);
    EXPECT_EQ(obj.GetX(4), stored.X);
    EXPECT_EQ(obj.GetY(4), stored.Y);
    EXPECT_EQ(obj.GetPoint(4).Type, VERTEX_FILLET);
    ASSERT_NE(Window->SnapEditObj(), nullptr);
    // The layer left the found corner as the current vertex, and here it is corner 0.
    EXPECT_EQ(Window->SnapEditObj()->Current(), 0);

    // Halfway along the square's first side, away from its vertices.
    const TDblPoint onSide = Pixel(300, 80);
    Globals().Cfg->LinkLines = false;
    Press(onSide);
    EXPECT_EQ(obj.Count(), 5);
    Globals().Cfg->LinkLines = true;
    Press(onSide);
    ASSERT_EQ(obj.Count(), 6);
    EXPECT_EQ(obj.GetPoint(5).Type, VERTEX_PROJECTED);
    EXPECT_NEAR(obj.GetX(5), onSide.X, 1e-9);
}

TEST_F(MouseInput, DraggingASnappedVertexMakesItPlain)
{
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(200, 100), Pixel(200, 200)});
    obj.Items(2)->Type = VERTEX_FILLET;
    // Cleared so that the later check proves the drag itself marks the object as changed.
    obj.SetModified(false);
    const TDblPoint current{obj.GetX(2), obj.GetY(2)};

    // The move comes before the press so that the cursor turns to sizing over the current vertex;
    // the press then starts a drag and adds no point.
    Move(current);
    EXPECT_EQ(Window->ViewCursor(), vcSizing);
    Press(current);
    // State 3 stands for a drag in progress; the release below brings the two entry lines back,
    // anchored at the new place.
    EXPECT_EQ(Window->RubberState(), 3);

    const TDblPoint to = Pixel(230, 260);
    Move(to);
    EXPECT_EQ(obj.GetX(2), to.X);
    EXPECT_EQ(obj.GetY(2), to.Y);
    EXPECT_EQ(obj.GetPoint(2).Type, VERTEX_PLAIN);
    EXPECT_TRUE(obj.Modified());

    Release(to);
    EXPECT_EQ(Window->RubberState(), 2);
    EXPECT_EQ(Window->RubberAnchorA(), to);
}

TEST_F(MouseInput, ReleasingADraggedVertexNearAnotherSnapsOntoIt)
{
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(200, 100), Pixel(200, 200)});
    const TDblPoint current{obj.GetX(2), obj.GetY(2)};
    Move(current);
    Press(current);
    // Three columns and two rows from the first vertex, about 3.6 pixels, which is within the snap
    // distance.
    const TDblPoint nearFirst = Pixel(103, 98);
    Move(nearFirst);
    // Snapping is switched on only after the last move, so the jump onto the first vertex can come
    // only from the release.
    Window->SetSnapping(true);
    Release(nearFirst);
    EXPECT_EQ(obj.GetX(2), obj.GetX(0));
    EXPECT_EQ(obj.GetY(2), obj.GetY(0));
    // A vertex dragged onto another stays plain, unlike one added by a snapping click, which
    // becomes a fillet vertex.
    EXPECT_EQ(obj.GetPoint(2).Type, VERTEX_PLAIN);
    EXPECT_EQ(Window->RubberState(), 2);
}

TEST_F(MouseInput, TheTextDirectionHandleSizesWithCtrlAndTurnsWithout)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    Window->SetEditText("Дом");
    // The text object exists once the mode and the text are set; no click is needed to place it.
    TEditObj& obj = *Window->EditObj();
    const TDblPoint base = obj.Points().Base;
    const TDblPoint direction = obj.Points().Direction;
    const double angle = Window->TextAngle();
    const double height = Window->HeightValue();

    Move(direction);
    EXPECT_EQ(Window->ViewCursor(), vcArrow);
    Press(direction);
    // Index 1 is the direction handle; the base point is index 0.
    EXPECT_EQ(obj.Current(), 1);

    // Twice as far along the same line: twice the height, same angle.
    Move(TDblPoint{base.X + 2 * (direction.X - base.X), base.Y + 2 * (direction.Y - base.Y)}, Qt::ControlModifier);
    EXPECT_NEAR(Window->HeightValue(), 2 * height, 1e-9);
    // Compared exactly: with Ctrl the angle must not be touched at all, not merely come out nearly
    // the same.
    EXPECT_EQ(Window->TextAngle(), angle);

    const double sized = Window->HeightValue();
    // Due north of the base, which for the text is a right angle, π/2. The distance now differs
    // from before, yet without Ctrl the height stays.
    Move(TDblPoint{base.X + 40, base.Y});
    EXPECT_EQ(Window->HeightValue(), sized);
    EXPECT_DOUBLE_EQ(Window->TextAngle(), pi / 2);

    Release(TDblPoint{base.X + 40, base.Y});
    EXPECT_EQ(Window->RubberState(), 0);
}

TEST_F(MouseInput, ASignDraggedByItsBaseSnapsToAStoredVertexOnRelease)
{
    Layer->AddShape(Square(300, 200, 20));
    Window->SetEditorOn(true);
    Window->SetEditMode(emSymbol);
    TEditObj& sign = *Window->EditObj();
    const TDblPoint base = sign.Points().Base;
    const int col = View()->MapYToCol(base.Y);
    const int row = View()->MapXToRow(base.X);

    SendMove(col, row);
    EXPECT_EQ(Window->ViewCursor(), vcArrow);
    SendPress(col, row, Qt::LeftButton);
    EXPECT_EQ(sign.Current(), 0);
    EXPECT_EQ(Window->RubberState(), 3);

    // Three pixels off the square's corner at (320, 220).
    const TDblPoint stored = Layer->Shapes[0][2];
    SendMove(317, 223);
    // The base goes right to the mouse pixel, exactly, as snapping is still off. The release at
    // the same pixel then moves it onto the corner.
    EXPECT_EQ(sign.Points().Base, Pixel(317, 223));
    Window->SetSnapping(true);
    SendRelease(317, 223);
    EXPECT_NEAR(sign.Points().Base.X, stored.X, 1e-9);
    EXPECT_NEAR(sign.Points().Base.Y, stored.Y, 1e-9);
    EXPECT_EQ(Window->RubberState(), 0);
}

TEST_F(MouseInput, SelectVertexCentresTheViewOnlyWithMapGoto)
{
    // 100000 units north of the centre, far outside the view. The point is added to the object
    // directly, since a click could not reach it.
    const TDblPoint far{View()->GetCenterX() + 100000, View()->GetCenterY()};
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(200, 100)});
    obj.AddPoint(far.X, far.Y);
    obj.SetCurrent(0);

    // The vertices are 0 to 2, so 3 is out of range and the call changes nothing.
    Window->SelectVertex(3);
    EXPECT_EQ(obj.Current(), 0);

    Globals().Cfg->MapGoto = false;
    const double centreX = View()->GetCenterX();
    Window->SelectVertex(2);
    EXPECT_EQ(obj.Current(), 2);
    EXPECT_EQ(View()->GetCenterX(), centreX);

    Globals().Cfg->MapGoto = true;
    // Vertex 2 is already current, and the view is centred on it all the same.
    Window->SelectVertex(2);
    EXPECT_NEAR(View()->GetCenterX(), far.X, 1e-6);
}

TEST_F(MouseInput, ClicksChangeNothingWhileRotatingOrForALevelZeroUser)
{
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(150, 100)});
    Window->BeginRotateObject();
    Click(Pixel(200, 200));
    EXPECT_EQ(obj.Count(), 2);
    EXPECT_EQ(obj.GetX(1), Pixel(150, 100).X);

    // Ending the rotation leaves the user's level as the only thing that can hold back the next
    // click.
    Window->EndRotateObject();
    LogOnTestUser(Dir.File("users.bin"), 0);
    Click(Pixel(200, 200));
    EXPECT_EQ(obj.Count(), 2);
}

TEST_F(MouseInput, PutNextPointKeepsThePointInView)
{
    TEditObj& obj = EnterContour({Pixel(100, 100)});
    // Takes map coordinates directly, with no mouse event, and continues the contour as a click
    // would: the new vertex becomes the anchor.
    Window->PutNextPoint(Pixel(150, 120).X, Pixel(150, 120).Y);
    ASSERT_EQ(obj.Count(), 2);
    EXPECT_EQ(Window->RubberAnchorA(), Pixel(150, 120));
    EXPECT_TRUE(Window->RubberLinesShown());

    const TDblPoint far{View()->GetCenterX() - 50000, View()->GetCenterY() + 50000};
    Window->PutNextPoint(far.X, far.Y);
    ASSERT_EQ(obj.Count(), 3);
    // The point lies far outside the view, so the view is centred on it.
    EXPECT_NEAR(View()->GetCenterX(), far.X, 1e-6);
    EXPECT_NEAR(View()->GetCenterY(), far.Y, 1e-6);
}

TEST_F(MouseInput, MovingTheWholeObjectLandsOnTheSnappedVertex)
{
    Layer->AddShape(Square(300, 200, 20));
    TEditObj& obj = EnterContour({Pixel(100, 100), Pixel(150, 100), Pixel(150, 150)});
    const std::vector<TDblPoint> before{{obj.GetX(0), obj.GetY(0)}, {obj.GetX(1), obj.GetY(1)}};
    Window->BeginMoveObject();
    Window->SetSnapping(true);

    // The first click takes the object's own vertex 0 exactly.
    Press(TDblPoint{before[0].X + Tolerance / 2, before[0].Y});
    EXPECT_TRUE(Window->MoveStarted());
    const TDblPoint step = Pixel(110, 120);
    // The object follows the mouse between the clicks: every vertex shifts by step minus the old
    // place of vertex 0, here checked on vertex 1.
    Move(step);
    EXPECT_NEAR(obj.GetX(1) - before[1].X, step.X - before[0].X, 1e-9);
    EXPECT_NEAR(obj.GetY(1) - before[1].Y, step.Y - before[0].Y, 1e-9);

    // The second click lands vertex 0 on the stored vertex near it.
    const TDblPoint stored = Layer->Shapes[0][0];
    Press(TDblPoint{stored.X + Tolerance / 3, stored.Y});
    EXPECT_FALSE(Window->MoveStarted());
    EXPECT_NEAR(obj.GetX(0), stored.X, 1e-9);
    EXPECT_NEAR(obj.GetY(0), stored.Y, 1e-9);
    // The object is shifted as a whole, so the distance between its vertices is what it was.
    EXPECT_NEAR(obj.GetX(1) - obj.GetX(0), before[1].X - before[0].X, 1e-9);
}

TEST_F(MouseInput, TheRubberLinesAreDrawnOverTheMapAndComeBackAfterARedraw)
{
    // The first paint lays the window out, which sizes the view.
    View()->grab();
    EnterContour({Pixel(100, 100), Pixel(200, 100)});
    View()->RedrawMap();
    // Sent through the view after the redraw, so the lines end at a known pixel and the later
    // pictures can be compared.
    SendMove(250, 200);
    ASSERT_TRUE(Window->RubberLinesShown());
    EXPECT_EQ(Window->RubberCursorPoint(), Pixel(250, 200));
    const QImage shown = View()->grab().toImage();
    Window->HideRubberLines();
    const QImage hidden = View()->grab().toImage();
    EXPECT_NE(shown, hidden);

    // The redraw wiped them; they come back at the mouse.
    View()->RedrawMap();
    EXPECT_TRUE(Window->RubberLinesShown());
    // The same picture to the pixel: the lines are restored with the same anchors and the same
    // mouse point.
    EXPECT_EQ(View()->grab().toImage(), shown);
}

// On a large map the draw lets events run between layers. Contour clicks
// made then stop the draw and are all entered once it has ended; the rubber
// lines that follow the mouse afterwards never draw the map again.
TEST_F(MouseInput, ContourClicksWhileTheMapDrawsAreAllEntered)
{
    auto log = std::make_shared<SlowDrawLog>();
    for (int i = 0; i < 10; ++i)
        Window->Map()->Add(std::make_unique<SlowLayer>(Window->Map(), log));
    // InstallUiHooks hands back the set it replaces, so installing an empty one is the way to read
    // the present hooks. Only ProcessMessages is changed before they are put back.
    UiHooks hooks = InstallUiHooks(UiHooks{});
    hooks.ProcessMessages = [] { QApplication::processEvents(); };
    InstallUiHooks(hooks);
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    View()->grab();
    View()->RedrawMap();
    // An undisturbed redraw reaches all ten slow layers, which gives the single draw counted
    // further down its meaning.
    ASSERT_GE(log->Draws, 10);

    const std::vector<std::pair<int, int>> clicks{{100, 100}, {200, 100}, {200, 200}};
    log->Draws = 0;
    // Runs inside the first slow layer's draw. The events are posted, not sent, so they wait until
    // the map lets events run after that layer. Clicks is captured by reference and outlives the
    // redraw.
    log->DuringDraw = [&] {
        for (const auto& [col, row] : clicks) {
            PostMouse(QEvent::MouseMove, col, row, Qt::NoButton);
            PostMouse(QEvent::MouseButtonPress, col, row, Qt::LeftButton);
            PostMouse(QEvent::MouseButtonRelease, col, row, Qt::LeftButton);
        }
    };
    // Marks the map as needing a draw, so the redraw goes through the layers again.
    View()->InvalidateMap();
    View()->RedrawMap();
    // The first press stopped the draw after the layer that let it in.
    EXPECT_EQ(log->Draws, 1);
    // The stopped draw left an incomplete bitmap, which has to stay marked as out of date.
    EXPECT_TRUE(View()->BackBitmapStale());
    ASSERT_NE(Window->EditObj(), nullptr);
    const TEditObj& obj = *Window->EditObj();
    ASSERT_EQ(obj.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(obj.GetX(i), Pixel(clicks[i].first, clicks[i].second).X);
        EXPECT_EQ(obj.GetY(i), Pixel(clicks[i].first, clicks[i].second).Y);
    }
    EXPECT_EQ(Window->RubberState(), 2);

    // Completes the picture first. Otherwise the grabs below could draw the layers to catch up,
    // and the count would say nothing about the rubber lines.
    View()->RedrawMap();
    log->Draws = 0;
    const QImage before = View()->grab().toImage();
    for (const int col : {210, 230, 250}) {
        SendMove(col, 220);
        View()->grab();
        QApplication::processEvents();
    }
    EXPECT_EQ(log->Draws, 0);
    EXPECT_EQ(Window->RubberCursorPoint(), Pixel(250, 220));
    // The picture has changed although no layer was drawn, so the lines did move on the screen.
    EXPECT_NE(View()->grab().toImage(), before);
}

TEST_F(MouseInput, ZoomingMovesTheScreenPositionsOfTheObject)
{
    TEditObj& obj = EnterContour({Pixel(100, 100)});
    View()->SetScale(View()->GetScale() * 2);
    // Vertices keep their screen column and row beside their map coordinates, so a change of scale
    // must work these out again.
    EXPECT_EQ(obj.GetPoint(0).Col, View()->MapYToCol(obj.GetY(0)));
    EXPECT_EQ(obj.GetPoint(0).Row, View()->MapXToRow(obj.GetX(0)));
    // The point was entered at column 100, so this rules out a stale value that happened to match.
    EXPECT_NE(obj.GetPoint(0).Col, 100);
}

} // namespace
