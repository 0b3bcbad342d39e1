// The tree picker over the database object tree, and the OK/Cancel dialog
// base it derives from.

#include "database/tree/TfmMDBObjectSelect.h"

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Each node keeps its object's address as an integer in column 0 under Qt::UserRole. If the role
// holds no such number, value<quintptr>() yields 0 and the result is nullptr.
TMObject* NodeObject(const QTreeWidgetItem* node)
{
    return reinterpret_cast<TMObject*>(node->data(0, Qt::UserRole).value<quintptr>());
}

// The objects of the nodes in tree order, with their depth.
std::vector<std::pair<int, TMObject*>> Nodes(const QTreeWidget& tree)
{
    std::vector<std::pair<int, TMObject*>> nodes;
    // QTreeWidgetItemIterator takes a non-const tree, hence the cast; nothing is changed. It
    // visits a parent before its children and enters collapsed nodes too, so the result does not
    // depend on what is expanded.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        int depth = 0;
        // Counts the ancestors: a group has none and gets 0, while a field below its list, data
        // set, table list, database and group gets 5.
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        nodes.emplace_back(depth, NodeObject(*it));
    }
    return nodes;
}

// Compares addresses, not texts, so two objects with the same name stay distinct. The tests read
// nullptr as "this object has no node".
QTreeWidgetItem* NodeOf(const QTreeWidget& tree, const TMObject* object)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        if (NodeObject(*it) == object)
            return *it;
    return nullptr;
}

// One group with one closed BDE database holding two tables (one with a
// field) and no query; a second group, empty.
class ObjectTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        group = static_cast<TMDBGroup*>(root.AddNew());
        // The static_cast is unchecked, so the code passed here must be one for which the group
        // creates a TMDatabase.
        database = static_cast<TMDatabase*>(group->AddNewByCode(4100));
        database->SetName("Город");
        parcels = static_cast<TMDataSet*>(database->Tables()->AddNew());
        parcels->SetName("Участки");
        // The data set itself is asked for its field class, so the field added is of the kind that
        // this data set uses.
        field = static_cast<TMField*>(parcels->Fields().AddNewByCode(parcels->GetFieldClass().ClassCode()));
        field->SetName("Код");
        streets = static_cast<TMDataSet*>(database->Tables()->AddNew());
        streets->SetName("Улицы");
        second = static_cast<TMDBGroup*>(root.AddNew());
    }

    // Dialogs in the tests take the address of this root. As a fixture member it outlives a dialog
    // that is local to a test body.
    TMDBGroupList root{nullptr};
    TMDBGroup* group = nullptr;
    TMDBGroup* second = nullptr;
    TMDatabase* database = nullptr;
    TMDataSet* parcels = nullptr;
    TMDataSet* streets = nullptr;
    TMField* field = nullptr;
};

TEST_F(ObjectTree, ShowsTheListsOfClosedObjectsInTreeOrder)
{
    // The expected tree below is that of a closed database, so the test stops here if the
    // fixture's database is open.
    ASSERT_FALSE(database->GetActive());
    TfmMDBObjectSelect dialog(nullptr, &root);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Выбор набора данных"));
    dialog.BuildTree();
    TMDBList* tables = database->Tables();
    TMDBList* queries = database->Queries();
    // Lists have nodes even when empty, as with the fields of the second table and the queries,
    // whereas the empty second group has nothing below it.
    const std::vector<std::pair<int, TMObject*>> expected = {
        {0, group},
        {1, database},
        {2, tables},
        {3, parcels},
        {4, &parcels->Fields()},
        {5, field},
        {4, &parcels->ViewForms()},
        {3, streets},
        {4, &streets->Fields()},
        {4, &streets->ViewForms()},
        {2, queries},
        {0, second},
    };
    EXPECT_EQ(Nodes(*dialog.tvExplorer()), expected);
    // Groups and databases with children open expanded; texts are the
    // objects' display texts.
    EXPECT_TRUE(NodeOf(*dialog.tvExplorer(), group)->isExpanded());
    EXPECT_TRUE(NodeOf(*dialog.tvExplorer(), database)->isExpanded());
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), tables)->text(0), QString::fromUtf8("таблицы"));
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), parcels)->text(0), QString::fromUtf8("Участки"));
}

TEST_F(ObjectTree, HidesObjectsWhoseVisibleFlagIsClearWithTheirChildren)
{
    // Only the data set's own flag is cleared. The field keeps its flag and must vanish because
    // its parent has no node.
    parcels->SetVisible(false);
    database->Queries()->SetVisible(false);
    TfmMDBObjectSelect dialog(nullptr, &root);
    dialog.BuildTree();
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), parcels), nullptr);
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), field), nullptr);
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), database->Queries()), nullptr);
    EXPECT_NE(NodeOf(*dialog.tvExplorer(), streets), nullptr);
}

TEST_F(ObjectTree, TheTreeIsBuiltAgainAtEveryShowing)
{
    TfmMDBObjectSelect dialog(nullptr, &root);
    // Execute blocks until the dialog closes, so the closing action has to be arranged before the
    // call.
    WhenModal<TfmMDBObjectSelect>([](TfmMDBObjectSelect& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.Execute());
    // The nodes remain after the dialog has closed, so the tree can be inspected here.
    EXPECT_NE(NodeOf(*dialog.tvExplorer(), streets), nullptr);
    // One table is hidden and another added between the two showings; a tree kept from the first
    // showing would fail both checks at the end.
    streets->SetVisible(false);
    auto* added = static_cast<TMDataSet*>(database->Tables()->AddNew());
    WhenModal<TfmMDBObjectSelect>([](TfmMDBObjectSelect& shown) { shown.reject(); });
    dialog.Execute();
    EXPECT_EQ(NodeOf(*dialog.tvExplorer(), streets), nullptr);
    EXPECT_NE(NodeOf(*dialog.tvExplorer(), added), nullptr);
}

TEST_F(ObjectTree, ADataSetSelectedBeforeShowingIsSelectedWhenTheDialogOpens)
{
    TfmMDBObjectSelect dialog(nullptr, &root);
    dialog.SetSelected(streets);
    // The tree has no nodes yet, so nothing can be selected; the request is remembered and carried
    // out when the dialog opens.
    EXPECT_EQ(dialog.GetSelected(), nullptr);
    TMObject* seen = nullptr;
    WhenModal<TfmMDBObjectSelect>([&](TfmMDBObjectSelect& shown) {
        // Read while the dialog is open, which shows that the selection was there at the start and
        // was not made by pressing OK.
        seen = shown.GetSelected();
        shown.btOk()->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(seen, streets);
    EXPECT_EQ(dialog.GetSelected(), streets);
    EXPECT_EQ(dialog.GetSelected()->GetFullName(), "Город.Улицы");
}

TEST_F(ObjectTree, SelectingMovesClearsAndAnObjectNotInTheTreeSelectsNothing)
{
    TfmMDBObjectSelect dialog(nullptr, &root);
    dialog.BuildTree();
    dialog.SetSelected(parcels);
    EXPECT_EQ(dialog.GetSelected(), parcels);
    // Together with the same check after the next call, this shows that a new selection replaces
    // the old one instead of adding to it.
    EXPECT_EQ(dialog.tvExplorer()->selectedItems().size(), 1);
    dialog.SetSelected(field);
    EXPECT_EQ(dialog.GetSelected(), field);
    EXPECT_EQ(dialog.tvExplorer()->selectedItems().size(), 1);
    dialog.SetSelected(nullptr);
    EXPECT_EQ(dialog.GetSelected(), nullptr);
    // A valid object that belongs to another root, so the search through the tree finds no node
    // for it.
    TMDBGroupList elsewhere(nullptr);
    dialog.SetSelected(&elsewhere);
    EXPECT_EQ(dialog.GetSelected(), nullptr);
}

TEST(TfmOkCancelDialog, OkAnswersTrueCancelAndEscapeFalse)
{
    TfmOkCancelDialog dialog;
    EXPECT_EQ(dialog.btOk()->text(), QString("Ok"));
    EXPECT_EQ(dialog.btCancel()->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(dialog.btHelp()->text(), QString::fromUtf8("Помощь"));
    EXPECT_TRUE(dialog.btOk()->isDefault());
    WhenModal<TfmOkCancelDialog>([](TfmOkCancelDialog& shown) { shown.btOk()->click(); });
    EXPECT_TRUE(dialog.Execute());
    WhenModal<TfmOkCancelDialog>([](TfmOkCancelDialog& shown) { shown.btCancel()->click(); });
    EXPECT_FALSE(dialog.Execute());
    // For a visible QDialog, close() goes through reject(), the same route that Escape takes.
    WhenModal<TfmOkCancelDialog>([](TfmOkCancelDialog& shown) { shown.close(); });
    EXPECT_FALSE(dialog.Execute());
}

class HelpedDialog : public TfmOkCancelDialog {
public:
    // While the base constructor runs, a virtual call reaches the base's HelpContextId. The button
    // can follow the override only if it is updated again from this constructor.
    HelpedDialog() { UpdateHelpButton(); }
    int HelpContextId() const override { return 17; }
};

TEST(TfmOkCancelDialog, TheHelpButtonShowsOnlyWithAHelpContext)
{
    TfmOkCancelDialog plain;
    EXPECT_EQ(plain.GetHelpContext(), 0);
    // The dialogs are never shown, so isVisible() would be false for both; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(plain.btHelp()->isHidden());
    HelpedDialog helped;
    EXPECT_EQ(helped.GetHelpContext(), 17);
    EXPECT_EQ(helped.HelpButtonContext(), 17);
    EXPECT_FALSE(helped.btHelp()->isHidden());
}

} // namespace
