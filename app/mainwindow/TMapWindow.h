#pragma once
#include "app/mainwindow/MapEditModes.h"
#include "app/mainwindow/TViewParams.h"
#include "foundation/geometry/TDblPoint.h"

#include <QCursor>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

class ElidedLabel;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TDMMapView;
class TEditObj;
class TEditPanel;
class TTableKoord;
struct TableKoordServices;
class TLinkList;
class ViewHistoryList;

// <map file commands: declarations>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

class Canvas;
class FoundMarkerOverlay;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TDMMapView;
class TMap;
class TMapViewPoint;
struct LayerManagerServices;
struct TRectDouble;

// Frees the open map where TMap is a complete type, so the window header
// needs only its name.
struct OpenMapDeleter {
    void operator()(TMap* map) const;
};
// </map file commands: declarations>

// <command line and hand-over>
#include "app/shell/HandOverChannel.h"
#include "app/shell/StartupRequests.h"
#include "database/recordview/TDBViewForm.h"
// searchwin
#include "database/search/SearchHost.h"
// end searchwin

#include <memory>
#include <string>
// </command line and hand-over>

// <edit modes: declarations>
#include "platform/canvas/LogFont.h"

#include <cstdint>
#include <functional>
#include <optional>

class TMapLayer;
class TMapObj;
class TTextStyle;
// </edit modes: declarations>

// <object status: declarations>
class Canvas;
class QWidget;
// </object status: declarations>

// <view control: declarations>
struct TMinMax;
// </view control: declarations>

// <mouse input: declarations>
#include "app/mainwindow/MouseRules.h"
#include "mapmodel/store/EditVertex.h"
#include "platform/canvas/TPoint.h"
// </mouse input: declarations>

// <object operations: declarations>
// The window owns the layer chooser and the balance window; their complete
// types let the window's sources free them.
#include "tools/objecttools/TFormBalance.h"
#include "tools/objecttools/TLineContourParams.h"
#include "tools/styleeditor/TLayerSetup.h"

class TMapItem;
// </object operations: declarations>

// <sign picker: declarations>
// The window owns the sign picker; its complete type lets the window's
// sources free it.
#include "tools/styleeditor/TSelSymbol.h"
// </sign picker: declarations>

// qform
class TQueryForm;
// end qform
// qview
class TQueryView;
class QueryViewHost;
// end qview

// The main window of the program: it owns the open map, the map view, the
// object under edit and the window-owned tool windows. Its work is split
// over several sources by subject (TMapWindow_*.cpp); each subject keeps its
// members in its own block below.
class TMapWindow : public QMainWindow {
public:
    explicit TMapWindow(QWidget* parent = nullptr);
    ~TMapWindow() override;

    // <start-up and shut-down>
    // Implemented in TMapWindow.cpp, with the window's frame.
    //
    // Runs once, right after construction (ProgramMain, tests): reads the
    // command line, makes the program-wide objects (InitGlobals) and resets
    // the window state. The destructor runs FormDestroy when it ran.
    void FormCreate();
    void InitGlobals();
    void LoadCursors();
    // Copies the hint of the control under the mouse into lblHint.
    void ApplicationHint(const std::string& hint);
    // The first activation: opens the start map and the edit panel. Only
    // while the first-activation flag is clear; it is triggered once the
    // window has been shown (see showEvent).
    void FormActivate();
    // Shows the edit panel again when it exists and is hidden.
    void FormShow();
    // True when the window may close.
    bool FormCloseQuery();
    void FormClose();
    // Frees what the window owns and writes the settings (unless switched
    // off with SetWriteSettingsAtExit).
    void FormDestroy();
    void acWhatsNewExecute();
    void acAboutExecute();
    // A process that only handed over, or whose log-on failed, must not
    // write the ini file at exit: the running instance may have saved
    // newer settings into it.
    void SetWriteSettingsAtExit(bool value) { FWriteSettingsAtExit = value; }
    bool WriteSettingsAtExit() const { return FWriteSettingsAtExit; }
    bool Closing() const { return FClosing; }
    bool FirstActivated() const { return FFirstActivated; }
    void SetFirstActivated(bool value) { FFirstActivated = value; }

    TEditPanel* EditPanel() const { return FEditPanel.get(); }
    TViewParams& ViewParams() { return FViewParams; }
    ViewHistoryList& ViewHistory() { return *FViewHistory; }
    TLinkList& LinkList() { return *FLinkList; }
    // Screen pixels per millimetre, taken when the window was created.
    double ScreenPixelsPerMM() const { return FScreenPixelsPerMM; }
    // Screen pixels per inch the zoom factor is measured against.
    static double ScreenPixelsPerInch();
    // Writes the zoom factor of the view into lbKorrect ("100%").
    void UpdateZoomLabel();

    // Controls of the window, owned by it through Qt parenting.
    TDMMapView* DMMapView = nullptr;
    QMenu* mnFile = nullptr;
    QMenu* mnHelp = nullptr;
    QAction* acWhatsNew = nullptr;
    QAction* acAbout = nullptr;
    // Shows a long hint cut with "…" and the whole of it as its tool tip.
    ElidedLabel* lblHint = nullptr;
    QLabel* lbScale = nullptr;
    QLabel* lbKorrect = nullptr;
    QLabel* lbKrdX = nullptr;
    QLabel* lbKrdY = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lbObjectKoord = nullptr;
    QToolButton* bObjectKoord = nullptr;
    QToolButton* sbEditObj = nullptr;
    QToolButton* btPrintMap = nullptr;
    // </start-up and shut-down>

    // <map file commands>
    // The open map, or none. The window owns it; others read and change it
    // in place and then ask for RefreshMap / UpdateCaption /
    // CurrentLayerChanged.
    TMap* Map() const { return FMap.get(); }
    // Closes the open map first (which saves it); false when nothing was
    // opened: the file is missing, closing the current map failed or was
    // refused, a draw is running, or the file could not be read (the error
    // was shown; the window then holds no map).
    bool OpenMapFile(const std::string& fileName);
    // Copies the file to its name followed by ".old"; raises the platform's
    // file errors.
    static void BackupMapFile(const std::string& fileName);
    // Saves the open map (changed or not), frees it and shows no map. When
    // the save fails the error is shown and the user is asked whether to
    // close without saving. False: the close failed or was refused (also
    // during a draw) and the map stays open.
    bool CloseMap();
    // True when the open map was saved, when there is none, or when its save
    // failed and the user chose to close it unsaved; the next CloseMap then
    // drops it without another save. The close query calls it as its last
    // step, once nothing else can refuse the close.
    bool SaveMapOrAskToDrop();
    // New map through the map properties dialog; false on Cancel or when
    // the current map could not be closed.
    bool NewMap();
    // Saves the map under the name chosen in the map save dialog; false on
    // Cancel or failure (the error was shown).
    bool SaveMapAs(TMap* map);
    void AddRecentMap(const std::string& fileName);
    void UpdateRecentMenu();
    // Makes the map the open one (none: no map) and shows it at its first
    // view. Any map open before must have been closed.
    void ShowMap(std::unique_ptr<TMap, OpenMapDeleter> map);
    void UpdateCaption();
    void CurrentLayerChanged();
    void RepaintLayerInfo();
    void RefreshMap();
    // Stops a running redraw of the map view and lets events run until it
    // ended (at most 10000 rounds). A draw further down the call stack
    // cannot end before the caller returns: callers test Drawing after.
    void WaitForDrawEnd();
    // True when no draw of the map is running, after asking a running one to
    // stop; commands that close or change the map do nothing otherwise.
    bool StopMapDraw();
    // The map view's OnMapDraw handler. Frame: top X, bottom X, right Y,
    // left Y; (x1, y1)-(x2, y2) its device rectangle; viewScale the scale
    // denominator.
    void DMMapViewMapDraw(TDMMapView* sender, const TRectDouble& frame, int x1, int y1, int x2, int y2,
                          double viewScale, Canvas& canvas);
    void ShowAllPlan();
    void ZoomIn();
    void ZoomOut();
    // The modal layer manager on the map with the view's frame and scale;
    // afterwards the view is redrawn.
    void OpenLayerManager(TMap* map);
    // What the layer manager takes from the program: the current user's
    // level, the default layer folder and the resident windows.
    static LayerManagerServices LayerManagerServicesOfProgram();
    // Point.Scale is a view scale (denominator / 1000).
    void GoToViewPoint(const TMapViewPoint& point);
    // The view scale × 1000.
    double GetScaleDenominator() const;
    // "время отрисовки 1.500 сек".
    static std::string DrawTimeText(double seconds);
    // Kind 0: a not-xor arrow head whose tip touches the map point; drawing
    // it twice erases it.
    void DrawFoundMarker(int kind, double x, double y);
    // Makes the map file, view and recent-map actions and adds the map file
    // ones to the menu mnFile: new, open, save as, close, properties, the
    // ten recent maps, each group after a separator. The caller adds the
    // rest (print, exit) and places the view actions.
    void CreateMapFileActions();

    void acOpenMapExecute();
    void acNewMapExecute();
    void acSaveAsMapExecute();
    void acCloseMapExecute();
    void acMapPropertyExecute();
    // Shared by the ten recent-map actions; the action's tag is 101..110.
    void acOldFile01Execute(QAction* action);

    QAction* acNewMap = nullptr;
    QAction* acOpenMap = nullptr;
    QAction* acSaveAsMap = nullptr;
    QAction* acCloseMap = nullptr;
    QAction* acMapProperty = nullptr;
    // acOldFile01 ... acOldFile10: entry i - 1 of the recent-map list.
    std::array<QAction*, 10> acOldFile{};
    QAction* acAllView = nullptr;
    QAction* acViewUp = nullptr;
    QAction* acViewDown = nullptr;
    QAction* acLayerManager = nullptr;
    // The current layer's name, the draw time, and the address-search
    // button shown only when the map's address index has entries; made by
    // CreateMapFileActions, the first two in the status bar. The frame may
    // move them.
    QLabel* lbCurLayer = nullptr;
    QLabel* lbOper = nullptr;
    QToolButton* sbAdress = nullptr;
    // </map file commands>

    // <command line and hand-over>
    // Fills the start-up requests from the process arguments.
    void ParseCommandLine();
    // The hand-over file "TmpParam.txt" of the program folder, from and into
    // the start-up requests.
    bool WriteHandOverFile();
    bool ReadHandOverFile();
    // Requests handed over by a second start. Ignored while the map editor
    // is on; a map that cannot be taken over (closing the current one failed
    // or was refused) ends the hand-over there.
    void WMHandOver(const StartupRequests& received);
    // The data-view, record and show-object requests.
    void RunDataViewRequest();
    void OpenDataViewByName(const std::string& name);
    // First instance: listens for hand-overs until the window goes; false
    // when another instance holds the channel.
    bool StartHandOverListener(const std::string& serverName = {});
    // The data view, or none before its first opening.
    TDBViewForm* DBViewForm() const { return FDBViewForm.get(); }
    // </command line and hand-over>

    // <log-on and users>
    // "Пароль...": changes the current user's password in the users file.
    void acSetPasswordExecute();
    // "Пользователь...": shows the current user's names and rights.
    void acUserInfoExecute();
    // </log-on and users>

    // <edit modes>
    // Implemented in TMapWindow_EditModes.cpp.
    //
    // What a click on the map means (select mode, editor switch, edit mode,
    // edit operation) and the object under edit with its companion slots.
    // The mouse, the keys, the editing panel and the tool windows drive the
    // editor only through these. A user below level 1 cannot edit by any
    // path: the editor does not switch on for him, and while it is off no
    // edit mode is entered and nothing is stored.
    TMapSelectMode SelectMode() const { return FSelectMode; }
    TMapEditMode EditMode() const { return FEditMode; }
    bool EditorOn() const { return FEditorOn; }
    // Set while the editor is on and an edit mode is in use; closing the
    // program is refused meanwhile and the map draws with the edit options.
    bool IsMapEditing() const { return FMapEditing; }
    void SetSelectMode(TMapSelectMode mode);
    void SetEditorOn(bool on);
    void sbEditObjClick();
    void SetEditMode(TMapEditMode mode);
    int EditOperation() const { return FEditOperation; }
    // 0, 2 or 3 show their text in lbOper; other values are only stored.
    void SetEditOperation(int operation);
    void BeginMoveObject();
    void EndMoveObject();
    void BeginRotateObject();
    void EndRotateObject();

    // The object under edit, or none. SetEditObj takes ownership of the
    // new object and hands the previous one back: the caller decides
    // whether it is freed (a pick) or kept (the contour-along-line build
    // moves it into the next-candidate slot). Passing none releases the
    // current object.
    TEditObj* EditObj() const { return FEditObj.get(); }
    std::unique_ptr<TEditObj> SetEditObj(std::unique_ptr<TEditObj> obj);
    // After a pick the next object found at the same point; during a
    // contour-along-line build the source line. Returns the previous one.
    TEditObj* NextEditObj() const { return FNextEditObj.get(); }
    std::unique_ptr<TEditObj> SetNextEditObj(std::unique_ptr<TEditObj> obj);
    // The object whose vertex the last snap found.
    TEditObj* SnapEditObj() const { return FSnapEditObj.get(); }
    std::unique_ptr<TEditObj> SetSnapEditObj(std::unique_ptr<TEditObj> obj);
    // The spare editing object: the coordinate catalogue's points clipboard,
    // made empty by FormCreate.
    TEditObj& SpareEditObj() { return *FSpareEditObj; }
    // The sign picker tool window while the sign mode has one.
    TSelSymbol* SignPicker() const { return FSelSymbol.get(); }

    // Writes the object under edit into its layer (back into the layer its
    // locator names, or into the current layer or one the user picks) and
    // leaves an empty object of the same kind. A refusal is a warning; a
    // failed store is reported and the object stays under edit unchanged.
    void FinishInput();
    // False when the user refused "Отменить операцию?".
    bool CancelInput();
    void ShowEditObj();
    void CenterMap(double x, double y);
    double GetCenterX() const;
    double GetCenterY() const;
    std::string GetEditText() const;
    // Texts and notes only; cut to 255 characters.
    void SetEditText(const std::string& text);
    // The contour and line modes: the arc value of the current vertex;
    // otherwise the text height value (map units).
    double GetHeightValue() const;
    void SetHeightValue(double value);
    void ShowEditPanel(bool visible);
    void UpdateTextExtent();
    bool CardDragEnabled() const { return FCardDragEnabled; }
    void SetCardDragEnabled(bool on) { FCardDragEnabled = on; }
    // Top X, bottom X, right Y, left Y of the visible map.
    void GetViewFrame(TRectDouble& frame) const;

    // Text parameters of the text and note modes: height (map units),
    // angle (radians, 0 east, π/2 north), style code, style (from the
    // simple style file, not owned, may be none), font height per average
    // character width, and the font.
    double HeightValue() const { return FHeightValue; }
    double TextAngle() const { return FTextAngle; }
    int32_t TextStyleCode() const { return FTextStyleCode; }
    TTextStyle* TextStyle() const { return FTextStyle; }
    double WidthRatio() const { return FWidthRatio; }
    const LogFont& TextFont() const { return FTextFont; }
    // Ctrl held down; every edit mode entered switches it off.
    bool Snapping() const { return FSnapping; }
    void SetSnapping(bool on) { FSnapping = on; }
    // 0 no rubber lines, 1 one, 2 two, 3 a vertex, handle or card dragged.
    int RubberState() const { return FRubberState; }
    void SetRubberState(int state) { FRubberState = state; }
    int CardHitPart() const { return FCardHitPart; }
    void SetCardHitPart(int part) { FCardHitPart = part; }
    // Whether the marks of the object under edit are on the view; drawing
    // them again erases them.
    bool EditMarksShown() const { return FEditMarksShown; }
    void DrawEditMarks();

    // The layer chooser's pick while finishing a new object: given the item
    // type the object needs, it answers the layer picked with OK, or none.
    // A handler set here answers instead of the chooser (tests set one).
    std::function<TMapObj*(uint8_t itemType)> OnChooseLayer;
    // </edit modes>

    // <view control>
    // Implemented in TMapWindow_View.cpp.
    //
    // What the map view shows: the scale (menu, dialog, label click), the
    // zoom factor of the screen, the view history and the map's
    // remembered views, the coordinate labels with their go-to click, the
    // frame selection and the link file. Scales are view scales (the
    // denominator / 1000) unless a name says denominator.
    //
    // Run by FormCreate once the frame and the map file actions exist: the
    // menus and buttons of ToolBar1 and the bindings of the labels, the
    // address button and the view.
    void CreateViewControls();
    // The scale menu items miSc100 ... miSc500000: nothing when the view is
    // already within 1e-5 of the scale.
    void miScClick(double scale);
    void lbScaleClick();
    void lbScaleTitleClick();
    void ShowScaleDialog();
    // Zoom menu items: tag is the percentage.
    void miK025Click(int tag);
    // Sets the zoom factor and the view's scale correction, the label and
    // redraws; a factor of zero or less is refused (false), as the
    // correction divides by it.
    bool ApplyZoomFactor(double zoomFactor);
    void btSetupMapClick();
    void sbUndoViewClick();
    // One step back in the view history; nothing with fewer than two views.
    void ViewBack();
    // "Перейти" and "Запомнить" items: tag is the view number 0..9.
    void N11Click(int tag);
    void N12Click(int tag);
    // Views 0 ... 9 of those the map holds; others are not reached.
    void RememberView(int index);
    void GoToRememberedView(int index);
    bool RememberedViewExists(int index) const;
    // focusField 1 after a click on lbKrdX, 2 on lbKrdY.
    void lbKrdXClick(int focusField);
    void lbKrdXMouseDown(Qt::MouseButton button);
    void Panel1MouseDown(Qt::MouseButton button);
    void DMMapViewSelectGroup(TDMMapView* sender, Qt::KeyboardModifiers shift, const TMinMax& frame);
    // "SetMap.dat" with the view centre and scale; raises the platform's
    // file errors.
    void WriteSetMapFile();
    void sbAdressClick();
    void sbCalcClick();
    // Closes the tool windows and clears the first-activation flag.
    void FormHide();

    // Owned by the window through Qt parenting.
    QMenu* pmScale = nullptr;
    QAction* miSetScale = nullptr;
    QMenu* pmKorrect = nullptr;
    QAction* miKSet = nullptr;
    QMenu* pmViewPoint = nullptr;
    // Entry i is the item of view i: N01 ... N91 and N02 ... N92.
    std::array<QAction*, 10> miGoToView{};
    std::array<QAction*, 10> miRememberView{};
    QToolButton* sbScaleMenu = nullptr;
    QToolButton* sbKorrect = nullptr;
    QToolButton* btSetupMap = nullptr;
    QToolButton* sbUndoView = nullptr;
    QToolButton* sbCalc = nullptr;
    QLabel* lbScaleTitle = nullptr;
    QWidget* Panel1 = nullptr;
    // </view control>

    // <object status>
    // Implemented in TMapWindow_Status.cpp.
    //
    // The object labels of the status bar, the sample of the current
    // layer's style and the switch that shows or hides the database card of
    // the contour or line under edit.
    //
    // Makes the object labels and the style sample; nothing when they exist.
    void CreateObjectStatusControls();
    // Rewrites the object labels while the view's mouse mode is select or
    // point; runs after every key, pick, mouse move, editor switch and
    // panel mode button.
    void UpdateObjectStatus();
    // Where the rubber lines of a new segment run to (map units); the mouse
    // keeps it up to date.
    void SetRubberCursorPoint(const TDblPoint& point) { FRubberCursor = point; }
    // True when a contour or line is under edit and its card is not hidden.
    bool GetObjectCard() const;
    // Sets the card-hidden flag of the contour or line under edit; nothing
    // while the editor is off; a warning for other objects.
    void SetObjectCard(bool hidden);
    // The panel's card button after a click: a button that went down shows
    // the card, one that went up hides it; it then shows the real state.
    void sbCardClick();
    // Puts the panel's card button down when the object under edit is a
    // contour or line with a card shown on the map; run after every pick
    // and every click in the contour and line modes.
    void UpdateCardButton();
    // Paints the sample of the current layer's style into a box of w × h
    // pixels.
    void pbCurPreViewPaint(Canvas& canvas, int w, int h);

    // Owned by the window through Qt parenting.
    QLabel* lbObject = nullptr;
    QLabel* lbPoints = nullptr;
    QLabel* lbPerimetr = nullptr;
    QLabel* lbSquare = nullptr;
    QLabel* lbObjectText1 = nullptr;
    QLabel* lbObjectText2 = nullptr;
    QLabel* lbObjectText3 = nullptr;
    QWidget* pbCurPreView = nullptr;
    // </object status>

    // <actions>
    // Implemented in TMapWindow_Actions.cpp.
    //
    // The commands of the menus and tool bars not made by the map file and
    // view subjects, their enabling, the tool-window toggles and the
    // editing entry points. Run by FormCreate after CreateViewControls.
    void CreateCommandActions();
    // The idle update: enables the actions and plan buttons by the state of
    // the window; nothing once the window is closing.
    void amMainUpdate();
    // The coordinate catalogue, the data view and the notes window share
    // one place: opening one closes the others, and the data view is not
    // closed while a record is edited in it.
    void ShowKoordTable();
    void CloseKoordTable();
    void ToggleDataView();
    // Creates the data view when needed, binds it to the current layer's
    // links and the object under edit, and shows it.
    void OpenDataViewOnCurrentLayer();
    void ToggleMemoView();
    // The coordinate catalogue and the notes window, or none.
    TTableKoord* TableKoord() const { return FTableKoord.get(); }
    QWidget* MapMemoEdit() const { return FMapMemoEdit.get(); }
    // Switches the editor on (when the user may edit) and enters the edit
    // mode of the object under edit.
    void StartObjectEdit();
    // Drops the object under edit, lets the user pick a layer and enters
    // the edit mode of that layer's item type.
    void ChooseNewObjectLayer();
    // 0 insert, 1 replace; shown in lbInsOver and copied into the object
    // under edit.
    void SetInsertMode(int mode);
    int InsertMode() const { return FInsertMode; }
    void acDataQueryExecute();
    // qform
    // Modal showing of the query builder ("Запрос..."); tests answer in
    // place of the user.
    std::function<int(TQueryForm&)> OnShowQueryForm;
    // end qform
    // qview
    // The query result window, made on first use and kept until the main
    // window goes; closing the map closes it and frees its result list.
    TQueryView& QueryView();
    // end qview
    void acStyleEditExecute();
    // The layer chooser in pick mode for a new object, with its caption:
    // the layer picked with OK, or none. A handler set here answers
    // instead of the chooser (tests set one).
    std::function<TMapLayer*(const std::string& caption)> OnPickNewObjectLayer;

    QMenu* mnView = nullptr;
    QMenu* mnLayers = nullptr;
    QMenu* mnData = nullptr;
    QMenu* mnSetup = nullptr;
    QAction* acPrint = nullptr;
    QAction* acExit = nullptr;
    QAction* acUndoView = nullptr;
    QAction* acViewSetup = nullptr;
    QAction* acTransform = nullptr;
    QAction* acDataTable = nullptr;
    QAction* acDataQuery = nullptr;
    QAction* acDataManger = nullptr;
    QAction* acLinkObject = nullptr;
    QAction* acBitmapView = nullptr;
    QAction* acSetup = nullptr;
    QAction* acStyleEdit = nullptr;
    QAction* acSetPassword = nullptr;
    QAction* acUserInfo = nullptr;
    QToolButton* btAllPlan = nullptr;
    QToolButton* btPlusPlan = nullptr;
    QToolButton* btMinusPlan = nullptr;
    QToolButton* btLayerMap = nullptr;
    QToolButton* tbMapCopy = nullptr;
    QLabel* lbInsOver = nullptr;
    // </actions>

    // <mouse input>
    // Implemented in TMapWindow_Mouse.cpp.
    //
    // The map view's mouse events: the pick with the next-candidate
    // question in the object mode, and in the edit mode the clicks, drags
    // and releases that add, move and snap vertices, move handles, drag the
    // data card and move the whole object. Clicks, moves and releases edit
    // nothing while the editor is off or the user may not edit.
    //
    // Binds the view's events to the handlers below; run once by FormCreate.
    void BindMapViewMouse();
    // A left press in the view's select or point mode at the map point.
    void DMMapViewSelectObj(TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y);
    // Every press, after DMMapViewSelectObj: answers the question.
    void DMMapViewMouseDown(TDMMapView* sender, Qt::MouseButton button);
    void DMMapViewMapMouseMove(TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y);
    // `at` is the release pixel on the view.
    void DMMapViewMouseUp(TDMMapView* sender, Qt::MouseButton button, TPoint at, Qt::KeyboardModifiers shift);
    // The view moved or zoomed: the screen positions of the object under
    // edit follow.
    void DMMapViewKoordChange(TDMMapView* sender, double x, double y);
    void DMMapViewScaleChange(TDMMapView* sender, double scale);

    // The rubber lines of a new segment run from anchor A to the rubber
    // cursor point (and on to B). They are drawn over the map on each paint
    // while shown, so drawing them again erases them; a map redraw starts
    // with them not shown.
    void DrawRubberLines();
    bool RubberLinesShown() const { return FRubberShown; }
    void HideRubberLines();
    void ShowRubberLines();
    // Takes the anchors from the contour or line under edit (rubber state 1
    // or 2); the cursor point becomes A with keepCursor or while the editor
    // is off, else the mouse position.
    void SetRubberAnchors(bool keepCursor);
    TDblPoint RubberAnchorA() const { return FRubberA; }
    TDblPoint RubberAnchorB() const { return FRubberB; }
    TDblPoint RubberCursorPoint() const { return FRubberCursor; }
    // Makes vertex i current and shows it, centring the view on it when it
    // is outside and MapGoto is on; nothing for an index outside the list.
    void SelectVertex(int index);
    // Adds the next point to the object under edit and keeps it in view.
    void PutNextPoint(double x, double y);
    // With Shift turns P about the anchor to a multiple of 45 degrees
    // (absolute with Alt, else relative to the segment of `obj` that ends
    // at its vertex `current`), keeping the distance.
    void ConstrainDirection(TDblPoint& p, const TDblPoint& anchor, Qt::KeyboardModifiers shift, const TEditObj* obj,
                            int current) const;
    // Objects, vertices and handles within 8 pixels are hit (map units).
    double PickTolerance() const;
    // The cursor shown on the view by its number (ViewCursorNumber).
    int ViewCursor() const;
    void SetViewCursor(int number);
    // Whether the move of eoMove has started (first click given).
    bool MoveStarted() const { return FMoveStarted; }
    // </mouse input>

    // <keyboard and links>
    // Implemented in TMapWindow_Keys.cpp (the keys) and TMapWindow_Links.cpp
    // (the link marks and the nested-object links).
    //
    // The window sees every key before the focused control: command keys by
    // their virtual-key code (KeyCommands.h), whatever the layout, and the
    // letter commands and the typing of texts by their character. A key
    // that FormKeyDown or FormKeyPress handles is set to 0 and goes no
    // further.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    // The character in the ANSI code page (CP1251).
    void FormKeyPress(char& key);
    // Releasing Ctrl ends snapping.
    void FormKeyUp(int& key, Qt::KeyboardModifiers shift);
    // Routes the key events of this window, and not those of its dialogs
    // and tool windows, through the three handlers; run once by FormCreate.
    void InstallKeyPreview();

    // The link marks (LinkList) are drawn over the map on each paint of the
    // view while the drawn flag is on, so drawing them again erases them;
    // every map redraw draws them afresh. The mouse hides them before it
    // moves the list's cursor point and shows them after.
    void DrawLinkMarks();
    void HideLinkMarks();
    void ShowLinkMarks();
    bool LinkMarksDrawn() const { return FLinkMarksDrawn; }
    // A mark of the kind (TLinkParam.h) at the mouse; with Ctrl held at the
    // nearest vertex of the object under edit or, without one, of the map,
    // and none when no vertex is near. Not while a text or callout note is
    // edited.
    void AddLinkMark(uint8_t kind);
    // Hides all marks and empties the list.
    void ClearLinkMarks();
    // Colour of the length labels (0x00BBGGRR), stepped by the key A.
    uint32_t LinkLabelColor() const { return FLinkLabelColor; }
    void StepLinkLabelColor();
    // "Связать вложенные объекты...": the database dialog for linking
    // nested objects, on the open map; nothing to do with the link marks.
    void ShowObjectLinks();
    // </keyboard and links>

    // <object operations>
    // Implemented in TMapWindow_ObjectOps.cpp.
    //
    // What acts on the object under edit or the selection as a whole:
    // deleting, copying or moving into another layer, the contour built
    // along a line, the area balance, and the layer chooser (the resident
    // tool window and the pick dialog). Run by the keys and the editing
    // panel. Nothing here changes a store for a user who may not edit, nor
    // touches an element the user may not see.
    //
    // By the select mode: 1 deletes the object under edit from its layer,
    // or the map's group selection, each after a confirmation; 2 deletes
    // the current vertex of the object under edit.
    void DeleteSelected();
    // `again`: the layer that took the last copied or moved object may take
    // this one without asking, when it is of the current layer's type.
    // Either way the object under edit is empty afterwards; a refused store
    // loses nothing (the stored original stays where it was).
    void CopyObjectToLayer(bool again);
    void MoveObjectToLayer(bool again);
    // With the dialog, or `automatic` into the layer that took the last
    // built contour. The source leaves the editor; the built contour is
    // stored and the editor left empty.
    void BuildLineContour(bool automatic);
    // The object under edit (the result) from the source in the
    // next-candidate slot and the kept options.
    void RebuildLineContour();
    void ShowAreaBalance();
    void btLayerMapMouseDown(Qt::MouseButton button);
    // The layer chooser as the resident tool window (with a map open).
    void ShowLayerTool();
    // Installs the right-button handler of btLayerMap and the calls the
    // tools make into this window (InstallLayerToolCalls); run by FormCreate
    // once the plan buttons exist.
    void CreateObjectOpsControls();
    // The layer chooser's calls (current layer, refresh, caption), the
    // clean-up of the element removal and the map's parameter dialog.
    void InstallLayerToolCalls();
    // Forget everything that points into the map or into one element of
    // it (a layer, or a group with what it holds) before it is freed: the
    // last transfer and contour layers, the object under edit, the next
    // candidate, the snap result, the spare object's locator, the layer
    // chooser and the balance window. ForgetLayer is the element removal's
    // clean-up: it runs with the element already out of the tree, and
    // rebuilds the layer chooser's tree rather than freeing the window.
    void ForgetMapObjects();
    void ForgetLayer(TMapItem* element);
    TLineContourParams& LineContourParams() { return FLineContourParams; }
    TMapLayer* LastTransferLayer() const { return FLastTransferLayer; }
    TMapLayer* LastContourLayer() const { return FLastContourLayer; }
    TLayerSetup* LayerTool() const { return FLayerSetup.get(); }
    TFormBalance* BalanceWindow() const { return FFormBalance.get(); }
    // </object operations>

    // <images>
    // </images>

protected:
    // The first activation follows the first show through a zero-time
    // timer: activation events are unreliable without a window manager.
    void showEvent(QShowEvent* event) override;
    // FormCloseQuery, then FormClose.
    void closeEvent(QCloseEvent* event) override;

private:
    // <start-up and shut-down: state>
    void BuildFrame();
    // Window size limits: the smallest size and the maximised place.
    void ApplySizeLimits();
    // The start map of the first activation, or empty.
    std::string StartMapName();
    // The map open dialog in the given folder; the chosen map, or empty.
    std::string ChooseStartMap(const std::string& startFolder);
    void ApplyUserControls();

    bool FCreated = false;
    bool FClosing = false;
    bool FFirstActivated = false;
    bool FWriteSettingsAtExit = true;
    // Insert (0) or replace mode of the editor.
    int FInsertMode = 0;
    bool FRubberShown = false;
    double FScreenPixelsPerMM = 96 / 25.4;
    TViewParams FViewParams;
    std::unique_ptr<ViewHistoryList> FViewHistory;
    std::unique_ptr<TLinkList> FLinkList;
    // Window-owned tool windows; made when first needed.
    std::unique_ptr<TEditPanel> FEditPanel;
    // The cursor in place before the window replaced it, if it did.
    std::optional<QCursor> FSavedCursor;
    std::unique_ptr<QObject> FHintFilter;
    // </start-up and shut-down: state>

    // <map file commands: state>
    std::unique_ptr<TMap, OpenMapDeleter> FMap;
    // Set when the user chose to close the open map after its save failed.
    bool FDropMapUnsaved = false;
    // Made on the first found-object marker; owned by the map view.
    QPointer<FoundMarkerOverlay> FFoundMarkers;
    // The address-search button's place on the plan tool bar, when it has one.
    QAction* FAdressAction = nullptr;
    // Shown only when the open map's address index holds entries.
    void ShowAddressButton();
    // The places where the editing, data-view, view-history and style
    // preview work joins the map file commands.
    void RememberShownView();
    void RepaintCurrentStylePreview();
    // With the editor on in the contour or line mode, a current contour or
    // line layer brings its mode, and a contour layer its slope flag.
    void FollowCurrentLayerInEditor();
    // The text style kept for text entry belongs to the map shown before.
    void ForgetTextEntryStyle();
    // The scale, the cursor's coordinates and the object's figures of a map
    // no longer shown.
    void ClearMapStatus();
    void BindDataViewToCurrentLayer();
    void ReleaseDataViewForLayerManager();
    // </map file commands: state>

    // <command line and hand-over: state>
    // Hides and frees the coordinate catalogue and the notes window when
    // they exist: the data view takes their place. Empty until those
    // windows are made by this window.
    void CloseCatalogueAndNotes();
    std::unique_ptr<HandOverChannel> FHandOverChannel;
    // record view
    // What the record view asks of this window (TMapWindow_DataView.cpp):
    // made with the record view, and outliving it.
    class DataViewLink;
    DataViewHost* DataViewHostOf();
    std::unique_ptr<DataViewHost> FDataViewHost;
    // end record view
    // searchwin
    // What the search window asks of this window (TMapWindow_Search.cpp):
    // made on the first "Поиск на карте", outliving the search window's use
    // of it. ReleaseSearchWindow takes the map's address data and this
    // window back from the search window before either goes.
    class SearchLink;
    SearchHost* SearchHostOf();
    void ReleaseSearchWindow();
    std::unique_ptr<SearchHost> FSearchHost;
    // end searchwin
    // Window-owned tool window; a child of this window with its own frame.
    std::unique_ptr<TDBViewForm> FDBViewForm;
    // </command line and hand-over: state>

    // <log-on and users: state>
    // </log-on and users: state>

    // <edit modes: state>
    // Whether the current user may edit at all (level 1 and above).
    bool UserMayEdit() const;
    // An edit mode other than 0 when the editor is off for a user who may
    // not edit is refused.
    bool EditingRefused() const;
    // Leaves the object under edit when it is of another kind than the
    // mode edits; false when the user refused to abandon it.
    bool LeaveOtherObject(TMapEditMode mode);
    // A new empty object of the kind on the view becomes the object under
    // edit (the previous one is freed).
    void NewEditObj(uint8_t kind);
    void EnterOutlineMode(TMapEditMode mode);
    void EnterTextMode();
    void EnterNoteMode();
    void EnterSignMode();
    // The style of the current layer when it is of that item type, else
    // the default text style; looked up in the simple style file.
    void TakeTextStyle(uint8_t itemType);
    // Card flag of a contour or line in a TMapLayer current layer.
    void UpdateCardFlag();
    // The layer a new object of the mode goes into, asking the user when
    // the current layer does not take it; none when nothing fitting was
    // picked.
    TMapLayer* TargetLayerForNew(TMapEditMode mode);
    // The pixel length n at the current view scale, in map units.
    double PixelLength(int pixels) const;
    // Height value and text angle from the base and direction points.
    void TextGeometryFromPoints();
    void SetOperText(const std::string& text);
    void EraseEditMarks();
    void ShowEditMarks();
    // Everything drawn over the map picture on each paint of the view: the
    // edit marks, the rubber lines and the link marks.
    void PaintViewOverlay(Canvas& canvas);
    void PaintEditMarks(Canvas& canvas);

    bool FMapEditing = false;
    bool FEditorOn = false;
    TMapSelectMode FSelectMode = smFragment;
    TMapEditMode FEditMode = emNone;
    int FEditOperation = 0;
    int FRubberState = 0;
    bool FSnapping = false;
    bool FCardDragEnabled = false;
    int FCardHitPart = 0;
    bool FEditMarksShown = false;
    double FHeightValue = 0;
    double FTextAngle = 0;
    int32_t FTextStyleCode = 399999;
    // Owned by the simple style file.
    TTextStyle* FTextStyle = nullptr;
    double FWidthRatio = 1.25;
    LogFont FTextFont;
    // The four editing slots; freed with the window.
    std::unique_ptr<TEditObj> FEditObj;
    std::unique_ptr<TEditObj> FNextEditObj;
    std::unique_ptr<TEditObj> FSnapEditObj;
    std::unique_ptr<TEditObj> FSpareEditObj;
    // Points into the map's style library: freed before the map goes.
    std::unique_ptr<TSelSymbol> FSelSymbol;
    // </edit modes: state>

    // <later: edit modes>
    // Where the edit modes call into work of later steps: the rubber lines
    // and anchors of the mouse, the status line, the panel's text and
    // height boxes, the sign picker and the coordinate catalogue, each filled
    // in TMapWindow_EditModes.cpp as that work lands.
    void PanelSetText(const std::string& text);
    void PanelSetHeightValue(double value);
    void PanelShowHeightBox(bool visible);
    // The sign picker exists only in the sign mode: made on entering it,
    // refilled from the map's style library and set to the view scale every
    // time, then shown beside the map without taking the focus. A code of
    // -1 selects nothing new.
    void ShowSignPicker(int32_t selectCode);
    void FreeSignPicker();
    // The sign the picker has selected, when a picker exists and has one.
    std::optional<int32_t> SignPickerChoice() const;
    // The coordinate catalogue, when it exists, follows the object under
    // edit: refilled after a change of the object, its row rewritten after
    // a change of the current vertex.
    void UpdateKoordTable();
    void UpdateKoordCurrentRow();
    // What the catalogue takes from this window.
    TableKoordServices KoordTableServices();
    // </later: edit modes>

    // <object status: state>
    QToolButton* CardButton() const;
    TDblPoint FRubberCursor;
    // </object status: state>

    // <view control: state>
    // Hides that are not spontaneous (minimising is) run FormHide.
    void hideEvent(QHideEvent* event) override;
    // The sign placed at the view centre after "добавить знак" of the
    // coordinate entry: a layer picked (OnPickNewObjectLayer answers when
    // set), a sign layer's style picked, then a new sign entered and stored
    // through the edit panel as the user would; any other layer is warned
    // about.
    void PlaceSignAtViewCentre();
    void SetCoordinateLabelsVisible(bool visible);
    // Routes clicks on the scale and coordinate labels; owned here.
    std::unique_ptr<QObject> FViewClickFilter;
    // </view control: state>

    // <actions: state>
    // The action or plan button the update manages under that name.
    QObject* ManagedControl(const std::string& name) const;
    void CloseMemoView();
    // Hides and frees the data view; false (with the warning) while a
    // record is being edited in it.
    bool CloseDataView();
    // The edit panel's button of the mode, and its move and rotate
    // buttons; without a panel yet the mode is entered directly.
    void PanelClickEditButton(TMapEditMode mode);
    void PanelSetMoveRotateDown(bool moveDown, bool rotateDown);
    // Runs the idle update while the window lives.
    std::unique_ptr<QObject> FUpdateTimer;
    // Window-owned tool windows; made when first opened.
    std::unique_ptr<TTableKoord> FTableKoord;
    std::unique_ptr<QWidget> FMapMemoEdit;
    // qview
    // The query result window, made once by QueryView() and kept; its host
    // is the window itself through a small link.
    std::unique_ptr<QueryViewHost> FQueryViewHost;
    std::unique_ptr<TQueryView> FQueryView;
    // end qview
    // </actions: state>

    // <later: actions>
    // Where the actions call into work of later steps and subsystems; until
    // that work fills them (in TMapWindow_Actions.cpp) they do nothing.
    // The print command and its free sheet, page by page, around the centre
    // (both in TMapWindow_Print.cpp).
    void btPrintMapClick();
    // Every print to the PDF printer (the map's, the layer structure's)
    // asks for its file through the program's file dialog over `parent`.
    static void InstallPrintFileChoice(QWidget* parent);
    void PrintFreeSheet(uint8_t drawFlagsBase, double centerX, double centerY);
    void RunQueryForm();
    void ShowOptionsDialog();
    void ShowTransformDialog();
    void ShowDataBasesDialog();
    void ShowBitmapView();
    // The map copy (TMapWindow_MapCopy.cpp): tbMapCopy starts picking the
    // rectangle, its right click opens the settings alone; the view's
    // OnSelectPrint finishes the picking and copies.
    void SetupMapCopy();
    void tbMapCopyClick();
    void CancelMapCopy();
    void DMMapViewSelectPrint(TDMMapView* sender, Qt::KeyboardModifiers shift, const TMinMax& frame);
    bool EditMapCopyParams();
    void CopyMap(const TMinMax& frame);
    bool FMapCopyPending = false;
    QString FMapCopyOperText;
    std::unique_ptr<QObject> FMapCopyButtonFilter;
    // </later: actions>

    // <mouse input: state>
    // The rubber lines over the map view while they are shown.
    void PaintRubberLines(Canvas& canvas);
    void ClearMoveStarted();
    // Run by the map draw: the redraw wiped the rubber lines, so the
    // anchors are taken again and the marks and lines shown.
    void DrawEditMarksAfterMapDraw(Canvas& canvas);
    bool MouseEditAllowed() const;
    void PickObject(double x, double y);
    // Ends the question: the view picks again and lbOper gets its text back.
    void EndQuestion();
    void ClickOutline(Qt::KeyboardModifiers shift, double x, double y);
    void ClickText(double x, double y);
    void ClickNote(double x, double y);
    void ClickSign(double x, double y);
    void ClickMove(double x, double y);
    // Moves of the left button while a vertex, handle or card is dragged.
    void DragOutline(Qt::KeyboardModifiers shift, double x, double y);
    void DragText(Qt::KeyboardModifiers shift, double x, double y);
    void DragSign(Qt::KeyboardModifiers shift, double x, double y);
    void DragNote(Qt::KeyboardModifiers shift, double x, double y);
    void ReleaseOutline(Qt::KeyboardModifiers shift, double x, double y);
    void ReleaseSign(double x, double y);
    void UpdateViewCursor(double x, double y, bool vertexDragged);
    // A text's or sign's base point moves, the marks following.
    void MoveBasePoint(const TDblPoint& at);
    // The whole note moves so that its anchor point lands on (x, y).
    void MoveNoteTo(double x, double y);
    // The card's reference point: a contour's box middle, a line's middle.
    TDblPoint CardCentre() const;
    // A click in free space finishes the text or note entered (or just
    // erases its marks); true when the object is then empty, to be placed
    // at the click.
    bool FinishTextForClick();
    // Snap sources at a map point within the pick tolerance; a stored
    // vertex found fills the snap-result slot. MapSnapSources has the map's
    // and the link marks' sources, not the object's own.
    SnapSources MapSnapSources(const TDblPoint& at, double tolerance);
    std::optional<EditVertex> MapVertexNear(double x, double y, double tolerance);
    std::optional<EditVertex> OutlineNear(double x, double y, double tolerance);
    std::optional<TDblPoint> LinkMarkNear(double x, double y, double tolerance);
    // The vertex before `current` of a contour or line, as the reference
    // of the Shift constraint.
    static std::optional<TDblPoint> VertexBefore(const TEditObj* obj, int current);

    TDblPoint FRubberA;
    TDblPoint FRubberB;
    // The move of eoMove: started by its first click; the mouse point it
    // last moved the object to (map units).
    bool FMoveStarted = false;
    TDblPoint FMoveLast;
    // Kept while the card is dragged: the release brings it back.
    int FSavedRubberState = 0;
    // Kept while the next-candidate question borrows lbOper and the cursor.
    std::string FSavedOperText;
    int FSavedViewCursor = -3;
    // The cursor number last set on the view; the view itself may have
    // changed it since (a new mouse mode sets its own).
    int FViewCursor = -3;
    // </mouse input: state>

    // <keyboard and links: state>
    // The link marks and chains over the map view while they are drawn.
    void PaintLinkMarks(Canvas& canvas);
    // A map redraw wiped the overlay: the marks are drawn afresh.
    void DrawLinkMarksAfterMapDraw(Canvas& canvas);
    // The chains' last label into lbOper.
    void ShowLinkLengths();
    // Not (editor on and a text or callout note under edit).
    bool LinkMarksAllowed() const;
    void KeyEscape();
    void KeyStepVertex(bool forward, bool ctrl);
    void KeyInsert(int modifier);
    void KeyLinkRecord();
    void KeyMoveObject();
    bool CharTyped(char key);
    bool CharCommandRun(char key);

    bool FLinkMarksDrawn = false;
    // Purple at start; program-wide in effect, as there is one main window.
    uint32_t FLinkLabelColor = 0x800080;
    // The view's cursor number before Ctrl switched snapping on.
    int FCursorBeforeSnapping = 0;
    // Routes key events to the handlers; owned here, installed on the
    // application.
    std::unique_ptr<QObject> FKeyPreview;
    // </keyboard and links: state>

    // <object operations: state>
    // The map's current layer after the layer chooser's pick dialog with
    // the filter and caption (none: the chooser's own); none on anything
    // but OK.
    TMapLayer* PickLayer(uint32_t typeFilter, const std::string& caption = {});
    // The pick of finishing and of a new object's layer when no handler
    // is set.
    TMapObj* PickLayerForItemType(uint8_t itemType);
    TMapLayer* PickNewObjectLayer(const std::string& caption);
    // Hides and frees the layer chooser tool window, when it exists.
    void FreeLayerTool();
    // The common part of copying and moving, once the object is known to
    // be there (and, for a move, stored).
    void TransferObjectToLayer(bool move, bool again);
    // Stores the object under edit into the layer as a new object; false
    // (the user told) when the layer refused or failed.
    bool AddToLayer(TMapObj& layer, TEditObj& obj);

    // Neither is owned: layers of the open map, forgotten with it.
    TMapLayer* FLastTransferLayer = nullptr;
    TMapLayer* FLastContourLayer = nullptr;
    TLineContourParams FLineContourParams;
    // Window-owned tool windows.
    std::unique_ptr<TLayerSetup> FLayerSetup;
    std::unique_ptr<TFormBalance> FFormBalance;
    std::unique_ptr<QObject> FLayerButtonFilter;
    // </object operations: state>
};
