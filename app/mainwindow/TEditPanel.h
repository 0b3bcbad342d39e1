#pragma once
// The editing-operations panel "Операции": a tool window over the main
// window with the select and edit modes, finishing and cancelling, the
// object operations and the text and height inputs of the editor. The main
// window makes it at its first activation, owns it and closes it when it
// closes. Layout: forms/TEditPanel.ui (rows plCommand, plOper with the
// editor's buttons, plInfo with the mode text).
//
// The panel does nothing by itself: every button calls an operation of the
// main window, which is the panel's parent. A panel made without one (the
// tests) shows its state but its handlers do nothing.

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TEditPanel;
}
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TMapWindow;

class TEditPanel : public QWidget {
public:
    // Takes its place from the settings EditPanelX / EditPanelY (-1: the
    // lower right corner of the screen).
    explicit TEditPanel(QWidget* parent = nullptr);
    // Writes its place back into the settings, saved with them at exit.
    ~TEditPanel() override;

    // 0 no mode, 1..5 the edit modes of the main window (contour, line,
    // text, callout note, sign), 6 object selection, 7 fragment selection:
    // shows the mode text and presses its button, with the enabled flag
    // cleared meanwhile so that no click handler acts on it.
    void SetMode(int mode);
    int Mode() const { return FMode; }
    // Shows or hides the editor row plOper and fits the window to its rows;
    // nothing when unchanged.
    void SetEditorOn(bool on);
    bool EditorOn() const { return FEditorOn; }
    // False while the panel itself changes its controls.
    bool PanelEnabled() const { return FEnabled; }

    // The text of a text or callout note, shown on one line: line breaks
    // become "#" and back.
    void SetText(const std::string& text);
    std::string GetText() const;
    // The height box: text height, or the arc value of the current vertex.
    void SetHeightValue(double value);
    // Raises EConvertError when the box holds no number ("." decimal
    // separator).
    double GetHeightValue() const;
    // The height box and its spin button, or the notes button in their place.
    void ShowHeightBox(bool on);

    // Runs the button of edit mode 1..5 as a click on it would, for the
    // commands that enter a mode the way the panel does.
    void ClickEditButton(int editMode);
    // The move and rotate buttons after the edit operation changed
    // elsewhere; at most one of them is down.
    void SetMoveRotateDown(bool moveDown, bool rotateDown);

    // One line of the box from a text of several lines, and back.
    static std::string TextToBox(const std::string& text);
    static std::string TextFromBox(const std::string& shown);

    QLabel* lbStatEdit() const;
    QToolButton* sbTableKoord() const;
    QToolButton* sbSelect() const;
    QToolButton* sbSetView() const;
    // The database-card switch; the object status work drives it.
    QToolButton* sbCard() const;
    QWidget* plOper() const;
    QLineEdit* edText() const;
    QLineEdit* edHT() const;
    QMenu* pmTools() const { return FTools; }

private:
    TMapWindow* MainWindow() const;
    // The given button goes down and the other mode buttons up; the text
    // inputs and the card switch follow the button.
    void PressButton(QToolButton* button);
    void ShowInputsFor(QToolButton* button);
    // Left and top kept so that the whole window stays on the screen.
    void KeepOnScreen();
    // Runs a handler as the program's event loop would: a failure of the
    // operation is shown, not thrown through Qt.
    void Handle(void (TEditPanel::*handler)());
    void ReturnFocus();
    // Runs a command of the main window that needs an open map.
    void WithMap(void (*command)(TMapWindow&));
    void MakeToolsMenu();
    void ConnectHandlers();

    void EditModeClick(QToolButton* button, const char* caption, const char* text, int editMode, bool status);
    void sbEditPolyClick();
    void sbEditLineClick();
    void sbEditTextClick();
    void sbEditPointClick();
    void sbEditNoteClick();
    void sbSelectClick();
    void sbSetViewClick();
    void btOkClick();
    void btCancelClick();
    void sbDelClick();
    void sbTableKoordClick();
    void sbInfoClick();
    void sbMemoClick();
    void sbBalanceClick();
    void sbSetMapClick();
    void sbCopyClick();
    void sbMoveClick();
    void sbCentrPolygonClick();
    void miAutoCPClick();
    void sbObjMoveClick();
    void sbObjRotateClick();
    void sbCardClick();
    void edTextChange();
    void edHTChange();
    void sbHTDownClick();
    void sbHTUpClick();
    void StepHeight(double (*step)(double));

    std::unique_ptr<Ui::TEditPanel> ui;
    // Owned by the panel through Qt parenting.
    QMenu* FTools = nullptr;
    bool FEnabled = true;
    bool FEditorOn = true;
    int FMode = 0;
};
