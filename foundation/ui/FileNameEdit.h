#pragma once
// A file-name field of a form: a line edit with a browse button beside it
// that opens the open dialog at the edit's text and puts the chosen file
// into the edit. The dialog's title, filter, default extension and checks
// are the field's own, set once by the form.

#include "foundation/ui/FileChoice.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class FileNameEdit : public QWidget {
public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString FileName() const;
    void SetFileName(const QString& name);

    // The dialog the browse button opens; StartPath is taken from the edit.
    FileDialogRequest& Dialog() { return FDialog; }

    // Runs after the user chose a file in the dialog (not after typing).
    std::function<void()> OnAfterDialog;

    // What the browse button does: true when a file was chosen.
    bool Browse();

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

private:
    QLineEdit* FEdit;
    QToolButton* FButton;
    FileDialogRequest FDialog;
};
