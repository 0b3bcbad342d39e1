/*
 * Runs object editing in the map window: turning the editor on and off, choosing a mode, entering
 * an object, then storing or abandoning it. SetEditMode passes to an Enter method, which lets go
 * of an object of another kind through LeaveOtherObject and then reuses FEditObj or makes a new
 * one. FinishInput writes the object to its layer and CancelInput empties it; both keep the same
 * TEditObj for the next entry. SetEditObj swaps the object and brings the coordinate table,
 * current layer and text values into line with it. Marks are a flag read at paint time, so
 * geometry changes are bracketed by EraseEditMarks and ShowEditMarks.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "foundation/geometry/TRectDouble.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/TTableKoord.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <numbers>

namespace {

// New texts and notes start this many pixels high at the current view
// scale, and a new text's direction point lies this far east of its base.
constexpr int NEW_TEXT_HEIGHT_PIXELS = 20;
constexpr int NEW_TEXT_LENGTH_PIXELS = 50;
// Width ratio of texts without a text style.
constexpr double DEFAULT_WIDTH_RATIO = 1.25;
// The panel's mode of fragment selection.
constexpr int PANEL_FRAGMENT_MODE = 7;
// Texts keep at most this many characters (code-page bytes in the store).
constexpr size_t TEXT_CAPACITY = 255;
// Store coordinates are hundredths of the map unit.
constexpr double STORE_UNITS_PER_MAP_UNIT = 100.0;

// Contours and lines are edited vertex by vertex: they use the rubber lines, and for them the
// height value means the arc value of the current vertex.
bool IsOutlineMode(TMapEditMode mode)
{
    return mode == emContour || mode == emLine;
}

// Tests the object's kind, whereas IsOutlineMode tests the window's mode. The two can differ,
// because SetEditObj takes an object without changing FEditMode.
bool IsTextKind(uint8_t kind)
{
    return kind == EDIT_TEXT || kind == EDIT_NOTE;
}

} // namespace

// No current user counts the same as level 0: neither may edit.
bool TMapWindow::UserMayEdit() const
{
    const MUser* user = Globals().CurrentUser.get();
    return user && user->Level() >= 1;
}

// Rights matter here only while the editor is off. Once it is on, modes can be changed and input
// finished even if the current user no longer has the level.
bool TMapWindow::EditingRefused() const
{
    return !FEditorOn && !UserMayEdit();
}

void TMapWindow::SetOperText(const std::string& text)
{
    if (lbOper)
        lbOper->setText(QString::fromStdString(text));
}

// Converts a screen length to map units at the current view scale. Rows run along map X, which is
// the vertical axis here, with Y the horizontal one; fabs drops the sign that depends on the
// direction of the rows.
double TMapWindow::PixelLength(int pixels) const
{
    return std::fabs(DMMapView->RowToMapX(0) - DMMapView->RowToMapX(pixels));
}

// Sets what the mouse does in the view and the matching status text. It checks no rights and
// leaves FEditMode and the object alone; SetEditorOn and SetEditMode see to those.
void TMapWindow::SetSelectMode(TMapSelectMode mode)
{
    switch (mode) {
    case smFragment:
        HideRubberLines();
        DMMapView->SetMouseMode(mmZoomFrame);
        SetOperText(" Выбор фрагмента карты");
        break;
    case smObject:
        HideRubberLines();
        DMMapView->SetMouseMode(mmSelect);
        SetOperText(" Выбор объекта");
        break;
    case smEdit:
        DMMapView->SetMouseMode(mmPoint);
        // With an object the panel gets its text and height; without one, an empty text and the
        // height a new text would start with, 20 pixels at the current scale.
        if (FEditMode == emText || FEditMode == emNote) {
            PanelSetText(FEditObj ? FEditObj->Text() : std::string());
            PanelSetHeightValue(FEditObj ? FHeightValue : PixelLength(NEW_TEXT_HEIGHT_PIXELS));
        }
        // The anchors are set between hiding and showing, so that the lines come back at the new
        // anchors and not at the old ones.
        if (FRubberState != 0) {
            HideRubberLines();
            SetRubberAnchors(false);
            ShowRubberLines();
        }
        break;
    }
    FSelectMode = mode;
    if (FEditPanel && FEditPanel->isHidden())
        FEditPanel->show();
}

// Switching off discards the object under edit without asking or storing it, so a caller that
// wants to keep the entry must run FinishInput first. A call for the state already in force does
// nothing.
void TMapWindow::SetEditorOn(bool on)
{
    if (on == FEditorOn)
        return;
    // The hidden button, the keys and other windows all end here, so the
    // level is checked here and not only by hiding sbEditObj.
    if (on && !UserMayEdit()) {
        // A checkable button has already flipped itself when clicked, so a refusal has to put it
        // back.
        if (sbEditObj)
            sbEditObj->setChecked(false);
        return;
    }
    if (on) {
        SetSelectMode(smEdit);
        FMapEditing = true;
        if (sbEditObj)
            sbEditObj->setChecked(true);
        RefreshMap();
    } else {
        SetSelectMode(smFragment);
        if (sbEditObj)
            sbEditObj->setChecked(false);
        SetEditMode(emNone);
        if (FEditPanel)
            FEditPanel->SetMode(PANEL_FRAGMENT_MODE);
        FMapEditing = false;
        RefreshMap();
        FreeSignPicker();
    }
    FEditorOn = on;
    if (FEditPanel)
        FEditPanel->SetEditorOn(on);
    UpdateObjectStatus();
}

void TMapWindow::sbEditObjClick()
{
    SetEditorOn(!FEditorOn);
}

// An operation that has no text of its own leaves the status text as it was.
void TMapWindow::SetEditOperation(int operation)
{
    FEditOperation = operation;
    const std::string text = EditModeRules::OperationText(operation);
    if (!text.empty())
        SetOperText(text);
}

// Without an object the operation stays unchanged, so the window is never put into moving with
// nothing to move.
void TMapWindow::BeginMoveObject()
{
    if (!FEditObj)
        return;
    ClearMoveStarted();
    SetEditOperation(eoMove);
}

// Goes back to point editing, which is also the operation each mode starts with.
void TMapWindow::EndMoveObject()
{
    if (FEditObj)
        SetEditOperation(eoPoints);
}

void TMapWindow::BeginRotateObject()
{
    if (FEditObj)
        SetEditOperation(eoRotate);
}

void TMapWindow::EndRotateObject()
{
    if (FEditObj)
        SetEditOperation(eoPoints);
}

void TMapWindow::SetEditMode(TMapEditMode mode)
{
    // emNone passes without any rights, so an edit mode can be left whatever the user's level.
    if (mode != emNone && EditingRefused())
        return;
    FSnapping = false;

    // Asking again for the mode in use keeps the object. An outline goes back to its first vertex
    // with fresh rubber lines; a text, note or sign stays as it is.
    if (mode == FEditMode && FSelectMode == smEdit && FEditObj) {
        if (IsOutlineMode(mode)) {
            FCardDragEnabled = true;
            FEditObj->UpdateBounds();
            if (FEditObj->Count() > 0)
                FEditObj->SetCurrent(0);
            HideRubberLines();
            SetRubberAnchors(true);
            ShowRubberLines();
        }
        return;
    }

    // Stays off for texts, notes and signs; EnterOutlineMode turns it on again.
    FCardDragEnabled = false;
    switch (mode) {
    case emNone: {
        // Taken before FEditMode is overwritten, so that the map is refreshed only when a mode is
        // really being left.
        const bool changed = FEditMode != emNone;
        FEditOperation = eoPoints;
        // The returned owner is not kept, so the object is destroyed here.
        SetEditObj(nullptr);
        FMapEditing = false;
        if (changed)
            RefreshMap();
        PanelShowHeightBox(false);
        FEditMode = emNone;
        SetOperText("");
        break;
    }
    case emContour:
    case emLine:
        EnterOutlineMode(mode);
        break;
    case emText:
        EnterTextMode();
        break;
    case emNote:
        EnterNoteMode();
        break;
    case emSymbol:
        EnterSignMode();
        break;
    }
}

// True means the way is free: FEditObj is then either null or of the mode's kind, and the caller
// goes on with it. For example, entering emText with a line under edit runs CancelInput. If the
// user declines, the panel goes back to the button of FEditMode, and the caller must return
// without changing the mode.
bool TMapWindow::LeaveOtherObject(TMapEditMode mode)
{
    if (!FEditObj || FEditObj->Kind() == EditModeRules::ObjectKind(mode))
        return true;
    if (!CancelInput()) {
        if (FEditPanel)
            FEditPanel->SetMode(FEditMode);
        return false;
    }
    // CancelInput empties the object but keeps its kind, so it still has to go before one of the
    // new kind can be made.
    SetEditObj(nullptr);
    return true;
}

// The order matters: SetEditObj branches on the kind, so the kind is set first, and SetInsertMode
// passes a changed mode on to FEditObj, so it comes last. The caller places the points afterwards.
void TMapWindow::NewEditObj(uint8_t kind)
{
    auto obj = std::make_unique<TEditObj>(DMMapView);
    obj->ResetForKind(kind);
    SetEditObj(std::move(obj));
    SetInsertMode(EDIT_INSERT);
}

void TMapWindow::EnterOutlineMode(TMapEditMode mode)
{
    if (!LeaveOtherObject(mode))
        return;
    if (FEditObj) {
        FEditObj->UpdateBounds();
        // An outline just begun may have no vertices, and then there is none to make current.
        if (FEditObj->Count() > 0)
            FEditObj->SetCurrent(0);
    } else {
        NewEditObj(EditModeRules::ObjectKind(mode));
    }
    FCardDragEnabled = true;
    FEditMode = mode;
    FEditOperation = eoPoints;
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    if (mode == emContour)
        if (auto* polyLayer = dynamic_cast<TCADPolyLayer*>(layer))
            // Slopes are drawn from repeated points, so a slope layer
            // keeps them.
            FEditObj->SetSkipDuplicates(!polyLayer->GetSlope());
    HideRubberLines();
    SetRubberAnchors(true);
    ShowRubberLines();
    // A locator marks an object that has a stored version. It picks the status text here and in
    // the other Enter methods, and in FinishInput it decides between replacing and adding.
    SetOperText(FEditObj->Locator() ? EditModeRules::StoredObjectText(mode) : EditModeRules::NewObjectText(mode));
    FreeSignPicker();
}

// The default code holds unless the current layer has the wanted item type and is a text layer.
// FTextStyle becomes null without a style file or when the code names no text style;
// UpdateTextExtent then uses the fixed width ratio. The style is borrowed from the style file, not
// owned.
void TMapWindow::TakeTextStyle(uint8_t itemType)
{
    FTextStyleCode = TEXT_DEFAULT_STYLE;
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    if (layer && layer->ItemType() == itemType)
        if (auto* textLayer = dynamic_cast<TTextLayer*>(layer))
            FTextStyleCode = textLayer->StyleCode();
    const TFileStyle* styles = Switches().SimpleStyleFile;
    FTextStyle = styles ? dynamic_cast<TTextStyle*>(styles->FindByCode(FTextStyleCode)) : nullptr;
}

void TMapWindow::EnterTextMode()
{
    if (!LeaveOtherObject(emText))
        return;
    TakeTextStyle(IT_TEXT);
    if (FEditObj) {
        FEditObj->UpdateBounds();
    } else {
        NewEditObj(EDIT_TEXT);
        TEditObj::TextPoints& points = FEditObj->Points();
        points.Base = TDblPoint{DMMapView->GetCenterX(), DMMapView->GetCenterY()};
        points.Direction = points.Base;
        points.Direction.Y += PixelLength(NEW_TEXT_LENGTH_PIXELS);
        // NewEditObj went through SetEditObj, which worked out an angle and a height from points
        // not yet placed. Both are therefore set after it, and the extent is computed only then.
        FTextAngle = 0;
        FHeightValue = PixelLength(NEW_TEXT_HEIGHT_PIXELS);
        UpdateTextExtent();
        ShowEditMarks();
    }
    FEditMode = emText;
    FEditOperation = eoPoints;
    if (FEditObj->Locator()) {
        SetOperText(EditModeRules::StoredObjectText(emText));
        // A stored text takes its height and angle from its two points, and UpdateTextExtent below
        // computes the direction point again from them.
        TextGeometryFromPoints();
        PanelSetHeightValue(FHeightValue);
        UpdateTextExtent();
    } else {
        SetOperText(EditModeRules::NewObjectText(emText));
    }
    PanelSetText(FEditObj->Text());
    PanelSetHeightValue(FHeightValue);
    FreeSignPicker();
}

void TMapWindow::EnterNoteMode()
{
    if (!LeaveOtherObject(emNote))
        return;
    TakeTextStyle(IT_NOTE);
    if (!FEditObj) {
        NewEditObj(EDIT_NOTE);
        TEditObj::NoteData& note = FEditObj->Note();
        note.Target = TDblPoint{DMMapView->GetCenterX(), DMMapView->GetCenterY()};
        TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
        auto* noteLayer = layer && layer->ItemType() == IT_NOTE ? dynamic_cast<TNoteLayer*>(layer) : nullptr;
        if (noteLayer) {
            // The stem height goes to X and the width to Y because X is the vertical axis. With
            // the target at (1000, 2000), a height of 5 and a width of 8, the anchor is (1005,
            // 2008).
            note.Anchor = TDblPoint{note.Target.X + noteLayer->StemHeight, note.Target.Y + noteLayer->StemWidth};
            note.TextHeight = noteLayer->GetTextHeight();
            note.TextAngle = noteLayer->TextAngle;
            note.HAlign = uint8_t(noteLayer->HorzAlign);
            note.VAlign = uint8_t(noteLayer->VertAlign);
        } else {
            // Without a note layer there is no stem size to use, so the anchor starts on the
            // target itself.
            note.Anchor = note.Target;
            note.TextHeight = PixelLength(NEW_TEXT_HEIGHT_PIXELS);
            note.TextAngle = 0;
            note.HAlign = 0;
            note.VAlign = 24;
        }
        note.Attach = 0;
        FTextAngle = 0;
        FHeightValue = note.TextHeight;
        FEditObj->LayoutNote();
        ShowEditMarks();
    }
    FEditMode = emNote;
    FEditOperation = eoPoints;
    if (FEditObj->Locator()) {
        SetOperText(EditModeRules::StoredObjectText(emNote));
        // UpdateTextExtent writes FHeightValue and FTextAngle back into the note. For a stored
        // note they are loaded from it first, or the next change of text would give it the values
        // of an earlier object.
        FHeightValue = FEditObj->Note().TextHeight;
        PanelSetHeightValue(FHeightValue);
        FTextAngle = FEditObj->Note().TextAngle;
        FEditObj->LayoutNote();
    } else {
        SetOperText(EditModeRules::NewObjectText(emNote));
    }
    PanelSetText(FEditObj->Text());
    PanelSetHeightValue(FHeightValue);
    FreeSignPicker();
}

void TMapWindow::EnterSignMode()
{
    // A refusal to abandon another object keeps the mode it is edited in:
    // finishing it as a sign would store it into a sign layer.
    if (!LeaveOtherObject(emSymbol))
        return;
    FEditMode = emSymbol;
    FEditOperation = eoPoints;
    PanelShowHeightBox(false);
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    const bool signLayer = layer && layer->ItemType() == IT_SIGN;
    if (!FEditObj) {
        NewEditObj(EDIT_CONV_SIGN);
        FEditObj->Points().Base = TDblPoint{DMMapView->GetCenterX(), DMMapView->GetCenterY()};
        FEditObj->SetSignAngle(std::numbers::pi);
        // -1 stands for no sign when the current layer is not a sign layer. ShowSignPicker takes
        // the same value to mean that nothing is to be selected.
        FEditObj->SetSignNumber(signLayer ? layer->GetLayerStyleCode() : -1);
        ShowEditMarks();
    }
    const bool stored = FEditObj->Locator() != nullptr;
    SetOperText(stored ? EditModeRules::StoredObjectText(emSymbol) : EditModeRules::NewObjectText(emSymbol));
    ShowSignPicker(stored ? FEditObj->SignNumber() : (signLayer ? layer->GetLayerStyleCode() : -1));
    // The picker has just been shown, and the keys must go on reaching the map window.
    setFocus();
}

// The reverse of the text part of UpdateTextExtent. FWidthRatio must already belong to this text's
// style, or the height comes out wrong. The length is counted in characters, not bytes: two
// Cyrillic letters take four bytes in UTF-8 but count as 2.
void TMapWindow::TextGeometryFromPoints()
{
    const TEditObj::TextPoints& points = FEditObj->Points();
    const double dX = points.Direction.X - points.Base.X;
    const double dY = points.Direction.Y - points.Base.Y;
    FHeightValue = EditModeRules::TextHeight(dX, dY, int(Utf8Length(FEditObj->Text())), FWidthRatio);
    FTextAngle = EditModeRules::TextAngle(dX, dY);
}

// Puts the object under edit and returns the one before it, now owned by the caller; ignoring the
// result destroys it, and references to it are then dead. A null object just empties the place,
// leaving the marks hidden.
std::unique_ptr<TEditObj> TMapWindow::SetEditObj(std::unique_ptr<TEditObj> obj)
{
    if (FEditObj)
        EraseEditMarks();
    std::unique_ptr<TEditObj> previous = std::move(FEditObj);
    // The catalogue never keeps the object that leaves: the caller may
    // free it.
    if (FTableKoord)
        FTableKoord->SetEditObj(obj.get());
    if (!obj)
        return previous;
    FEditObj = std::move(obj);
    FEditObj->UpdateScreenPoints();
    // A stored object brings its layer with it. This must come before TakeTextStyle below, which
    // reads the style code from the current layer.
    if (const TFindPolyData* locator = FEditObj->Locator(); locator && locator->Layer && FMap) {
        FMap->SetCurrentLayer(locator->Layer);
        CurrentLayerChanged();
    }
    if (FEditObj->Kind() == EDIT_TEXT) {
        TakeTextStyle(IT_TEXT);
        // The first UpdateTextExtent is needed for the width ratio of this text's style, but it
        // also moves the direction point using the height and angle of the previous object. So the
        // point is saved and put back, the height and angle are worked out from it with the right
        // ratio, and the second call brings the extent into line.
        const TDblPoint direction = FEditObj->Points().Direction;
        UpdateTextExtent();
        FEditObj->Points().Direction = direction;
        TextGeometryFromPoints();
        PanelSetHeightValue(FHeightValue);
        UpdateTextExtent();
    } else if (FEditObj->Kind() == EDIT_NOTE) {
        TakeTextStyle(IT_NOTE);
        FHeightValue = FEditObj->Note().TextHeight;
        PanelSetHeightValue(FHeightValue);
        FTextAngle = FEditObj->Note().TextAngle;
        UpdateTextExtent();
    }
    ShowEditMarks();
    return previous;
}

// After the swap obj holds the former object, which passes to the caller. Unlike SetEditObj,
// nothing is redrawn and no layer is changed.
std::unique_ptr<TEditObj> TMapWindow::SetNextEditObj(std::unique_ptr<TEditObj> obj)
{
    std::swap(obj, FNextEditObj);
    return obj;
}

std::unique_ptr<TEditObj> TMapWindow::SetSnapEditObj(std::unique_ptr<TEditObj> obj)
{
    std::swap(obj, FSnapEditObj);
    return obj;
}

// Uses the current layer if it has the right item type and is open, and otherwise asks. The layer
// picked becomes the current one, so the next object goes there without a question while it stays
// open. Null means no map or no suitable choice, and FinishInput then leaves the object under
// edit.
TMapLayer* TMapWindow::TargetLayerForNew(TMapEditMode mode)
{
    if (!FMap)
        return nullptr;
    const uint8_t itemType = EditModeRules::LayerItemType(mode);
    TMapLayer* current = FMap->CurrentLayer();
    if (current && current->ItemType() == itemType) {
        // Signs go into a layer that is active in the layer tree; the other
        // kinds into one whose own flags say visible and active.
        const bool open = mode == emSymbol ? current->IsActiveInTree() : current->GetVisible() && current->GetActive();
        if (open)
            return current;
    }
    auto* picked = dynamic_cast<TMapLayer*>(OnChooseLayer ? OnChooseLayer(itemType) : PickLayerForItemType(itemType));
    // The answer may be null or come from a hook, so the item type is checked again before the
    // layer is made current.
    if (!picked || picked->ItemType() != itemType)
        return nullptr;
    FMap->SetCurrentLayer(picked);
    CurrentLayerChanged();
    return picked;
}

// Stores the object under edit, then empties it and stays in the same mode, ready for the next one
// of its kind.
void TMapWindow::FinishInput()
{
    if (!FEditObj || FEditMode == emNone || EditingRefused())
        return;
    TEditObj& obj = *FEditObj;
    if (auto refusal = EditModeRules::FinishRefusal(FEditMode, obj.Count(), obj.Text().empty())) {
        ShowWarning(*refusal);
        return;
    }
    // The number is read from the picker only now, so the last choice made before finishing is the
    // one stored.
    if (FEditMode == emSymbol)
        if (auto choice = SignPickerChoice())
            obj.SetSignNumber(*choice);

    const TFindPolyData* locator = obj.Locator();
    // A stored object goes back to its own layer, whichever layer is current; a layer is looked
    // for only for a new one.
    TMapObj* target = locator ? locator->Layer : TargetLayerForNew(FEditMode);
    if (!target)
        return;
    // Erased only once the target is known: a declined layer choice has returned above with the
    // marks still showing.
    EraseEditMarks();
    HideRubberLines();
    FRubberState = 0;
    // A store that fails or is refused leaves the object under edit, so
    // that nothing the user entered is lost. A failed replace has pointed
    // the locator at the original it put back: the object stays a stored
    // one, and finishing it again replaces instead of adding a second copy.
    const bool stored = locator != nullptr;
    bool written = false;
    // A false result and an Exception are both reported and leave written false, so they share the
    // way back below, which puts the marks on again.
    try {
        written = stored ? target->ReplaceObject(obj) : target->AddObject(obj);
        if (!written)
            ShowError(MSG_OBJECT_NOT_STORED);
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    if (!written) {
        ShowEditMarks();
        return;
    }
    obj.ResetForKind(obj.Kind());
    SetInsertMode(EDIT_INSERT);
    if (IsTextKind(obj.Kind()))
        UpdateTextExtent();
    RefreshMap();
    UpdateKoordTable();
    // The flag was taken before the write because ResetForKind has dropped the locator by now. The
    // emptied object counts as new, so the status text changes over.
    if (stored)
        SetOperText(EditModeRules::NewObjectTextAfterFinish(FEditMode));
    if (FEditMode == emText || FEditMode == emNote)
        PanelSetText("");
}

// False means the user chose to go on with the object, and the caller must stop. True leaves
// FEditObj in place but emptied, with its kind kept; there is nothing to ask when there is no
// object or the rules need no confirmation.
bool TMapWindow::CancelInput()
{
    if (!FEditObj)
        return true;
    TEditObj& obj = *FEditObj;
    if (EditModeRules::CancelNeedsConfirmation(obj.Modified(), obj.Count())) {
        if (!ConfirmOkCancel("Отменить операцию?"))
            return false;
        if (IsOutlineMode(FEditMode)) {
            HideRubberLines();
            EraseEditMarks();
            FRubberState = 0;
        }
    } else if (obj.Kind() == EDIT_CONTOUR || obj.Kind() == EDIT_LINE || obj.Kind() == EDIT_CONV_SIGN) {
        HideRubberLines();
        EraseEditMarks();
        FRubberState = 0;
    }
    // Dropping the locator detaches the object from its stored version,
    // which stays in its layer untouched.
    obj.ResetForKind(obj.Kind());
    SetInsertMode(EDIT_INSERT);
    obj.SetModified(false);
    UpdateKoordTable();
    return true;
}

// Automatic redraw is switched on for the move and then put back, so the new place is drawn even
// when the caller has redraw turned off.
void TMapWindow::CenterMap(double x, double y)
{
    const bool autoRedraw = DMMapView->AutoRedraw();
    DMMapView->SetAutoRedraw(true);
    DMMapView->SetCenter(x, y);
    DMMapView->SetAutoRedraw(autoRedraw);
}

void TMapWindow::ShowEditObj()
{
    if (!FEditObj)
        return;
    TEditObj& obj = *FEditObj;
    switch (obj.Kind()) {
    case EDIT_CONTOUR:
    case EDIT_LINE:
        // An empty outline has no centre, so the view stays where it is.
        if (obj.Count() > 0) {
            obj.UpdateBounds();
            CenterMap(obj.GetCenterX(), obj.GetCenterY());
        }
        break;
    case EDIT_TEXT: {
        const TEditObj::TextPoints& p = obj.Points();
        // The middle of the base line: a base at (100, 200) and a direction point at (100, 260)
        // centre the view on (100, 230).
        CenterMap((p.Base.X + p.Direction.X) / 2, (p.Base.Y + p.Direction.Y) / 2);
        break;
    }
    case EDIT_NOTE: {
        const TEditObj::NoteData& n = obj.Note();
        CenterMap((n.Anchor.X + n.TextEnd.X) / 2, (n.Anchor.Y + n.TextEnd.Y) / 2);
        break;
    }
    case EDIT_CONV_SIGN:
        // The place comes from the stored image, so a sign without a locator does not move the
        // view. A stored 123450 is 1234.5 in map units.
        if (const TFindPolyData* locator = obj.Locator())
            CenterMap(locator->Image.Word(SIGN_X) / STORE_UNITS_PER_MAP_UNIT,
                      locator->Image.Word(SIGN_Y) / STORE_UNITS_PER_MAP_UNIT);
        break;
    default:
        break;
    }
}

double TMapWindow::GetCenterX() const
{
    return DMMapView->GetCenterX();
}

double TMapWindow::GetCenterY() const
{
    return DMMapView->GetCenterY();
}

std::string TMapWindow::GetEditText() const
{
    return FEditObj && IsTextKind(FEditObj->Kind()) ? FEditObj->Text() : std::string();
}

// Text beyond the capacity is cut off without a message. The extent follows the new length, so it
// is computed again before the marks return.
void TMapWindow::SetEditText(const std::string& text)
{
    if (!FEditObj || !IsTextKind(FEditObj->Kind()))
        return;
    EraseEditMarks();
    FEditObj->SetText(Utf8Left(text, TEXT_CAPACITY));
    UpdateTextExtent();
    ShowEditMarks();
}

// The height box has two meanings: the arc value of the current vertex for outlines, 0 when no
// vertex is current, and the text height otherwise.
double TMapWindow::GetHeightValue() const
{
    if (IsOutlineMode(FEditMode) && FEditObj) {
        const int current = FEditObj->Current();
        return current >= 0 && current < FEditObj->Count() ? FEditObj->GetArcValue(current) : 0;
    }
    return FHeightValue;
}

void TMapWindow::SetHeightValue(double value)
{
    if (!FEditObj)
        return;
    if (IsTextKind(FEditObj->Kind())) {
        EraseEditMarks();
        // The value reaches the object through UpdateTextExtent, as a new direction point for a
        // text and as TextHeight for a note.
        FHeightValue = value;
        UpdateTextExtent();
        ShowEditMarks();
    } else if (IsOutlineMode(FEditMode)) {
        EraseEditMarks();
        FEditObj->SetArcValue(FEditObj->Current(), value);
        ShowEditMarks();
    }
}

void TMapWindow::ShowEditPanel(bool visible)
{
    if (FEditPanel)
        FEditPanel->setVisible(visible);
}

// Brings the object into line with FTextStyle, FHeightValue and FTextAngle, so these must be right
// before the call. A text gets a new direction point; a note gets the angle and the height rounded
// to a whole number, 12.4 becoming 12, while FHeightValue keeps its fraction.
void TMapWindow::UpdateTextExtent()
{
    if (!FEditObj)
        return;
    TEditObj& obj = *FEditObj;
    if (FTextStyle && IsTextKind(obj.Kind())) {
        // The screen's font metrics at the screen's pixels per millimetre.
        QImage image(1, 1, QImage::Format_RGB32);
        // The one-pixel image is there only to give the canvas something to measure on; nothing
        // drawn on it is shown.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        FTextStyle->ApplyToCanvas(canvas, ScreenPixelsPerMM());
        FTextStyle->GetLogFont(FTextFont);
        canvas.SetTextAlign(TA_BASELINE | TA_CENTER);
        canvas.SetBkMode(TRANSPARENT);
        const TextMetrics metrics = canvas.GetTextMetrics();
        // The check keeps a font without an average width from causing a division by zero. A
        // height of 20 and a width of 8 give a ratio of 2.5; a note leaves the ratio as it was.
        if (obj.Kind() == EDIT_TEXT && metrics.AveCharWidth > 0)
            FWidthRatio = double(metrics.Height) / metrics.AveCharWidth;
    } else if (!FTextStyle) {
        FWidthRatio = DEFAULT_WIDTH_RATIO;
    }
    if (obj.Kind() == EDIT_TEXT) {
        const double length =
            EditModeRules::TextLength(int(Utf8Length(obj.Text())), FHeightValue, FWidthRatio);
        TEditObj::TextPoints& points = obj.Points();
        // The angle is counted from the Y axis towards X. From a base at (100, 200) with length
        // 30, angle 0 gives (100, 230) and a quarter turn gives (130, 200).
        points.Direction = TDblPoint{points.Base.X + length * std::sin(FTextAngle),
                                     points.Base.Y + length * std::cos(FTextAngle)};
    } else if (obj.Kind() == EDIT_NOTE) {
        // Without a style too: the height box must still change the note.
        obj.Note().TextHeight = std::nearbyint(FHeightValue);
        obj.Note().TextAngle = FTextAngle;
    }
    // Comes last because the screen points are derived from the map points changed above.
    obj.UpdateScreenPoints();
}

// Top and bottom are X values and left and right are Y values, since X is the vertical axis.
void TMapWindow::GetViewFrame(TRectDouble& frame) const
{
    const MapViewState::Frame& visible = DMMapView->VisibleFrame();
    frame.TopX = visible.TopX;
    frame.BottomX = visible.BottomX;
    frame.RightY = visible.RightY;
    frame.LeftY = visible.LeftY;
}

// Flips the flag, so two calls cancel each other. The coordinate table's EraseMarks and
// RedrawMarks count on being called in pairs; elsewhere EraseEditMarks and ShowEditMarks give a
// definite state and may be repeated. The update only schedules a repaint, which draws the object
// as it is by then.
void TMapWindow::DrawEditMarks()
{
    FEditMarksShown = !FEditMarksShown;
    DMMapView->update();
}

// The marks are not drawn into the map picture: the view asks for them on
// every paint, so showing or erasing them is a flag and a repaint.
void TMapWindow::PaintViewOverlay(Canvas& canvas)
{
    PaintEditMarks(canvas);
    PaintRubberLines(canvas);
    PaintLinkMarks(canvas);
}

void TMapWindow::PaintEditMarks(Canvas& canvas)
{
    if (!FEditMarksShown || !FEditObj)
        return;
    // A scalable text is spread over its base line, so its character width
    // follows the line and the height the ratio.
    TEditObj::OverlayTextParams text;
    text.Font = FTextFont;
    // Without a style the text is drawn as scalable and rotatable, matching the default ratio that
    // UpdateTextExtent sets.
    text.FixedWidth = !FTextStyle || FTextStyle->Scalable != 0;
    text.Rotatable = !FTextStyle || FTextStyle->Rotatable != 0;
    text.HeightFactor = FWidthRatio;
    // While a handle is dragged (rubber state 3) the text itself is left
    // out.
    FEditObj->DrawOverlay(canvas, text, FRubberState);
}

void TMapWindow::EraseEditMarks()
{
    if (FEditMarksShown)
        DrawEditMarks();
}

void TMapWindow::ShowEditMarks()
{
    if (!FEditMarksShown)
        DrawEditMarks();
}

// The picker is made on first use and kept until FreeSignPicker. Palette, signs and scale are set
// again on each call, since the map may have changed, and the list is filled before a code is
// selected in it.
void TMapWindow::ShowSignPicker(int32_t selectCode)
{
    if (!FSelSymbol) {
        // The place is read from and written to the settings as they are
        // at the time: the picker may outlive the settings' last save.
        TSelSymbol::PlaceStore place;
        // Without settings left and top are not touched, so the picker keeps the values it passed
        // in.
        place.Read = [](int32_t& left, int32_t& top) {
            if (const TVorlanCfg* cfg = Globals().Cfg.get()) {
                left = cfg->SymListX;
                top = cfg->SymListY;
            }
        };
        place.Write = [](int32_t left, int32_t top) {
            if (TVorlanCfg* cfg = Globals().Cfg.get()) {
                cfg->SymListX = left;
                cfg->SymListY = top;
            }
        };
        FSelSymbol = std::make_unique<TSelSymbol>(this, std::move(place));
        // Shown beside the map; the keys stay with the map window.
        FSelSymbol->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    FSelSymbol->SetPalette(DMMapView ? DMMapView->Palette() : PaletteHandle());
    // Without a map or its style file the list is emptied, so that no signs of an earlier map
    // remain to be chosen.
    if (TStyleFile* styles = FMap ? FMap->GetStyleFile() : nullptr)
        FSelSymbol->FillFromGroup(styles->Root());
    else
        FSelSymbol->ClearSymbols();
    FSelSymbol->SetPreviewScale(GetScaleDenominator());
    if (selectCode != -1)
        FSelSymbol->SetSymbolCode(selectCode);
    FSelSymbol->show();
}

// Afterwards SignPickerChoice gives no choice, and finishing a sign keeps the number the object
// already has.
void TMapWindow::FreeSignPicker()
{
    if (!FSelSymbol)
        return;
    FSelSymbol->hide();
    FSelSymbol.reset();
}

// A picker without a sign gives none: the object keeps its own number
// rather than taking sign 0.
std::optional<int32_t> TMapWindow::SignPickerChoice() const
{
    return FSelSymbol ? FSelSymbol->Choice() : std::nullopt;
}

