#pragma once
// The dataset picker over the database object tree. A shell with OK and
// "Отмена" until the object tree is built: it offers no dataset, so a
// confirmed choice still selects none.

#include <QDialog>

class MapDataSet;

class TfmMDBObjectSelect : public QDialog {
public:
    explicit TfmMDBObjectSelect(QWidget* parent = nullptr);

    // The dataset shown selected when the picker opens (none: no selection).
    void SetSelected(MapDataSet* dataSet) { FSelected = dataSet; }
    // The chosen dataset after OK; none when nothing was chosen.
    MapDataSet* GetSelected() const { return FSelected; }
    // Shows the picker modally; true on OK.
    bool Execute();

private:
    MapDataSet* FSelected = nullptr;
};
