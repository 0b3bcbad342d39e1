#pragma once
// "Выбор набора данных": chooses an object of the database object tree (the
// layer manager chooses a layer's dataset with it). The tree is built anew
// each time the dialog is shown: the groups of the root, under each its
// visible objects; the sub-objects of closed objects are shown too. Each
// node carries its object (not owned: the tree's objects outlive the dialog).

#include "database/tree/TfmOkCancelDialog.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TMObject;
class TMObjectList;

namespace Ui {
class TfmMDBObjectSelect;
}

class TfmMDBObjectSelect : public TfmOkCancelDialog {
public:
    // The root whose groups are shown; none takes the program's group tree
    // (DatabaseGroups) when the tree is built.
    explicit TfmMDBObjectSelect(QWidget* parent = nullptr, TMObjectList* root = nullptr);
    ~TfmMDBObjectSelect() override;

    // The object of the selected node; null when none.
    TMObject* GetSelected() const;
    // Selects and scrolls to the first node (in tree order) carrying the
    // object; null clears the selection; the object already selected changes
    // nothing. Kept, and selected again whenever the tree is built.
    void SetSelected(TMObject* object);

    // Empties the tree and fills it from the root (see the file comment).
    void BuildTree();

    QTreeWidget* tvExplorer() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BeginUpdate();
    void EndUpdate();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TMObject* object);
    void AddChildren(QTreeWidgetItem* node, TMObject* object);
    void SelectKept();
    QTreeWidgetItem* FindNode(const TMObject* object) const;

    std::unique_ptr<Ui::TfmMDBObjectSelect> ui;
    TMObjectList* FRoot;
    int FUpdateCount = 0;
    bool FShowAll = false;
    TMObject* FSelectObject = nullptr;
};
