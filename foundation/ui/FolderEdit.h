#pragma once
// A folder field of a form: a line edit with a browse button that opens the
// folder dialog at the edit's text and puts the chosen folder into the edit.

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class FolderEdit : public QWidget {
public:
    explicit FolderEdit(QWidget* parent = nullptr);

    QString Folder() const;
    void SetFolder(const QString& folder);

    void SetDialogTitle(const QString& title) { FTitle = title; }

    // Runs after the user chose a folder in the dialog.
    std::function<void()> OnAfterDialog;

    // What the browse button does: true when a folder was chosen.
    bool Browse();

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

private:
    QLineEdit* FEdit;
    QToolButton* FButton;
    QString FTitle;
};
