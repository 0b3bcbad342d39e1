#pragma once
// The dialog "Смена путей к файлам": the folders of the collected files and
// the two options of the change, which the caller keeps for the program run.
// A least form until the dialog edits folders: it shows the options and
// OK/Cancel, and its list gives every name back unchanged.

#include "tools/layermanager/TCDList.h"

#include <QDialog>

class QCheckBox;

class TfmChangeDirs : public QDialog {
public:
    explicit TfmChangeDirs(QWidget* parent = nullptr);

    TCDList& List() { return FList; }

    // "создавать отсутствующие файлы", "менять пути к базам данных".
    QCheckBox* cbxCreateNew = nullptr;
    QCheckBox* cbxChangeBase = nullptr;

private:
    TCDList FList;
};
