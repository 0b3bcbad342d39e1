#pragma once
// The base of the small modal dialogs of the database windows: a client
// area above and a bottom bar with "Ok" (the default button), "Отмена" and a
// "Помощь" button that is shown only when the dialog has a help context.
// Descendants put their controls into ClientArea().
//
// The help button takes its context when the dialog is made, from the
// virtual GetHelpContext; a descendant's override is not reached from the
// base's constructor, so a descendant with a context calls UpdateHelpButton
// at the end of its own constructor.

#include <QDialog>

#include <memory>

class QFrame;
class QPushButton;
class QWidget;

namespace Ui {
class TfmOkCancelDialog;
}

class TfmOkCancelDialog : public QDialog {
public:
    explicit TfmOkCancelDialog(QWidget* parent = nullptr);
    ~TfmOkCancelDialog() override;

    // Shows the dialog modally; true exactly when it closed with OK.
    bool Execute();

    // The dialog's help context; 0 (none) here.
    virtual int HelpContextId() const { return 0; }
    // The context given to the help button; HelpContextId here.
    virtual int GetHelpContext() const { return HelpContextId(); }

    // The help button's context: its own, else GetHelpContext's; the button
    // is visible exactly when that is not 0.
    void UpdateHelpButton();
    int HelpButtonContext() const { return FHelpContext; }

    QWidget* ClientArea() const;
    QFrame* pnlControl() const;
    QPushButton* btOk() const;
    QPushButton* btCancel() const;
    QPushButton* btHelp() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfmOkCancelDialog> ui;
    int FHelpContext = 0;
};
