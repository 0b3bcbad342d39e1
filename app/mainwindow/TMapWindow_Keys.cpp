/*
 * Turns key presses aimed at the main window into map and editor commands before the focused
 * control gets them. An application event filter catches the key, converts it to a virtual key
 * code and to ANSI characters, and passes these to FormKeyDown, FormKeyPress and FormKeyUp. Those
 * look the command up in KeyCommands, check it against the current modes and objects, and run it.
 * The key is passed by reference: a handler that sets it to 0 has consumed it, and a press
 * consumed in either step goes no further. Key-down and character handling share the select mode,
 * edit mode and edited object, so a key-down can change how its own character is treated.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/KeyCommands.h"
#include "app/mainwindow/ScreenCursors.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TLinkParam.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

namespace {

// The panel's modes of object and fragment selection.
constexpr int PANEL_OBJECT_MODE = 6;
// TEditPanel::SetMode is also given TMapEditMode values in this code, so these two numbers share
// one range with the edit modes and cannot be changed on their own.
constexpr int PANEL_FRAGMENT_MODE = 7;

// Accepts null, so callers can pass FEditObj.get() without testing it first.
bool IsOutlineKind(const TEditObj* obj)
{
    return obj && (obj->Kind() == EDIT_CONTOUR || obj->Kind() == EDIT_LINE);
}

// Treats whatever is not a contour as a line, so the object must have passed IsOutlineKind first.
TMapEditMode OutlineModeOf(const TEditObj& obj)
{
    return obj.Kind() == EDIT_CONTOUR ? emContour : emLine;
}

// A control that takes typed text keeps its keys: key preview must not
// turn the letters typed into it into map commands.
bool TakesTyping(const QWidget* widget)
{
    if (!widget)
        return false;
    // A combo box with a fixed list takes no text, so its keys remain available as commands.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Watches the application's events for those of the main window's own
// platform window: a key reaches that first, before any control in it,
// and dialogs and tool windows have platform windows of their own, so their
// keys are never seen here.
class KeyPreviewFilter : public QObject {
public:
    // The filter keeps only a reference, so the window must outlive it; the window owns the filter
    // through FKeyPreview.
    explicit KeyPreviewFilter(TMapWindow& window) : FWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Runs for every event the application delivers, so the cheap test of the type comes first
        // and other events leave at once.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        // windowHandle() is null until the platform window has been created. The focus test
        // applies to presses and releases alike, so neither reaches the handlers while a text
        // control has the focus.
        if (!FWindow.windowHandle() || watched != static_cast<QObject*>(FWindow.windowHandle()) || TakesTyping(QApplication::focusWidget()))
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Exceptions must not travel through Qt's event delivery, so those thrown by a command are
        // stopped here.
        try {
            return type == QEvent::KeyPress ? Press(*keyEvent) : Release(*keyEvent);
        } catch (const Exception& e) {
            // As the program's event loop would: the failure is shown and the
            // key goes no further.
            ShowError(e.what());
            return true;
        }
    }

private:
    // Key codes from the keyboard where the platform gives xkb ones: the
    // physical key, the same under every layout.
    static uint32_t XkbKeycode(const QKeyEvent& event)
    {
        // Elsewhere nativeScanCode() has a different numbering, so 0 is passed and VirtualKey has
        // only the Qt key to go by.
        const QString platform = QGuiApplication::platformName();
        return platform == "xcb" || platform.startsWith("wayland") ? event.nativeScanCode() : 0;
    }

    // Runs the key-down command first, then each character of the key's text. The result is true
    // if either step set its key to 0, which keeps the event from the focused control.
    bool Press(QKeyEvent& event)
    {
        bool handled = false;
        // A result of 0 means the key has no virtual code; FormKeyDown is skipped, but the
        // characters below are still offered.
        const int virtualKey = KeyCommands::VirtualKey(event.key(), XkbKeycode(event));
        if (virtualKey != 0) {
            int key = virtualKey;
            FWindow.FormKeyDown(key, event.modifiers());
            handled = key == 0;
        }
        // A key handled as a command still types its character, as the
        // platform's key preview sends the character after the key.
        const std::string text = event.text().toStdString();
        size_t pos = 0;
        // Utf8Next moves pos past one whole character, so a two-byte Cyrillic letter at the start
        // gives start 0, pos 2 and a two-byte piece to convert. Characters without a positive ANSI
        // code are skipped.
        while (pos < text.size()) {
            const size_t start = pos;
            Utf8Next(text, pos);
            const int code = KeyCommands::AnsiCode(std::string_view(text).substr(start, pos - start));
            if (code <= 0)
                continue;
            char key = char(code);
            FWindow.FormKeyPress(key);
            // Once set, handled stays set, so a later unhandled character cannot undo an earlier
            // one or the key-down result.
            handled = handled || key == 0;
        }
        return handled;
    }

    bool Release(QKeyEvent& event)
    {
        int key = KeyCommands::VirtualKey(event.key(), XkbKeycode(event));
        if (key != 0)
            FWindow.FormKeyUp(key, event.modifiers());
        // Releases are passed on to the control even when they end snapping.
        return false;
    }

    TMapWindow& FWindow;
};

} // namespace

// Later calls keep the filter already installed. No explicit removal is needed, since Qt drops an
// event filter when its QObject is destroyed.
void TMapWindow::InstallKeyPreview()
{
    if (FKeyPreview)
        return;
    FKeyPreview = std::make_unique<KeyPreviewFilter>(*this);
    qApp->installEventFilter(FKeyPreview.get());
}

// Looks up the command and runs it if the current state allows. On return key is 0 if the command
// took it, otherwise unchanged so that the control still receives it.
void TMapWindow::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const KeyAction action = KeyCommands::KeyDown(key, shift.testFlag(Qt::ShiftModifier), ctrl);
    const bool typingMode = FEditMode == emText || FEditMode == emNote;
    // The user's level is tested here as well as in the operations: these
    // keys delete, copy and move stored objects.
    const bool mayChangeObjects = FEditorOn && UserMayEdit();
    // Commands without a condition of their own count as handled; the others overwrite this with
    // their test.
    bool handled = true;
    switch (action.Command) {
    case KeyCommand::DeleteLastChar: {
        const std::string text = GetEditText();
        handled = FEditorOn && typingMode && !text.empty();
        if (handled) {
            // The cut is made in characters rather than bytes, so a multi-byte letter goes as a
            // whole: a text of 5 characters is cut to its first 4.
            SetEditText(Utf8Left(text, Utf8Length(text) - 1));
            PanelSetText(GetEditText());
        }
        break;
    }
    case KeyCommand::FinishInput:
        FinishInput();
        break;
    case KeyCommand::StartSnapping:
        // A held key repeats its press. Without this test the repeat would save crLink as the
        // earlier cursor, and FormKeyUp could not restore the real one.
        handled = !FSnapping;
        if (handled) {
            FCursorBeforeSnapping = ViewCursor();
            SetViewCursor(crLink);
            FSnapping = true;
        }
        break;
    case KeyCommand::Escape:
        // KeyEscape uses FMap without testing it, so the test has to be made here.
        handled = FMap != nullptr;
        if (handled)
            KeyEscape();
        break;
    case KeyCommand::CentreAtCursor:
        handled = !typingMode && DMMapView;
        if (handled)
            DMMapView->SetCenter(DMMapView->GetCursorX(), DMMapView->GetCursorY());
        break;
    case KeyCommand::ScaleUp:
        if (DMMapView)
            DMMapView->SetScale(DMMapView->GetScale() * action.Value);
        break;
    case KeyCommand::ScaleDown:
        if (DMMapView)
            DMMapView->SetScale(DMMapView->GetScale() / action.Value);
        break;
    case KeyCommand::NextVertex:
    case KeyCommand::PreviousVertex:
        handled = IsOutlineKind(FEditObj.get());
        if (handled) {
            // Ctrl steps through the snapped object only in edit mode and when that object has
            // points; otherwise it falls through to stepping the edited object itself.
            if (ctrl && FSelectMode == smEdit && FSnapEditObj && FSnapEditObj->Count() > 0) {
                KeyStepVertex(action.Command == KeyCommand::NextVertex, true);
                key = 0;
                UpdateObjectStatus();
                return;
            }
            KeyStepVertex(action.Command == KeyCommand::NextVertex, false);
        }
        break;
    case KeyCommand::Insert:
        handled = FSelectMode == smEdit && IsOutlineKind(FEditObj.get());
        if (handled) {
            // A non-zero value asks for a paste. With no points in the clipboard the same key
            // switches between insert and overwrite instead.
            if (action.Value != 0 && SpareEditObj().Count() > 0) {
                KeyInsert(action.Value);
                key = 0;
                UpdateObjectStatus();
                return;
            }
            SetInsertMode(FInsertMode == EDIT_INSERT ? EDIT_OVERWRITE : EDIT_INSERT);
        }
        break;
    case KeyCommand::DeleteSelected:
        handled = mayChangeObjects;
        if (handled)
            DeleteSelected();
        break;
    case KeyCommand::StepLabelColor:
        handled = LinkMarksAllowed();
        if (handled)
            StepLinkLabelColor();
        break;
    case KeyCommand::AddLinkMark:
        handled = LinkMarksAllowed();
        if (handled)
            AddLinkMark(uint8_t(action.Value));
        break;
    case KeyCommand::ClearLinkMarks:
        if (LinkMarksAllowed()) {
            ClearLinkMarks();
            key = 0;
            return;
        }
        handled = false;
        break;
    case KeyCommand::LayerManager:
        // If the action is hidden or disabled the key is left to the focused control.
        handled = acLayerManager && acLayerManager->isEnabled() && acLayerManager->isVisible();
        if (handled)
            acLayerManager->trigger();
        break;
    case KeyCommand::DataView:
        ToggleDataView();
        break;
    case KeyCommand::StartObjectEdit:
        StartObjectEdit();
        break;
    case KeyCommand::EditorOff:
        if (sbEditObj && sbEditObj->isChecked())
            sbEditObjClick();
        break;
    case KeyCommand::ChooseNewLayer:
        ChooseNewObjectLayer();
        break;
    case KeyCommand::CopyToLayer:
        handled = mayChangeObjects;
        if (handled)
            CopyObjectToLayer(action.Value != 0);
        break;
    case KeyCommand::MoveToLayer:
        handled = mayChangeObjects;
        if (handled)
            MoveObjectToLayer(action.Value != 0);
        break;
    case KeyCommand::TogglePlanDates:
        Switches().ShowPlanDates = !Switches().ShowPlanDates;
        RefreshMap();
        break;
    case KeyCommand::LinkRecord:
        // Linking needs the editor off, a current object and a visible data view that is neither
        // editing nor searching.
        handled = !FEditorOn && FEditObj && FDBViewForm && FDBViewForm->isVisible() && !FDBViewForm->GetEditMode() &&
                  !FDBViewForm->GetFindMode();
        if (handled)
            FDBViewForm->sbLinkObject()->click();
        break;
    // Examined after the command keys, these act but leave the key to the
    // focused control, all but M.
    case KeyCommand::GoToView:
        GoToRememberedView(action.Value);
        handled = false;
        break;
    case KeyCommand::RememberView:
        RememberView(action.Value);
        handled = false;
        break;
    case KeyCommand::LeaveTyping:
        if (typingMode && FSelectMode == smEdit) {
            SetSelectMode(smObject);
            if (FEditPanel)
                FEditPanel->SetMode(PANEL_OBJECT_MODE);
        }
        handled = false;
        break;
    case KeyCommand::MoveObject:
        handled = (FEditMode == emContour || FEditMode == emLine) && FSelectMode == smEdit;
        if (handled)
            KeyMoveObject();
        break;
    case KeyCommand::None:
        handled = false;
        break;
    }
    if (handled)
        key = 0;
    // Refreshed for unhandled keys too, because some commands act and still leave the key
    // unhandled.
    UpdateObjectStatus();
}

// While the map is drawing, Escape only asks the drawing to stop and cancels nothing else.
// Otherwise a single press may end a pending map copy, the current input and the selection, in
// that order.
void TMapWindow::KeyEscape()
{
    if (FMap->Drawing() || (DMMapView && DMMapView->Drawing())) {
        StopRequest() = true;
        return;
    }
    // The choice of a map-copy area holds the copy button down.
    if (FMapCopyPending || (tbMapCopy && tbMapCopy->isChecked()))
        CancelMapCopy();
    if ((FSelectMode == smObject && FEditObj) || FSelectMode == smEdit)
        CancelInput();
    if (FMap->SelectedCount() > 0) {
        FMap->ClearSelection();
        RefreshMap();
    }
}

// With ctrl the caller must have checked that FSnapEditObj exists and has points; without it,
// FEditObj must be an outline.
void TMapWindow::KeyStepVertex(bool forward, bool ctrl)
{
    // Past the last vertex comes vertex 0, before vertex 0 (or with no
    // current vertex) the last.
    auto step = [forward](const TEditObj& obj) {
        return forward ? obj.NextIndex(obj.Current()) : obj.PrevIndex(obj.Current());
    };
    if (ctrl) {
        // The vertices of the object the last snap found, one by one, as
        // the next points of the object under edit.
        TEditObj& snap = *FSnapEditObj;
        const int index = step(snap);
        // The snapped object keeps its own current vertex, so the next press continues from here.
        snap.SetCurrent(index);
        PutNextPoint(snap.GetX(index), snap.GetY(index));
        return;
    }
    SelectVertex(step(*FEditObj));
    UpdateKoordCurrentRow();
}

// Adds the clipboard's points to the edited object. Modifier 1 keeps their order, any other value
// reverses it: with 3 points the indices run 2, 1, 0.
void TMapWindow::KeyInsert(int modifier)
{
    // Shift pastes the points clipboard in its order, Ctrl reversed.
    TEditObj& spare = SpareEditObj();
    TEditObj& obj = *FEditObj;
    // Marks and rubber lines are taken off before the points change and shown again once the
    // anchors are reset, so that they match the new outline.
    HideRubberLines();
    EraseEditMarks();
    const int n = spare.Count();
    for (int i = 0; i < n; ++i) {
        const int k = modifier == 1 ? i : n - 1 - i;
        obj.SetNextPoint(spare.GetX(k), spare.GetY(k));
    }
    SetRubberAnchors(false);
    ShowEditMarks();
    ShowRubberLines();
    UpdateKoordTable();
}

// The same key starts and ends the move.
void TMapWindow::KeyMoveObject()
{
    if (FEditOperation == eoMove) {
        EndMoveObject();
        PanelSetMoveRotateDown(false, false);
    } else {
        BeginMoveObject();
        // The button follows FEditOperation rather than the request, so it stays up if the move
        // did not begin.
        PanelSetMoveRotateDown(FEditOperation == eoMove, false);
    }
}

void TMapWindow::FormKeyUp(int& key, Qt::KeyboardModifiers /*shift*/)
{
    if (key == vkControl && FSnapping) {
        SetViewCursor(FCursorBeforeSnapping);
        FSnapping = false;
    }
}

void TMapWindow::FormKeyPress(char& key)
{
    // While text or a note is being edited, characters go only to CharTyped, so a letter that is
    // also a command cannot run it.
    const bool handled =
        FEditorOn && (FEditMode == emText || FEditMode == emNote) && FSelectMode == smEdit ? CharTyped(key)
                                                                                            : CharCommandRun(key);
    if (handled)
        key = 0;
    UpdateObjectStatus();
}

bool TMapWindow::CharTyped(char key)
{
    // The cast matters where char is signed: code 200 would be held as -56, and the cast gives 200
    // again.
    if (!KeyCommands::IsTypingChar(uint8_t(key)))
        return false;
    SetEditText(GetEditText() + BytesToUtf8(std::string(1, key), CodePage::Ansi));
    PanelSetText(GetEditText());
    return true;
}

// Returns true when the character was consumed, and false when it has no command, the command
// needs the editor on, or its conditions are not met.
bool TMapWindow::CharCommandRun(char key)
{
    const CharAction action = KeyCommands::KeyPress(uint8_t(key));
    if (action.Command == CharCommand::None || (!FEditorOn && !KeyCommands::WorksWithEditorOff(action.Command)))
        return false;
    switch (action.Command) {
    case CharCommand::ViewBack:
        ViewBack();
        return true;
    case CharCommand::CentreOnVertex: {
        // Without an object the index becomes -1, which the range test below rejects together with
        // an object that has no current vertex.
        const int current = FEditObj ? FEditObj->Current() : -1;
        if (current < 0 || current >= FEditObj->Count())
            return false;
        CenterMap(FEditObj->GetX(current), FEditObj->GetY(current));
        return true;
    }
    case CharCommand::SelectObjects:
        SetSelectMode(smObject);
        if (FEditPanel)
            FEditPanel->SetMode(PANEL_OBJECT_MODE);
        return true;
    case CharCommand::SelectFragment:
        SetSelectMode(smFragment);
        if (FEditPanel)
            FEditPanel->SetMode(PANEL_FRAGMENT_MODE);
        return true;
    case CharCommand::EnterEditMode:
        SetSelectMode(smEdit);
        SetEditMode(action.Mode);
        // The panel is given the mode now in force, which may differ from action.Mode if the
        // change was refused.
        if (FEditPanel)
            FEditPanel->SetMode(FEditMode);
        return true;
    case CharCommand::InsertPerpendicular: {
        if (!IsOutlineKind(FEditObj.get()) || FEditObj->Count() <= 2)
            return false;
        SetSelectMode(smEdit);
        SetEditMode(OutlineModeOf(*FEditObj));
        if (FEditPanel)
            FEditPanel->SetMode(FEditMode);
        // The mode change may have let the object go (a refused change).
        if (!IsOutlineKind(FEditObj.get()) || FEditObj->Count() <= 2)
            return true;
        EraseEditMarks();
        FEditObj->InsertPerpendicular();
        ShowEditMarks();
        if (DMMapView)
            DMMapView->update();
        return true;
    }
    case CharCommand::ShowHeightBox:
        if (FEditMode != emContour && FEditMode != emLine)
            return false;
        PanelShowHeightBox(true);
        if (FEditPanel && FEditPanel->edHT()) {
            // The panel is activated first because a widget receives keyboard focus only while its
            // window is active.
            FEditPanel->activateWindow();
            FEditPanel->edHT()->setFocus();
        }
        return true;
    case CharCommand::LineContourDialog:
        BuildLineContour(false);
        return true;
    case CharCommand::LineContourAuto:
        BuildLineContour(true);
        return true;
    case CharCommand::None:
        break;
    }
    return false;
}
