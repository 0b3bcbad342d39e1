#pragma once
// Note for the commands' files: SetFieldOf (the set field of a placed
// field) was added; it may replace the FindField loops there.
// The record view ("Просмотр данных"): a tool window over the main window
// that shows, edits and searches one record at a time of the data linked to
// the current layer, either a linked-table set (TDataBaseSet, through the
// layer's current link) or a dataset of the database tree (TMDataSet, for a
// dataset link). It builds its input controls at run time from an input
// form: the set's own forms, or a form it generates from the dataset's
// fields. It follows the main window through DataViewHost: the current
// layer's link list and the code of each object selected there.
//
// The main window owns the window; a link list, set or dataset is never
// owned. The generated controls are children of the scroll area and are
// owned through FControls: each is freed once, however often it is listed.
//
// Split by topic:
//   TDBViewForm.cpp          creation, activation, closing, placement,
//                            modes, input state, the database chooser
//   TDBViewForm_Bind.cpp     binding to links, sets and datasets, the
//                            record display, navigation, the step of ten
//   TDBViewForm_Forms.cpp    the generated forms and the controls built
//                            for a form, file groups
//   TDBViewForm_Commands.cpp edit, save, add, delete, blanks, searches,
//                            find on the map, link and unlink, file
//                            groups' actions, the popup menu
//   TDBViewForm_Keys.cpp     the key table and focus moving
//
// The window's parts are `ui->name` (include "ui_TDBViewForm.h" in a source
// of the window; tests find them by object name).
//
// A user who may not edit (level 0) changes neither records nor map
// objects: the changing commands are disabled and refused in their
// handlers; browsing, searching, finding on the map and viewing stay.

#include "database/recordview/DataViewHost.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class TDBDataForm;
class TDBLinkList;
class TDBPole;
class TDBPoleForm;
class TDataBaseSet;
class TMDataSet;
class TMField;

namespace Ui {
class TDBViewForm;
}

// The caption shown when no record is shown.
inline constexpr const char* DATA_VIEW_NO_RECORD = "Не задан";
inline constexpr const char* DATA_VIEW_NO_DATA = "Нет связанных данных";
inline constexpr const char* DATA_VIEW_EDIT_UNFINISHED = "Редактирование базы данных не закончено!";
// The picture open dialog's filter, in the file dialog's own notation.
extern const char* const DATA_VIEW_PICTURE_FILTER;

class TDBViewForm : public QWidget {
public:
    // The host is not owned and may be null (nothing follows a main window
    // then, and nothing may be changed).
    explicit TDBViewForm(QWidget* parent = nullptr, DataViewHost* host = nullptr);
    ~TDBViewForm() override;

    DataViewHost* Host() const { return FHost; }
    void SetHost(DataViewHost* host) { FHost = host; }

    // --- called by the main window (TDBViewForm.cpp / _Bind.cpp) ------------
    bool GetEditMode() const;
    void SetEditMode(bool on);
    bool GetFindMode() const;
    void SetFindMode(bool on);
    // Ignored while editing or when the list is the one already held.
    void SetLinkList(TDBLinkList* links);
    TDBLinkList* LinkList() const { return FLinkList; }
    void BindCurrentLink();
    // The record an object with this code is linked to; ignored while
    // editing; 0 or less clears the display.
    void ShowRecord(int32_t code);
    // A name that is not in the database chooser changes nothing.
    void SelectDataBase(const std::string& name);
    // Dataset only: the first record whose field holds the value (compared
    // as a value of the field's type, never put into query text). False
    // for a set, an unknown field, or no match.
    bool LocateRecord(const std::string& fieldName, const std::string& value);

    // What the shell asked last of SelectDataBase and LocateRecord, found
    // or not (the hand-over reports it).
    const std::string& RequestedDataBase() const { return FRequestedDataBase; }
    const std::string& LocatedField() const { return FLocatedField; }
    const std::string& LocatedValue() const { return FLocatedValue; }

    QToolButton* sbFindPlan() const;
    QToolButton* sbLinkObject() const;

    // --- state (read by tests and the shell) ---------------------------------
    TDataBaseSet* DataBaseSet() const { return FDataBaseSet; }
    TMDataSet* DataSet() const { return FDataSet; }
    TDBDataForm* CurrentForm() const { return FCurrentForm; }
    int32_t ShownRecNo() const { return FRecNo; }
    // Record id: a dataset's record code, a set's current record number.
    int32_t GetRecordId();
    // The object code of the object under edit when it has a locator and
    // its layer belongs to the bound data; -1 otherwise.
    int32_t GetObjectLink();
    // The record label's text.
    std::string RecordLabelText() const;
    const std::vector<QWidget*>& GeneratedControls() const { return FControls; }

    // The controls made for one placed field of the current form, by the
    // placed field's index (the tag of its file-group controls).
    struct PlacedControls {
        TDBPoleForm* Pole = nullptr;
        QLabel* Caption = nullptr;
        // The value control: an edit, a data control, or the file label.
        QWidget* Value = nullptr;
        // File group only.
        QLabel* FileLabel = nullptr;
        QToolButton* ViewButton = nullptr;
        QToolButton* SelectButton = nullptr;
        QToolButton* ClearButton = nullptr;
        // The dataset's field (generated forms), or null.
        TMField* Field = nullptr;
    };
    const std::vector<PlacedControls>& Placed() const { return FPlaced; }
    // The bound set's field of the placed field's name; null without a
    // set, a placed field or such a field.
    TDBPole* SetFieldOf(const PlacedControls& placed) const;

    // The text of a value control of any kind (edit, memo, combo box,
    // check box, label), and setting it.
    static std::string ControlText(const QWidget* control);
    static void SetControlText(QWidget* control, const std::string& text);

    // Chooses a picture file: the initial file (may be empty), the chosen
    // path or none. The picture open dialog by default; tests replace it.
    std::function<std::optional<std::string>(const std::string& initialFile)> ChooseFile;

    // --- published handlers of the window (TDBViewForm.cpp / _Bind.cpp) -----
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    void FormClose();
    // False refuses closing.
    bool FormCloseQuery();
    void sbFirstClick();
    void sbPriorClick();
    void sbNextClick();
    void sbLastClick();
    // The right button: the step of ten.
    void sbPriorMouseDown();
    void sbNextMouseDown();
    void sbRefreshClick();
    void cbDataBasesChange();
    void sbShowAddSetClick();
    void sbHideAddSetClick();
    void sbPrintRecClick();
    void sbPrintRecMouseUp();
    void SpeedButton1Click();

    // card
    // --- the record card and the address batch (TDBViewForm_Print.cpp) ------
    // What the card of the shown record is made from; a set is moved to the
    // shown record first. (The elaborated name declares the struct of
    // RecordCardLayout.h at namespace scope.)
    struct RecordCardInput CardInput();
    // The address batch is offered when a set is bound, the map has address
    // data and the user may edit the map.
    bool AddressBatchAvailable() const;
    // Shows or hides "поиск по адресу" by AddressBatchAvailable.
    void UpdateAddressBatchButton();
    // end card

    // --- published handlers of the commands (TDBViewForm_Commands.cpp) -------
    void sbAddRecClick();
    void sbDelRecClick();
    void sbEditOnClick();
    void sbUpdateRecClick();
    void sbCancelEditClick();
    // "сохранить бланк" (sbCopyRec and sbSetBlank).
    void sbSetBlankClick();
    // "заполнить из бланка".
    void sbGetBlankClick();
    void sbFindOnClick();
    // The right button: find next.
    void sbFindOnMouseDown();
    void sbFindRecClick();
    void sbCancelFindClick();
    void sbClearClick();
    void edNomRecEnter();
    void edNomRecChange();
    void sbNomRecDownClick();
    void sbNomRecUpClick();
    void sbFindPlanClick();
    void sbLinkObjectClick();
    void sbUnlinkObjectClick();
    // File groups; the placed field's index is the control's tag.
    void sbViewClick(int tag);
    void sbSelClick(int tag);
    void sbLinkClearClick(int tag);
    void pmDBViewPopup();
    void miViewMapDBFormClick();
    void miViewDBLinkClick();
    void miUndoClick();
    void miCutClick();
    void miCopyClick();
    void miPasteClick();
    void miSelectAllClick();
    // The key table (TDBViewForm_Keys.cpp): true when the key is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // --- commands' operations (TDBViewForm_Commands.cpp) ---------------------
    void WriteRecord();
    // Writes, asks "Связать запись с выбранным объектом?", leaves editing.
    void SaveAndOfferLink();
    void SetObjectLink(int32_t code);
    // The search by the controls' texts; find next by the kept criteria.
    void FindDataSetRecord();
    void FindSetRecord();
    void FindNextRecord();
    // Focus moving among the generated input controls (TDBViewForm_Keys.cpp).
    void FocusNextControl(bool forward);

    // --- the window's operations (TDBViewForm_Bind.cpp / _Forms.cpp) ---------
    void BindDataBaseSet(TDataBaseSet* set);
    void BindDataSet(TMDataSet* dataSet);
    // Before the map goes: leaves finding and editing and lets the link
    // list, the set with its form and the dataset go, so that nothing of the
    // map stays bound. The caller has refused to close while editing.
    void ReleaseMapData();
    // The set's kept form (or the first) is built and the form chooser
    // refilled.
    void ChooseSetForm();
    // The dataset's generated form: view layout or find layout.
    void GenerateViewForm();
    void GenerateFindForm();
    // Nothing while editing, nor for the current form unless generated.
    void BuildControls(TDBDataForm* form);
    void FreeControls();
    void RefreshDataSetValues(TMDataSet& sender, TMField* field);
    void ShowCurrentRecord();
    // Empties every value control (file groups: label text and hint).
    void ClearValues();
    void SetRecNo(int32_t n);
    void ShowRecordByCode(int32_t code);
    void UpdateRecordLabel();
    // Captions black (true) or dimmed (false).
    void SetCaptionsActive(bool active);
    void SyncRecNo();
    // The record count of the step of ten and the number spin.
    int32_t GetRecordCount();
    // Enables the input controls and disables navigation and choosers for
    // editing or finding; the reverse when off.
    void SetEditState(bool on);
    void FillDataBaseList();
    // Whether records may be changed here: the user may edit, and the bound
    // data allows it (the edit button's state).
    bool EditAllowed() const;
    bool UserMayEdit() const;
    // Link, unlink and "заполнить из бланка" follow the user's right to
    // change data.
    void ApplyUserRights();
    // The object under edit when it has a locator; null otherwise.
    TEditObj* LocatedEditObj() const;
    // The object's layer belongs to the bound set or dataset.
    bool BoundDataHasLayer(const TEditObj& obj) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ConnectActions();
    void BuildPopupMenu();
    void MakeValueControls(TDBDataForm& form, int index, int usableWidth);
    void MakeFileGroup(PlacedControls& placed, int index, bool dataSetForm, bool enabled);
    void AddControl(QWidget* control);
    void GenerateForm(bool findLayout);
    void ApplyPlacement();
    void StorePlacement();
    void KeepOnScreen();
    // 0 first, 1 prior, 2 next, 3 last, without SyncRecNo (the keys move
    // this way; the buttons resynchronise first).
    void Navigate(int action);
    void StepOfTen(bool forward);
    void ReleaseDataSet();

public:
    // --- the window's parts (TDBViewForm.ui and the popup menu) --------------
    std::unique_ptr<Ui::TDBViewForm> ui;
    QMenu* pmDBView = nullptr;
    QAction* miUndo = nullptr;
    QAction* miCut = nullptr;
    QAction* miCopy = nullptr;
    QAction* miPaste = nullptr;
    QAction* miSelectAll = nullptr;
    QAction* miEditSeparator = nullptr;
    QAction* miEditRecord = nullptr;
    QAction* miFindRecord = nullptr;
    QAction* miFindObject = nullptr;
    QAction* miLinkObject = nullptr;
    QAction* miUnlinkObject = nullptr;
    QAction* miViewMapDBForm = nullptr;
    QAction* miViewDBLink = nullptr;

private:
    // --- state ----------------------------------------------------------------
    DataViewHost* FHost = nullptr;
    TDBLinkList* FLinkList = nullptr;
    TDataBaseSet* FDataBaseSet = nullptr;
    TMDataSet* FDataSet = nullptr;
    TDBDataForm* FCurrentForm = nullptr;
    // The data area's width the right-anchored controls stand for.
    int FAnchorWidth = 0;
    std::unique_ptr<TDBDataForm> FOwnForm;
    // Whether the own form holds the find layout.
    bool FOwnFormFind = false;
    int32_t FRecNo = -1;
    bool FUpdating = true;
    std::vector<QWidget*> FControls;
    std::vector<PlacedControls> FPlaced;
    std::vector<std::string> FBlankNames;
    std::vector<std::string> FBlankTexts;
    // Add on a set: the record is appended only when it is saved.
    bool FAppending = false;
    bool FActivating = false;
    std::string FRequestedDataBase;
    std::string FLocatedField;
    std::string FLocatedValue;

    // commands: helpers
    PlacedControls* PlacedFor(const TDBPoleForm* pole);
    // A file group's label takes the path as hint and its file name as text.
    void SetPlacedText(PlacedControls& placed, const std::string& text);
    std::string PlacedText(const PlacedControls& placed);
    bool DeleteAllowed() const;
    void EnableBrowseButtons();
    std::string LocalFileOf(const std::string& stored) const;
    bool NextSetMatch(bool testCurrent);
    void ShowSetSearchResult(bool found, int32_t r);
    TEditObjPtr FindDataSetObject(int32_t code);
    void ViewRecordFile(const std::string& path);
    void ScaleMapView(double factor);
    // The record shown before an add on a set, shown again on cancel.
    int32_t FRecNoBeforeAdd = -1;
};
