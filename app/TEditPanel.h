#pragma once
// The editing-operations panel "Операции": a tool window over the main
// window with the select and edit modes, finishing and cancelling, the
// object operations and the text and height inputs of the editor. The main
// window makes it at its first activation, owns it and closes it when it
// closes. Layout: forms/TEditPanel.ui (rows plCommand, plOper with the
// editor's buttons, plInfo with the mode text).

#include <QWidget>

#include <memory>

namespace Ui {
class TEditPanel;
}
class QLabel;
class QToolButton;

class TEditPanel : public QWidget {
public:
    explicit TEditPanel(QWidget* parent = nullptr);
    ~TEditPanel() override;

    // 0 no mode, 1..5 the edit modes of the main window (contour, line,
    // text, callout note, sign), 6 object selection, 7 fragment selection:
    // shows the mode text and presses its button, with the enabled flag
    // cleared meanwhile so that no click handler acts on it.
    void SetMode(int mode);
    int Mode() const { return FMode; }
    // Shows or hides the editor row plOper; nothing when unchanged.
    void SetEditorOn(bool on);
    bool EditorOn() const { return FEditorOn; }
    // False while the panel itself changes its controls.
    bool PanelEnabled() const { return FEnabled; }

    QLabel* lbStatEdit() const;
    QToolButton* sbTableKoord() const;
    QToolButton* sbSelect() const;
    QToolButton* sbSetView() const;
    QWidget* plOper() const;

private:
    // The given button goes down and the other mode buttons up.
    void PressButton(QToolButton* button);

    std::unique_ptr<Ui::TEditPanel> ui;
    bool FEnabled = true;
    bool FEditorOn = true;
    int FMode = 0;
};
