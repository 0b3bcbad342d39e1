// The map view's mouse in the main window: picking objects (with the
// question that cycles through everything at the point), and in the edit
// mode adding, dragging and snapping vertices, moving the handles of texts,
// signs and notes, dragging the data card, moving the whole object, the
// rubber lines of the new segment and the cursor over the object under edit.

#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/MouseRules.h"
#include "app/mainwindow/ScreenCursors.h"
#include "app/mainwindow/TLinkList.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "database/recordview/TDBViewForm.h"
#include "foundation/persistence/StUtils.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"

#include <QLabel>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Turns the map view's mouse events into picks, edits and rubber line state. The bound handlers
// branch on the select mode, then on the edit operation and the kind of object. A press in the
// edit mode usually puts FRubberState to DRAG, moves then shift the current vertex or handle, and
// the release takes the state back to 0 or to 1 or 2, the number of rubber lines. Changes to the
// object sit between EraseEditMarks and ShowEditMarks. The cursor is state too: a move sets it
// from what lies under the mouse, and the next click reads it to choose between adding, selecting
// and sizing.
constexpr int DRAG = 3;
// Colours are 0x00BBGGRR.
constexpr uint32_t RUBBER_RED = 0x0000FF;
constexpr uint32_t RUBBER_BLUE = 0xFF0000;

// A null object counts as no outline, so callers may pass FEditObj.get() without a check of their
// own.
bool IsOutline(const TEditObj* obj)
{
    return obj && (obj->Kind() == EDIT_CONTOUR || obj->Kind() == EDIT_LINE);
}

// Without settings (tests, a failed start) both switches keep their
// defaults: on.
bool LinkLinesOn()
{
    const TVorlanCfg* cfg = Globals().Cfg.get();
    return !cfg || cfg->LinkLines;
}

// Asked by SelectVertex when the chosen vertex lies outside the view.
bool MapGotoOn()
{
    const TVorlanCfg* cfg = Globals().Cfg.get();
    return !cfg || cfg->MapGoto;
}

// Three numbers have a standard Qt shape; the rest go to ScreenCursor. ViewCursor compares shapes
// made here, so both must agree on these three.
QCursor CursorOf(int number)
{
    switch (number) {
    case vcCross:
        return QCursor(Qt::CrossCursor);
    case vcArrow:
        return QCursor(Qt::ArrowCursor);
    case vcSizing:
        return QCursor(Qt::SizeFDiagCursor);
    default:
        return ScreenCursor(number);
    }
}

// ArcValue keeps its default here; a caller that changes the type to VERTEX_ARC must fill it in,
// as MapVertexNear does.
EditVertex VertexAt(const TDblPoint& p, uint8_t type)
{
    EditVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Type = type;
    return v;
}

bool HasShift(Qt::KeyboardModifiers shift)
{
    return shift.testFlag(Qt::ShiftModifier);
}

// Text angles are kept in (0, 2π], as the text geometry gives them.
double TextAngleRange(double angle)
{
    // One turn is added at most, so the input must lie above -2π. For example -π/2 becomes 3π/2,
    // and 0 becomes 2π.
    if (angle <= 0)
        angle += 2 * std::numbers::pi;
    return angle;
}

// The angle of the line from the given point to the mouse. The 45 degree snap comes before the
// range step, so a direction snapped to 0 is still turned into 2π.
double TextDirection(const TDblPoint& from, double x, double y, Qt::KeyboardModifiers shift)
{
    double angle = EditModeRules::TextAngle(x - from.X, y - from.Y);
    if (HasShift(shift))
        SnapAngle45(angle);
    return TextAngleRange(angle);
}

} // namespace

// The callbacks capture this window, so it must live as long as the view can fire them. Call it
// once: a second call would chain the coordinate and scale handlers behind themselves and run them
// twice.
void TMapWindow::BindMapViewMouse()
{
    DMMapView->OnSelectObj = [this](TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y) {
        DMMapViewSelectObj(sender, shift, x, y);
    };
    // The position is dropped on purpose of the signature: a press answers or starts the question
    // by its button alone, while the point of a click arrives through OnSelectObj.
    DMMapView->OnMapMouseDown = [this](TDMMapView* sender, Qt::MouseButton button, Qt::KeyboardModifiers, double,
                                       double) { DMMapViewMouseDown(sender, button); };
    DMMapView->OnMapMouseMove = [this](TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y) {
        DMMapViewMapMouseMove(sender, shift, x, y);
    };
    DMMapView->OnMapMouseUp = [this](TDMMapView* sender, Qt::MouseButton button, TPoint at,
                                     Qt::KeyboardModifiers shift) { DMMapViewMouseUp(sender, button, at, shift); };
    // The view's coordinate and scale events may already serve others:
    // they are chained, not replaced.
    TDMMapView::TKoordChangeEvent koord = std::move(DMMapView->OnKoordChange);
    // The earlier handler runs first, and the lambda keeps its own copy of it, so it outlives this
    // method.
    DMMapView->OnKoordChange = [this, koord](TDMMapView* sender, double x, double y) {
        if (koord)
            koord(sender, x, y);
        DMMapViewKoordChange(sender, x, y);
    };
    TDMMapView::TScaleChangeEvent scale = std::move(DMMapView->OnScaleChange);
    DMMapView->OnScaleChange = [this, scale](TDMMapView* sender, double value) {
        if (scale)
            scale(sender, value);
        DMMapViewScaleChange(sender, value);
    };
}

double TMapWindow::PickTolerance() const
{
    return MouseRules::PickTolerance(*DMMapView);
}

// The widget's real cursor decides, so a standard shape set on the view by other means still
// counts. Custom bitmap cursors share one Qt shape and can be told apart only by the remembered
// number, which is why that number is tried first and is also the fallback.
int TMapWindow::ViewCursor() const
{
    const Qt::CursorShape shape = DMMapView->cursor().shape();
    if (shape == CursorOf(FViewCursor).shape())
        return FViewCursor;
    switch (shape) {
    case Qt::CrossCursor:
        return vcCross;
    case Qt::ArrowCursor:
        return vcArrow;
    case Qt::SizeFDiagCursor:
        return vcSizing;
    default:
        return FViewCursor;
    }
}

// The number and the widget's cursor change together; ViewCursor relies on the pair.
void TMapWindow::SetViewCursor(int number)
{
    FViewCursor = number;
    DMMapView->setCursor(CursorOf(number));
}

// The move and release handlers test this first and then use FEditObj without a null check.
bool TMapWindow::MouseEditAllowed() const
{
    return FEditObj && FSelectMode == smEdit && FEditorOn && UserMayEdit();
}

// The index wraps: with four vertices, current 0 gives vertex 3. An object with fewer than two
// vertices, or an index out of range such as -1, gives nothing.
std::optional<TDblPoint> TMapWindow::VertexBefore(const TEditObj* obj, int current)
{
    if (!obj || obj->Count() < 2 || current < 0 || current >= obj->Count())
        return std::nullopt;
    const int before = current == 0 ? obj->Count() - 1 : current - 1;
    return TDblPoint{obj->GetX(before), obj->GetY(before)};
}

// Changes p in place, relative to the anchor. Shift and Alt go on as separate flags, and the
// vertex before current goes along when there is one.
void TMapWindow::ConstrainDirection(TDblPoint& p, const TDblPoint& anchor, Qt::KeyboardModifiers shift,
                                    const TEditObj* obj, int current) const
{
    MouseRules::ConstrainDirection(p, anchor, HasShift(shift), shift.testFlag(Qt::AltModifier),
                                   VertexBefore(obj, current));
}

// --- picking -------------------------------------------------------------

void TMapWindow::DMMapViewSelectObj(TDMMapView* /*sender*/, Qt::KeyboardModifiers shift, double x, double y)
{
    if (FSelectMode == smObject) {
        PickObject(x, y);
        return;
    }
    // The same gate as MouseEditAllowed but without the object, so each click method has to check
    // FEditObj itself.
    if (FSelectMode != smEdit || !FEditorOn || !UserMayEdit())
        return;
    if (FEditOperation == eoMove) {
        ClickMove(x, y);
        return;
    }
    // A rotation has no mouse handling: its clicks change nothing.
    if (FEditOperation != eoPoints)
        return;
    // Clicks are sorted by the edit mode, while moves and releases are sorted by the kind of the
    // object.
    switch (FEditMode) {
    case emContour:
    case emLine:
        ClickOutline(shift, x, y);
        break;
    case emText:
        ClickText(x, y);
        break;
    case emNote:
        ClickNote(x, y);
        break;
    case emSymbol:
        ClickSign(x, y);
        break;
    case emNone:
        break;
    }
}

void TMapWindow::PickObject(double x, double y)
{
    if (!FMap)
        return;
    // With a candidate still held, a pick only closes the matter: the candidate goes, the mode and
    // text come back, and the selected object stays.
    if (FNextEditObj) {
        SetNextEditObj(nullptr);
        DMMapView->SetMouseMode(mmSelect);
        SetOperText(FSavedOperText);
        return;
    }
    // The pick drops the object under edit; a changed one is dropped only
    // when the user agrees.
    if (!CancelInput())
        return;
    // When nothing lies within the tolerance, the null result still goes to SetEditObj below, so a
    // click on an empty place clears the selection.
    TEditObjPtr found = FMap->FindFirstAt(x, y, PickTolerance(), GetScaleDenominator());
    if (found)
        found->SetView(DMMapView);
    SetEditObj(std::move(found));
    if (FEditObj) {
        UpdateKoordTable();
        if (FDBViewForm && FDBViewForm->isVisible())
            FDBViewForm->ShowRecord(FEditObj->GetObjectCode());
        // Takes no point: it goes on from the search that FindFirstAt began, here and again on
        // each ShowNext answer.
        TEditObjPtr next = FMap->FindNextAt();
        if (next) {
            next->SetView(DMMapView);
            next->UpdateScreenPoints();
        }
        SetNextEditObj(std::move(next));
        if (FNextEditObj) {
            // The text is saved once, before the prompt replaces it. Later candidates are fetched
            // in the mouse down handler, which leaves the saved text alone, so the prompt is never
            // saved over it. Only the first SAVED_OPER_TEXT_LENGTH characters come back.
            FSavedOperText =
                lbOper ? Utf8Left(lbOper->text().toStdString(), MouseRules::SAVED_OPER_TEXT_LENGTH) : std::string();
            // The prompt reads: choice of object, yes is left, no is right.
            SetOperText(" Выбор объекта: да - лев, нет - прав");
        }
    }
    UpdateCardButton();
    // Card dragging does not carry over from one picked object to the next.
    FCardDragEnabled = false;
}

// Needs both saved values: PickObject stores the text, and the start of the question in the mouse
// down handler stores the cursor.
void TMapWindow::EndQuestion()
{
    DMMapView->SetMouseMode(mmSelect);
    SetViewCursor(FSavedViewCursor);
    SetOperText(FSavedOperText);
}

void TMapWindow::DMMapViewMouseDown(TDMMapView* /*sender*/, Qt::MouseButton button)
{
    if (FSelectMode == smObject) {
        // A question is open when the view is deaf to picks and a candidate is held; either one
        // alone is not enough.
        const bool waiting = DMMapView->MouseMode() == mmNone && FNextEditObj;
        switch (MouseRules::AnswerQuestion(waiting, button)) {
        case QuestionAnswer::ShowNext: {
            // The object shown is freed; the candidate takes its place.
            SetEditObj(SetNextEditObj(nullptr));
            UpdateKoordTable();
            if (FDBViewForm && FDBViewForm->isVisible())
                FDBViewForm->ShowRecord(FEditObj->GetObjectCode());
            // With A, B and C at the point, the pick shows A and holds B. The first ShowNext shows
            // B and fetches C; the second shows C, finds no further object and ends the question.
            TEditObjPtr next = FMap ? FMap->FindNextAt() : nullptr;
            if (next) {
                next->SetView(DMMapView);
                next->UpdateScreenPoints();
            }
            SetNextEditObj(std::move(next));
            if (!FNextEditObj)
                EndQuestion();
            UpdateCardButton();
            break;
        }
        case QuestionAnswer::KeepShown:
            // The candidate goes before the start test further down, which therefore sees none.
            SetNextEditObj(nullptr);
            EndQuestion();
            break;
        case QuestionAnswer::None:
            // The candidate went while the question waited (the map was
            // closed): the view must not stay deaf to picks.
            if (DMMapView->MouseMode() == mmNone && !FNextEditObj)
                EndQuestion();
            break;
        }
        // Tested after the answer is handled, so it works with the mode and candidate as the
        // answer left them.
        if (MouseRules::StartsQuestion(DMMapView->MouseMode() == mmSelect, FNextEditObj != nullptr, button)) {
            // Must be read before vcQuest is set, or EndQuestion would bring back the question
            // cursor.
            FSavedViewCursor = ViewCursor();
            // The view ignores picks while the question waits.
            DMMapView->SetMouseMode(mmNone);
            SetViewCursor(vcQuest);
        }
    }
    UpdateObjectStatus();
}

// --- clicks in the edit mode ---------------------------------------------

void TMapWindow::ClickOutline(Qt::KeyboardModifiers shift, double x, double y)
{
    UpdateCardButton();
    if (!FEditObj)
        return;
    TEditObj& obj = *FEditObj;
    const double tolerance = PickTolerance();
    // The card takes precedence over vertices and snapping: a hit on one of its parts returns
    // before a point can be added.
    if (FCardDragEnabled) {
        if (const int part = obj.HitTestCard(x, y, tolerance)) {
            FCardHitPart = part;
            // The release puts this value back. Until then DRAG keeps the rubber lines from being
            // painted, although FRubberShown may still be set.
            FSavedRubberState = FRubberState;
            FRubberState = DRAG;
            SetViewCursor(vcSizing);
            return;
        }
    }
    TDblPoint p{x, y};
    if (FSnapping) {
        std::optional<EditVertex> own;
        // The own vertex is sought at the raw mouse position. The direction is constrained only
        // when there is none, since a hit on a vertex gives the place by itself.
        if (const int i = obj.FindNearestVertex(x, y, tolerance, true); i >= 0)
            own = obj.GetPoint(i);
        else
            ConstrainDirection(p, FRubberA, shift, &obj, obj.Current());
        SnapSources sources = MapSnapSources(p, tolerance);
        sources.OwnVertex = [&own] { return own; };
        // With snapping on, a click that finds no snap point adds nothing and leaves marks, lines
        // and state untouched.
        const std::optional<EditVertex> snap = MouseRules::FindSnapPoint(SnapUse::Click, sources, LinkLinesOn());
        if (!snap)
            return;
        HideRubberLines();
        EraseEditMarks();
        obj.SetNextPoint(snap->X, snap->Y);
        // The added point is taken to be the current one, and the range check guards the access to
        // it.
        if (const int current = obj.Current(); current >= 0 && current < obj.Count()) {
            obj.Items(current)->Type = snap->Type;
            if (snap->Type == VERTEX_ARC)
                obj.SetArcValue(current, snap->ArcValue);
        }
        ShowEditMarks();
        UpdateKoordTable();
        // Unlike the unsnapped path below, this one does not start a drag, so the new point stays
        // exactly on its snap target when the mouse moves on.
        if (FRubberState != DRAG) {
            SetRubberAnchors(true);
            ShowRubberLines();
        }
        return;
    }
    // The cursor tells what is under the mouse; the last move set it.
    switch (ViewCursor()) {
    case vcSizing:
        // Hiding comes before the change of state, because the lines cannot be toggled in DRAG.
        HideRubberLines();
        FRubberState = DRAG;
        break;
    case vcCross:
        HideRubberLines();
        EraseEditMarks();
        // The same constraint that the move handler applies to the rubber line, so the point lands
        // where the line showed it.
        ConstrainDirection(p, FRubberA, shift, &obj, obj.Current());
        obj.SetNextPoint(p.X, p.Y);
        ShowEditMarks();
        UpdateKoordTable();
        break;
    case vcArrow:
        HideRubberLines();
        EraseEditMarks();
        // A miss keeps the current vertex as it was.
        if (const int hit = obj.HitTest(x, y); hit >= 0)
            obj.SetCurrent(hit);
        ShowEditMarks();
        UpdateKoordCurrentRow();
        break;
    default:
        break;
    }
    // The point just added or picked follows the mouse until the release.
    if (FRubberState == DRAG) {
        EraseEditMarks();
        // Only values below -1 fall back to the first vertex. With -1 the range check that follows
        // skips the move.
        if (obj.Current() < -1 && obj.Count() > 0)
            obj.SetCurrent(0);
        if (const int current = obj.Current(); current >= 0 && current < obj.Count()) {
            obj.SetX(current, p.X);
            obj.SetY(current, p.Y);
            obj.UpdateScreenPoints();
        }
        ShowEditMarks();
        UpdateKoordTable();
    } else {
        // This call writes FRubberState as well, so DRAG must be set after it. The anchors it
        // stores serve the constraint on release.
        SetRubberAnchors(true);
        FRubberState = DRAG;
    }
}

// Makes the object ready to start at a new place. A successful FinishInput is recognised by the
// emptied text, and FEditObj must still be set after it. A text that was empty from the start
// needs no finishing and gives true. On true the marks are left erased, and the caller shows them
// again.
bool TMapWindow::FinishTextForClick()
{
    if (!FEditObj->Text().empty())
        FinishInput();
    // A refused finish keeps the text where it is, marks and all.
    if (!FEditObj->Text().empty())
        return false;
    EraseEditMarks();
    return true;
}

// For texts and signs. Notes keep their points in NoteData and are moved by MoveNoteTo instead.
void TMapWindow::MoveBasePoint(const TDblPoint& at)
{
    EraseEditMarks();
    FEditObj->Points().Base = at;
    // A text's direction point follows its base at the text's length.
    if (FEditObj->Kind() == EDIT_TEXT)
        UpdateTextExtent();
    else
        FEditObj->UpdateScreenPoints();
    ShowEditMarks();
}

void TMapWindow::ClickText(double x, double y)
{
    if (!FEditObj)
        return;
    switch (ViewCursor()) {
    case vcCross:
        if (FinishTextForClick())
            MoveBasePoint(TDblPoint{x, y});
        // No handle is held after a click on a free place, whether or not the finish was accepted,
        // so the drag that follows moves nothing.
        FEditObj->SetCurrent(-1);
        break;
    case vcArrow:
        FEditObj->SetCurrent(FEditObj->HitTest(x, y));
        break;
    default:
        break;
    }
    // The first press only arms the drag, and DragText does the moving. A further click while DRAG
    // is still on puts the base at the mouse directly.
    if (FRubberState != DRAG) {
        FRubberState = DRAG;
    } else if (FEditObj->Current() == 0) {
        MoveBasePoint(TDblPoint{x, y});
    }
}

// The box point moves by the same amount as the anchor, so the note keeps its form. With the
// anchor at (10, 10) and the target at (14, 16), a move to (20, 30) puts the target at (24, 36).
// The anchor is assigned last because the shift needs its old value. The caller handles the marks.
void TMapWindow::MoveNoteTo(double x, double y)
{
    TEditObj::NoteData& note = FEditObj->Note();
    note.Target.X += x - note.Anchor.X;
    note.Target.Y += y - note.Anchor.Y;
    note.Anchor = TDblPoint{x, y};
    FEditObj->LayoutNote();
}

void TMapWindow::ClickNote(double x, double y)
{
    if (!FEditObj)
        return;
    switch (ViewCursor()) {
    case vcCross:
        // The marks were erased by FinishTextForClick, so only the showing is left to do here.
        if (FinishTextForClick()) {
            MoveNoteTo(x, y);
            ShowEditMarks();
        }
        FEditObj->SetCurrent(-1);
        break;
    case vcArrow:
        FEditObj->SetCurrent(FEditObj->HitTest(x, y));
        break;
    case vcSizing:
        // Set early so that the test below does not return and the held handle jumps to the mouse
        // on this very click.
        FRubberState = DRAG;
        break;
    default:
        break;
    }
    if (FRubberState != DRAG) {
        FRubberState = DRAG;
        return;
    }
    // Handles of a note: 0 anchor point, 1 direction, 2 box point, 3 alignment.
    EraseEditMarks();
    // Only the anchor and the box point follow a click. Direction and alignment change in
    // DragNote.
    if (FEditObj->Current() == 0) {
        MoveNoteTo(x, y);
    } else if (FEditObj->Current() == 2) {
        FEditObj->Note().Target = TDblPoint{x, y};
        FEditObj->LayoutNote();
    }
    ShowEditMarks();
}

void TMapWindow::ClickSign(double x, double y)
{
    if (!FEditObj)
        return;
    switch (ViewCursor()) {
    case vcCross:
        // A sign has no text to finish, so a click on a free place simply moves it there.
        MoveBasePoint(TDblPoint{x, y});
        FEditObj->SetCurrent(-1);
        break;
    case vcArrow:
        FEditObj->SetCurrent(FEditObj->HitTest(x, y));
        break;
    default:
        break;
    }
    // Read before the state is overwritten: the first press arms the drag, and only a click during
    // one moves the base.
    const bool dragging = FRubberState == DRAG;
    FRubberState = DRAG;
    if (dragging && FEditObj->Current() == 0)
        MoveBasePoint(TDblPoint{x, y});
}

// A move takes two clicks: the first takes hold of a point, the second lets go. In between the
// move handler shifts the object by the steps from FMoveLast.
void TMapWindow::ClickMove(double x, double y)
{
    if (!FEditObj)
        return;
    TEditObj& obj = *FEditObj;
    std::optional<EditVertex> snap;
    if (FSnapping) {
        const double tolerance = PickTolerance();
        SnapSources sources = MapSnapSources(TDblPoint{x, y}, tolerance);
        // Before the move the point taken may be any vertex of the object,
        // the current one too.
        if (!FMoveStarted)
            sources.OwnVertex = [&]() -> std::optional<EditVertex> {
                const int i = obj.FindNearestVertex(x, y, tolerance, false);
                return i >= 0 ? std::optional<EditVertex>(obj.GetPoint(i)) : std::nullopt;
            };
        snap = MouseRules::FindSnapPoint(SnapUse::Move, sources, LinkLinesOn());
    }
    if (FMoveStarted) {
        // The point taken at the start lands exactly on the target.
        if (snap) {
            EraseEditMarks();
            // Say vertex (100, 50) was taken and the mouse then went to (130, 80): the object has
            // moved by (30, 30) and FMoveLast is (130, 80). A snap at (131, 79) adds (1, -1),
            // which puts the vertex right on it.
            obj.MoveBy(snap->X - FMoveLast.X, snap->Y - FMoveLast.Y);
            ShowEditMarks();
        }
        // Without a snap the object stays where the last mouse move brought it.
        FMoveStarted = false;
        return;
    }
    // Starting from the snapped vertex and not from the mouse makes that vertex sit under the
    // mouse after the first move, which the exact landing depends on.
    FMoveLast = snap ? TDblPoint{snap->X, snap->Y} : TDblPoint{x, y};
    FMoveStarted = true;
}

// Ends the tracking only; the object is not moved back.
void TMapWindow::ClearMoveStarted()
{
    FMoveStarted = false;
}

// --- snap sources ----------------------------------------------------------

SnapSources TMapWindow::MapSnapSources(const TDblPoint& at, double tolerance)
{
    // The lambdas run later, inside FindSnapPoint, so they hold the point and tolerance by value.
    // OwnVertex is left for the caller, as it differs from use to use.
    SnapSources sources;
    sources.MapVertex = [this, at, tolerance] { return MapVertexNear(at.X, at.Y, tolerance); };
    sources.Outline = [this, at, tolerance] { return OutlineNear(at.X, at.Y, tolerance); };
    sources.LinkMark = [this, at, tolerance] { return LinkMarkNear(at.X, at.Y, tolerance); };
    return sources;
}

// Besides giving the vertex, a hit hands the found object to SetSnapEditObj. A miss leaves the
// earlier snap object in place.
std::optional<EditVertex> TMapWindow::MapVertexNear(double x, double y, double tolerance)
{
    if (!FMap)
        return std::nullopt;
    TEditObjPtr found;
    const std::optional<TDblPoint> point = FMap->FindNearestVertex(found, x, y, tolerance, GetScaleDenominator());
    if (!point)
        return std::nullopt;
    // The type given to a found vertex that is not an arc. DragOutline turns it back to
    // VERTEX_PLAIN when the vertex is dragged away.
    EditVertex v = VertexAt(*point, VERTEX_FILLET);
    // The store names the vertex it found as the found object's current one.
    if (found) {
        const int i = found->Current();
        if (i >= 0 && i < found->Count() && found->GetPoint(i).Type == VERTEX_ARC) {
            v.Type = VERTEX_ARC;
            v.ArcValue = found->GetArcValue(i);
        }
        found->SetView(DMMapView);
    }
    SetSnapEditObj(std::move(found));
    return v;
}

// Gives a point on an outline, not a vertex of it, and so a type of its own. The found object is
// dropped here, and the snap object is left alone.
std::optional<EditVertex> TMapWindow::OutlineNear(double x, double y, double tolerance)
{
    if (!FMap)
        return std::nullopt;
    TEditObjPtr found;
    const std::optional<TDblPoint> point = FMap->FindNearestOnOutline(found, x, y, tolerance, GetScaleDenominator());
    return point ? std::optional<EditVertex>(VertexAt(*point, VERTEX_PROJECTED)) : std::nullopt;
}

std::optional<TDblPoint> TMapWindow::LinkMarkNear(double x, double y, double tolerance)
{
    return FLinkList ? FLinkList->FindNear(tolerance, x, y) : std::nullopt;
}

// --- moves -----------------------------------------------------------------

void TMapWindow::DMMapViewMapMouseMove(TDMMapView* /*sender*/, Qt::KeyboardModifiers shift, double x, double y)
{
    // The open link segment follows the mouse.
    HideLinkMarks();
    // The marks are hidden before the link's end moves and shown again at the end of the handler,
    // also when no editing is allowed.
    if (FLinkList)
        FLinkList->SetCursor(x, y);
    if (MouseEditAllowed()) {
        if (FEditOperation == eoPoints) {
            bool vertexDragged = false;
            if (FRubberState == 1 || FRubberState == 2) {
                TDblPoint p{x, y};
                ConstrainDirection(p, FRubberA, shift, FEditObj.get(), FEditObj->Current());
                HideRubberLines();
                SetRubberCursorPoint(p);
                ShowRubberLines();
                UpdateObjectStatus();
            } else if (FRubberState == DRAG) {
                switch (FEditObj->Kind()) {
                case EDIT_CONTOUR:
                case EDIT_LINE:
                    // A card drag is not a vertex drag, so the cursor then comes from the hit
                    // test.
                    vertexDragged = FCardHitPart == 0;
                    DragOutline(shift, x, y);
                    break;
                case EDIT_TEXT:
                    DragText(shift, x, y);
                    break;
                case EDIT_CONV_SIGN:
                    DragSign(shift, x, y);
                    break;
                case EDIT_NOTE:
                    DragNote(shift, x, y);
                    break;
                default:
                    break;
                }
            }
            UpdateViewCursor(x, y, vertexDragged);
        } else if (FEditOperation == eoMove && FMoveStarted) {
            EraseEditMarks();
            // The step is counted from the last move, not from the start: positions 5 and then 8,
            // starting at 0, shift by 5 and then by 3. FMoveLast must follow each time, or the
            // distance would be added twice.
            FEditObj->MoveBy(x - FMoveLast.X, y - FMoveLast.Y);
            FMoveLast = TDblPoint{x, y};
            ShowEditMarks();
            UpdateObjectStatus();
        }
    }
    ShowLinkMarks();
}

// A contour uses its centre; a line uses the point halfway along its length. The angle is filled
// by the call and not used. FEditObj must be set.
TDblPoint TMapWindow::CardCentre() const
{
    const TEditObj& obj = *FEditObj;
    if (obj.Kind() == EDIT_CONTOUR)
        return TDblPoint{obj.GetCenterX(), obj.GetCenterY()};
    double angle = 0;
    TDblPoint middle;
    obj.PointAtDistance(obj.GetLength() / 2, angle, middle);
    return middle;
}

void TMapWindow::DragOutline(Qt::KeyboardModifiers shift, double x, double y)
{
    TEditObj& obj = *FEditObj;
    if (FCardHitPart != 0) {
        EraseEditMarks();
        // The true flag goes with moves under way; the release makes the same call with false.
        MouseRules::DragCard(obj.GetDBViewData(), FCardHitPart, CardCentre(), TDblPoint{x, y}, true, HasShift(shift),
                             shift.testFlag(Qt::AltModifier));
        obj.SetCardKept(true);
        ShowEditMarks();
        UpdateObjectStatus();
        return;
    }
    TDblPoint p{x, y};
    // The anchor is the vertex before the dragged one, and the index handed on is its index, so
    // the vertex before that is passed too. Dragging vertex 3 gives anchor 2 and vertex 1 behind
    // it. Without a previous point the mouse position is used as it is.
    if (const EditVertex* before = obj.GetPrevPoint())
        ConstrainDirection(p, TDblPoint{before->X, before->Y}, shift, &obj, obj.PrevIndex(obj.Current()));
    EraseEditMarks();
    if (obj.Current() < -1 && obj.Count() > 0)
        obj.SetCurrent(0);
    if (const int current = obj.Current(); current >= 0 && current < obj.Count()) {
        obj.SetX(current, p.X);
        obj.SetY(current, p.Y);
        obj.UpdateScreenPoints();
        // A dragged vertex no longer sits on what it was snapped to.
        EditVertex& v = *obj.Items(current);
        // An arc vertex keeps its type while it is dragged.
        if (v.Type == VERTEX_FILLET || v.Type == VERTEX_PROJECTED)
            v.Type = VERTEX_PLAIN;
        obj.SetModified(true);
        obj.UpdateBounds();
    }
    ShowEditMarks();
    UpdateKoordTable();
    UpdateObjectStatus();
}

void TMapWindow::DragText(Qt::KeyboardModifiers shift, double x, double y)
{
    TEditObj& obj = *FEditObj;
    TEditObj::TextPoints& points = obj.Points();
    EraseEditMarks();
    if (obj.Current() == 0) {
        points.Base = TDblPoint{x, y};
        UpdateTextExtent();
    } else if (obj.Current() == 1) {
        // With Ctrl the direction handle sizes the text, without it turns it.
        if (shift.testFlag(Qt::ControlModifier)) {
            // The length is counted in characters, not bytes: two Cyrillic letters count as 2
            // although they take 4 bytes in UTF-8.
            FHeightValue = EditModeRules::TextHeight(x - points.Base.X, y - points.Base.Y,
                                                     int(Utf8Length(obj.Text())), FWidthRatio);
            PanelSetHeightValue(FHeightValue);
        } else {
            FTextAngle = TextDirection(points.Base, x, y, shift);
        }
        // Height and angle are fields of the window; this call carries them over to the object's
        // points.
        UpdateTextExtent();
    }
    ShowEditMarks();
    UpdateObjectStatus();
}

void TMapWindow::DragSign(Qt::KeyboardModifiers shift, double x, double y)
{
    TEditObj& obj = *FEditObj;
    EraseEditMarks();
    if (obj.Current() == 0)
        obj.Points().Base = TDblPoint{x, y};
    else if (obj.Current() == 1)
        obj.SetSignAngle(MouseRules::SignAngle(TextDirection(obj.Points().Base, x, y, shift)));
    obj.UpdateScreenPoints();
    ShowEditMarks();
    UpdateObjectStatus();
}

void TMapWindow::DragNote(Qt::KeyboardModifiers shift, double x, double y)
{
    TEditObj& obj = *FEditObj;
    TEditObj::NoteData& note = obj.Note();
    EraseEditMarks();
    switch (obj.Current()) {
    case 0:
        MoveNoteTo(x, y);
        break;
    case 1:
        FTextAngle = TextDirection(note.Anchor, x, y, shift);
        UpdateTextExtent();
        obj.LayoutNote();
        break;
    case 2:
        note.Target = TDblPoint{x, y};
        obj.LayoutNote();
        break;
    case 3:
        // The first layout brings TextEnd up to date before the side is judged from it; the second
        // applies the new alignment.
        obj.LayoutNote();
        note.Attach = MouseRules::NoteAttach(y, note.Anchor.Y, note.TextEnd.Y);
        obj.LayoutNote();
        break;
    default:
        break;
    }
    ShowEditMarks();
    UpdateObjectStatus();
}

void TMapWindow::UpdateViewCursor(double x, double y, bool vertexDragged)
{
    const TEditObj& obj = *FEditObj;
    // During a vertex drag the handle is known. A hit test could pick another vertex that happens
    // to lie at the same place.
    const int handle = vertexDragged ? obj.Current() : obj.HitTest(x, y);
    const bool outline = IsOutline(&obj);
    const bool cardHit = FCardDragEnabled && outline && obj.HitTestCard(x, y, PickTolerance()) != 0;
    const int cursor = ViewCursor();
    const int next =
        MouseRules::FeedbackCursor(cursor, handle, cardHit, outline && handle == obj.Current(), FSnapping);
    // The cursor set here is what ViewCursor reports to the next click, so it decides what that
    // click does.
    if (next != cursor)
        SetViewCursor(next);
}

// --- releases --------------------------------------------------------------

void TMapWindow::DMMapViewMouseUp(TDMMapView* /*sender*/, Qt::MouseButton /*button*/, TPoint at,
                                  Qt::KeyboardModifiers shift)
{
    if (!MouseEditAllowed() || FEditOperation != eoPoints || FRubberState != DRAG)
        return;
    // Map X runs along the rows and map Y along the columns, so the screen's Y gives x and its X
    // gives y.
    const double x = DMMapView->RowToMapX(at.Y);
    const double y = DMMapView->ColToMapY(at.X);
    switch (FEditObj->Kind()) {
    case EDIT_CONTOUR:
    case EDIT_LINE:
        if (FCardHitPart != 0) {
            EraseEditMarks();
            MouseRules::DragCard(FEditObj->GetDBViewData(), FCardHitPart, CardCentre(), TDblPoint{x, y}, false,
                                 HasShift(shift), shift.testFlag(Qt::AltModifier));
            ShowEditMarks();
            // The state comes back before ShowRubberLines, which does nothing in DRAG. Clearing
            // the card part lets the next drag reach the vertices again.
            FRubberState = FSavedRubberState;
            FCardHitPart = 0;
            SetViewCursor(vcArrow);
            ShowRubberLines();
        } else {
            ReleaseOutline(shift, x, y);
        }
        break;
    case EDIT_CONV_SIGN:
        ReleaseSign(x, y);
        FRubberState = 0;
        break;
    case EDIT_TEXT:
    case EDIT_NOTE:
        FRubberState = 0;
        break;
    default:
        break;
    }
    UpdateObjectStatus();
}

// The mouse position is not needed: the last move has already placed the vertex, and the snap
// search starts from there. Without a snap it stays put.
void TMapWindow::ReleaseOutline(Qt::KeyboardModifiers shift, double /*x*/, double /*y*/)
{
    TEditObj& obj = *FEditObj;
    const int current = obj.Current();
    if (FSnapping && current >= 0 && current < obj.Count()) {
        const double tolerance = PickTolerance();
        TDblPoint p{obj.GetX(current), obj.GetY(current)};
        ConstrainDirection(p, FRubberA, shift, &obj, current);
        SnapSources sources = MapSnapSources(p, tolerance);
        sources.OwnVertex = [&]() -> std::optional<EditVertex> {
            const int i = obj.FindNearestVertex(p.X, p.Y, tolerance, true);
            // The dragged vertex itself is ruled out, since it lies at or near the search point
            // and would win over real targets.
            if (i < 0 || i == current)
                return std::nullopt;
            return obj.GetPoint(i);
        };
        if (const std::optional<EditVertex> snap =
                MouseRules::FindSnapPoint(SnapUse::VertexRelease, sources, LinkLinesOn())) {
            EraseEditMarks();
            obj.SetX(current, snap->X);
            obj.SetY(current, snap->Y);
            obj.Items(current)->Type = snap->Type;
            if (snap->Type == VERTEX_ARC)
                obj.SetArcValue(current, snap->ArcValue);
            obj.UpdateScreenPoints();
            ShowEditMarks();
            UpdateKoordTable();
        }
    }
    obj.UpdateBounds();
    // This ends the drag: the anchors put 1 or 2 in place of DRAG, which ShowRubberLines needs to
    // have an effect.
    SetRubberAnchors(true);
    ShowRubberLines();
}

void TMapWindow::ReleaseSign(double x, double y)
{
    if (!FSnapping)
        return;
    // OwnVertex stays unset, so a sign snaps only to what the map and the links offer.
    const std::optional<EditVertex> snap =
        MouseRules::FindSnapPoint(SnapUse::SignRelease, MapSnapSources(TDblPoint{x, y}, PickTolerance()), LinkLinesOn());
    if (!snap)
        return;
    MoveBasePoint(TDblPoint{snap->X, snap->Y});
    UpdateKoordTable();
}

void TMapWindow::DMMapViewKoordChange(TDMMapView* /*sender*/, double /*x*/, double /*y*/)
{
    // Screen points depend on the view's position and scale, so they go stale when either changes.
    if (FEditObj)
        FEditObj->UpdateScreenPoints();
}

void TMapWindow::DMMapViewScaleChange(TDMMapView* /*sender*/, double /*scale*/)
{
    if (FEditObj)
        FEditObj->UpdateScreenPoints();
}

// --- rubber lines, vertices and the next point -----------------------------

void TMapWindow::SetRubberAnchors(bool keepCursor)
{
    if (!IsOutline(FEditObj.get()))
        return;
    const TEditObj& obj = *FEditObj;
    const RubberAnchors anchors = MouseRules::AnchorsFor(obj.Kind() == EDIT_CONTOUR, obj.Count(), obj.Current());
    // State 0 means there are no anchors to set; the rubber state and points stay as they are.
    if (anchors.State == 0)
        return;
    FRubberState = anchors.State;
    FRubberA = TDblPoint{obj.GetX(anchors.IndexA), obj.GetY(anchors.IndexA)};
    // With one line FRubberB keeps its old value, which is not drawn in state 1.
    if (anchors.IndexB >= 0)
        FRubberB = TDblPoint{obj.GetX(anchors.IndexB), obj.GetY(anchors.IndexB)};
    // With keepCursor the free end starts on anchor A, so the line has no length until the mouse
    // moves. Otherwise it goes to the mouse at once.
    if (keepCursor || !FEditorOn)
        SetRubberCursorPoint(FRubberA);
    else
        SetRubberCursorPoint(TDblPoint{DMMapView->GetCursorX(), DMMapView->GetCursorY()});
}

void TMapWindow::DrawRubberLines()
{
    if (FSelectMode != smEdit || (FEditMode != emContour && FEditMode != emLine) ||
        (FRubberState != 1 && FRubberState != 2))
        return;
    // Only flips the flag and asks for a repaint; PaintRubberLines does the drawing. Hide and Show
    // test the flag first, so repeated calls do not flip it back.
    FRubberShown = !FRubberShown;
    DMMapView->update();
}

// Call it before changing FRubberState: in state 0 or DRAG the toggle returns early and the flag
// would stay set.
void TMapWindow::HideRubberLines()
{
    if (FRubberShown)
        DrawRubberLines();
}

void TMapWindow::ShowRubberLines()
{
    if (!FRubberShown)
        DrawRubberLines();
}

// The lines are not drawn into the map picture: the view asks for them on
// every paint while they are shown.
void TMapWindow::PaintRubberLines(Canvas& canvas)
{
    // The state is tested again because FRubberShown can still be set when a drag begins.
    if (!FRubberShown || FSelectMode != smEdit || (FEditMode != emContour && FEditMode != emLine) ||
        (FRubberState != 1 && FRubberState != 2))
        return;
    auto screen = [this](const TDblPoint& p) {
        return TPoint{DMMapView->MapYToCol(p.Y), DMMapView->MapXToRow(p.X)};
    };
    const TPoint a = screen(FRubberA);
    const TPoint c = screen(FRubberCursor);
    const TPoint b = screen(FRubberB);
    // The blue copy lies one column to the right, with a row shift chosen by direction. A fixed
    // shift of (1, 1) would put the copy of a segment from (0, 0) to (10, 10) onto the segment
    // itself.
    const int firstRow = MouseRules::RubberCopyRowOffset(
        MouseRules::Direction(FRubberCursor.X - FRubberA.X, FRubberCursor.Y - FRubberA.Y));

    PenHandle oldPen = canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, RUBBER_RED));
    // The result is the inverse of pen XOR background: red keeps its colour on white and turns
    // cyan on black, so the line stays visible on both.
    const int oldRop = canvas.SetROP2(R2_NOTXORPEN);
    if (FRubberState == 1) {
        const std::array<TPoint, 2> line{a, c};
        canvas.Polyline(line);
        canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, RUBBER_BLUE));
        const std::array<TPoint, 2> copy{TPoint{a.X + 1, a.Y + firstRow}, TPoint{c.X + 1, c.Y + firstRow}};
        canvas.Polyline(copy);
    } else {
        const int lastRow = MouseRules::RubberCopyRowOffset(
            MouseRules::Direction(FRubberB.X - FRubberCursor.X, FRubberB.Y - FRubberCursor.Y));
        const std::array<TPoint, 3> line{a, c, b};
        canvas.Polyline(line);
        canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, RUBBER_BLUE));
        // The bend takes the row shift of the first segment, the last point that of the second.
        const std::array<TPoint, 3> copy{TPoint{a.X + 1, a.Y + firstRow}, TPoint{c.X + 1, c.Y + firstRow},
                                         TPoint{b.X + 1, b.Y + lastRow}};
        canvas.Polyline(copy);
    }
    // The canvas belongs to the caller, so its raster mode and pen are put back.
    canvas.SetROP2(oldRop);
    canvas.SelectPen(oldPen);
}

void TMapWindow::DrawEditMarksAfterMapDraw(Canvas& /*canvas*/)
{
    // This brings back what SelectVertex and PutNextPoint leave hidden when they centre the map
    // instead of showing the marks.
    if (!FEditObj)
        return;
    // The view may have moved or zoomed since the marks were placed.
    FEditObj->UpdateScreenPoints();
    // A drag keeps its state through a redraw: new anchors would end it
    // with the vertex left half-way.
    if (FRubberState != DRAG)
        SetRubberAnchors(false);
    ShowEditMarks();
    ShowRubberLines();
}

void TMapWindow::SelectVertex(int index)
{
    if (!FEditObj || index < 0 || index >= FEditObj->Count())
        return;
    HideRubberLines();
    EraseEditMarks();
    FEditObj->SetCurrent(index);
    const double arc = FEditObj->GetArcValue(index);
    PanelSetHeightValue(arc);
    // The threshold is so small that in effect a value other than zero opens the height box: -2.5
    // shows it, 0 hides it.
    PanelShowHeightBox(std::fabs(arc) > 1e-199);
    const double x = FEditObj->GetX(index);
    const double y = FEditObj->GetY(index);
    // With the switch off, a vertex outside the view is still selected and the map stays where it
    // is.
    if (!DMMapView->IsPointVisible(x, y) && MapGotoOn()) {
        // The redraw that follows shows the marks again.
        CenterMap(x, y);
        return;
    }
    SetRubberAnchors(false);
    ShowEditMarks();
    ShowRubberLines();
}

// Unlike SelectVertex, this centres the map on a point outside the view whatever the settings say.
void TMapWindow::PutNextPoint(double x, double y)
{
    if (!FEditObj)
        return;
    HideRubberLines();
    EraseEditMarks();
    FEditObj->SetNextPoint(x, y);
    if (DMMapView->IsPointVisible(x, y)) {
        SetRubberAnchors(true);
        ShowEditMarks();
        ShowRubberLines();
    } else {
        // The marks and lines stay hidden here and come back with the redraw.
        CenterMap(x, y);
    }
    UpdateKoordTable();
}
