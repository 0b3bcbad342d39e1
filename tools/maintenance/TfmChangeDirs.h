#pragma once
// The dialog "Смена путей к файлам": the folders of the collected files in a
// grid, the current folder below it with its replacement, and the two
// options of the change, which the dialog remembers for the program run.
// The caller fills PathList before showing it and reads the options after
// OK.

#include "tools/maintenance/TCDList.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TfmChangeDirs;
}

class TfmChangeDirs : public QDialog {
public:
    explicit TfmChangeDirs(QWidget* parent = nullptr);
    ~TfmChangeDirs() override;

    TCDList& List() { return PathList; }

    // "создавать отсутствующие файлы", "менять пути к базам данных": false
    // at first, stored by OK, shown by every filling of the dialog.
    static FileNameOptions& RememberedOptions();

    // The grid filled, the options shown, the first folder current.
    void FormActivate();
    // Makes the item of the (0-based) row current; none past the end.
    void SelectRow(int row);
    TCDItem* CurrentItem() const { return FCurrentItem; }
    // The folder dialog of the new path, opening at NewPath or, without
    // one, at OldPath; a chosen folder is kept in the stored form.
    void ChooseNewPath();
    void btOkClick();

    // Where relative stored folders lead for the folder dialog (the map's
    // folder).
    std::string BaseFolder;

    TCDList PathList;
    std::unique_ptr<Ui::TfmChangeDirs> ui;

protected:
    void showEvent(QShowEvent* event) override;
    // The path columns follow the grid's width, which the layout settles
    // only after the dialog has been shown or resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();
    void ShowCurrentItem();
    void FitColumns();
    void cbxChangeDirClick();
    void deNewPathChange(const QString& text);

    TCDItem* FCurrentItem = nullptr;
    bool FEditsEnabled = true;
    bool FActivated = false;
};
