// The database links editor of a layer: the grid and details, adding,
// editing and deleting links, choosing a link's table file and the
// structure editor it opens for a new table.

#include "database/links/TDBLinkSetup.h"

#include "database/query/TDBStruct.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBSetList.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Drives the link editor dialog over a link list built in memory, with real table files in a
// temporary folder, and checks the list, the dialog's widgets and the table registry against each
// other. A test usually fills the list, calls Open to show it, and then acts through the dialog's
// methods or widgets. The registry belongs to the fixture, so a test can count the sets in use and
// compare them with those of the links. The structure editor runs a hook instead of waiting for a
// user: the hook notes how it was opened and may rename its set.
class LinkSetup : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to be in place before a link gets its file, because the tests look for the links'
        // sets in this registry.
        Switches().TableSets = &Registry;
        // The hook belongs to the TDBStruct class, not to one editor, and this one captures the
        // fixture; the previous hook is kept so that TearDown can put it back.
        FOldHook = TDBStruct::SetOpenHook([this](TDBStruct& editor) {
            Opened.push_back({editor.DataBaseSet(), editor.NewTable});
            // Plays the user who renames the set in the editor. The value stays set, so it applies
            // to each later opening until a test changes it.
            if (RenameInEditor.has_value() && editor.DataBaseSet())
                editor.DataBaseSet()->SetDisplayName(*RenameInEditor);
        });
    }
    void TearDown() override
    {
        // The order matters: the dialog holds a plain pointer to the list, and the links hold
        // references to sets in the registry, so the dialog goes first, then the links, and only
        // then the switch to the registry.
        Dialog.reset();
        Links.reset();
        TDBStruct::SetOpenHook(FOldHook);
        Switches().TableSets = nullptr;
    }

    // The dialog borrows the list, so Links must outlive it. The dialog is never shown here, which
    // is why FormActivate is called by hand to fill the grid and the details.
    void Open()
    {
        Dialog = std::make_unique<TDBLinkSetup>();
        Dialog->SetLinkList(Links.get());
        Dialog->FormActivate();
    }

    // Widgets are found by object name, so the names used in these helpers must match those in the
    // dialog.
    QTableWidget& Grid() const { return *Dialog->findChild<QTableWidget*>("sgDBList"); }
    QString Cell(int row, int column) const
    {
        // A cell without an item reads as an empty text, so blank and never filled cells compare
        // equal.
        const QTableWidgetItem* item = Grid().item(row, column);
        return item ? item->text() : QString();
    }
    // Takes its length from the grid, so comparing a whole row also checks the number of columns.
    std::vector<QString> Row(int row) const
    {
        std::vector<QString> cells;
        for (int column = 0; column < Grid().columnCount(); ++column)
            cells.push_back(Cell(row, column));
        return cells;
    }
    QLineEdit& NameEdit() const { return *Dialog->findChild<QLineEdit*>("edNameDB"); }
    QLabel& FileLabel() const { return *Dialog->findChild<QLabel*>("lbFileName"); }
    QCheckBox& Active() const { return *Dialog->findChild<QCheckBox*>("cbActiv"); }
    QRadioButton& LinkType(const char* name) const { return *Dialog->findChild<QRadioButton*>(name); }
    bool AnyLinkTypeChecked() const
    {
        for (const char* name : {"rbLink11", "rbLink1N", "rbLinkN1", "rbLinkNN"})
            if (LinkType(name).isChecked())
                return true;
        return false;
    }
    // The detail controls that need a current link.
    std::vector<QWidget*> Details() const
    {
        std::vector<QWidget*> widgets;
        for (const char* name : {"edNameDB", "lbFileName", "rgLinkType", "cbActiv", "btSetField", "btSetFile",
                                 "sbDBLinkDel", "sbDBParam"})
            widgets.push_back(Dialog->findChild<QWidget*>(name));
        return widgets;
    }

    // A link of the list named and linked to a file, as the map file gives it.
    TDBLink* AddLink(const std::string& name, const std::string& file)
    {
        // The list makes the item but does not hold it yet; the typed pointer is taken now because
        // item is empty after the move into Add.
        std::unique_ptr<TObject> item = Links->NewItem();
        auto* link = dynamic_cast<TDBLink*>(item.get());
        link->SetName(name);
        link->ChangeDataFile(file);
        link->LinkType = TableKindOf(file);
        // Flag value 1 is an active link: the grid marks it " *" and the check box is on. With 0
        // the mark is " -".
        link->LinkFlags = 1;
        // Ownership passes to the list; the returned pointer is good until the link is deleted or
        // Links is replaced.
        Links->Add(std::move(item));
        return link;
    }

    struct OpenedEditor {
        TDataBaseSet* Set;
        bool NewTable;
    };

    TempDir Dir;
    // Declared before Links and Dialog, so it is destroyed after them and the links can still
    // release their sets.
    TDBSetList Registry;
    // The list is built for no layer, so its sets are registered under a null layer.
    std::unique_ptr<TDBLinkList> Links = std::make_unique<TDBLinkList>(nullptr);
    std::unique_ptr<TDBLinkSetup> Dialog;
    std::vector<OpenedEditor> Opened;
    std::optional<std::string> RenameInEditor;
    // Answers are used up in order; a question with no answer queued counts as agreed.
    RecordingUi Ui;

private:
    TDBStruct::OpenHook FOldHook;
};

TEST_F(LinkSetup, EmptyLayerShowsOneEmptyRowThenAddCreatesTheFirstLink)
{
    Open();
    EXPECT_EQ(Grid().rowCount(), 1);
    // Five default strings: the row has five columns and all are blank.
    EXPECT_EQ(Row(0), std::vector<QString>(5));
    EXPECT_EQ(Grid().horizontalHeaderItem(1)->text(), QString::fromUtf8("  Название"));
    EXPECT_EQ(Dialog->CurrentLink(), nullptr);
    for (QWidget* widget : Details())
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    EXPECT_TRUE(NameEdit().text().isEmpty());
    EXPECT_FALSE(Active().isChecked());
    EXPECT_FALSE(AnyLinkTypeChecked());
    // Actions that need a current link do nothing.
    Dialog->sbDBLinkDelClick();
    Dialog->btSetFieldClick();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_TRUE(Opened.empty());

    Dialog->sbAddDBLinkClick();
    ASSERT_EQ(Links->Count(), 1);
    TDBLink* link = Links->GetLink(0);
    EXPECT_EQ(Dialog->CurrentLink(), link);
    EXPECT_EQ(link->Name(), "База данных");
    EXPECT_EQ(link->FileName(), "");
    EXPECT_EQ(link->LinkType, 0);
    EXPECT_EQ(link->Cardinality, 0);
    EXPECT_EQ(link->LinkFlags, 1);
    EXPECT_TRUE(link->Modified());
    // The row is built from the link: index 0 gives "1", then the name, no file yet, cardinality 0
    // as "1>1" and flag 1 as " *".
    EXPECT_EQ(Row(0), (std::vector<QString>{"1", QString::fromUtf8("База данных"), "", "1>1", " *"}));
    for (QWidget* widget : Details())
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    EXPECT_EQ(NameEdit().text(), QString::fromUtf8("База данных"));
    EXPECT_TRUE(Active().isChecked());
    EXPECT_TRUE(LinkType("rbLink11").isChecked());
}

TEST_F(LinkSetup, DetailEditsChangeTheCurrentLinkAndItsRow)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_DBASE, SampleParcels());
    AddLink("Первая", table.FileName);
    TDBLink* second = AddLink("Вторая", table.FileName);
    // Both values differ from those of the first link, so the details seen after the switch can
    // only come from this one.
    second->Cardinality = 2;
    second->LinkFlags = 0;
    Open();
    ASSERT_EQ(Grid().rowCount(), 2);
    // Cardinality 2 reads "N>1" and flag 0 reads " -"; the file column shows the name without its
    // folder.
    EXPECT_EQ(Row(1), (std::vector<QString>{"2", QString::fromUtf8("Вторая"), "parcels.dbf", "N>1", " -"}));
    // The first link is current at first; a click on a row makes its link
    // current and shows it.
    EXPECT_EQ(Dialog->CurrentLink(), Links->GetLink(0));
    Grid().setCurrentCell(1, 1);
    EXPECT_EQ(Dialog->CurrentLink(), second);
    EXPECT_EQ(NameEdit().text(), QString::fromUtf8("Вторая"));
    EXPECT_EQ(FileLabel().text().toStdString(), table.FileName);
    EXPECT_TRUE(LinkType("rbLinkN1").isChecked());
    EXPECT_FALSE(Active().isChecked());
    // Cleared so that the later check proves the edits below mark the link as modified.
    second->SetModified(false);

    NameEdit().setText(QString::fromUtf8("Владельцы"));
    EXPECT_EQ(second->Name(), "Владельцы");
    // The link's name is passed on to its set. Both links use the same file and so share one set,
    // yet the first link keeps its own name, as checked at the end.
    EXPECT_EQ(second->Set()->DisplayName(), "Владельцы");
    // click() acts as a user's click does and emits clicked, which setChecked would not.
    LinkType("rbLinkNN").click();
    EXPECT_EQ(second->Cardinality, 3);
    Active().click();
    EXPECT_EQ(second->LinkFlags, 1);
    EXPECT_TRUE(second->Modified());
    EXPECT_EQ(Row(1), (std::vector<QString>{"2", QString::fromUtf8("Владельцы"), "parcels.dbf", "N>N", " *"}));
    Active().click();
    EXPECT_EQ(second->LinkFlags, 0);
    EXPECT_EQ(Cell(1, 4), " -");
    // The other link is untouched.
    EXPECT_EQ(Links->GetLink(0)->Name(), "Первая");
    EXPECT_EQ(Links->GetLink(0)->Cardinality, 0);
}

// Choosing an existing table: the table kind from the extension; an own
// format link takes the set's name, the others keep the typed one.
TEST_F(LinkSetup, ChoosingAnExistingTableSetsTheKindAndTheName)
{
    struct Case {
        uint8_t Kind;
        const char* ExpectedName;
    };
    for (const Case& c : {Case{TABLE_KIND_DBASE, "Своё имя"}, Case{TABLE_KIND_OWN, "Участки"},
                          Case{TABLE_KIND_PARADOX, "Своё имя"}}) {
        SCOPED_TRACE(TableKindName(c.Kind));
        TempDir dir;
        const ParcelTable table = MakeParcelTable(dir.Path(), c.Kind, SampleParcels());
        // Each round needs a list of its own, since the end of the round drops it to see the
        // registry empty.
        Links = std::make_unique<TDBLinkList>(nullptr);
        Open();
        Dialog->sbAddDBLinkClick();
        // Typed before the file is chosen, so the result shows which name wins: the set's for the
        // own format, this one for dBASE and Paradox.
        NameEdit().setText(QString::fromUtf8("Своё имя"));
        TDBLink* link = Dialog->CurrentLink();

        Dialog->SetDataFile(table.FileName);
        EXPECT_TRUE(Ui.Messages.empty());
        EXPECT_EQ(link->FileName(), table.FileName);
        EXPECT_EQ(link->LinkType, c.Kind);
        EXPECT_EQ(link->Name(), c.ExpectedName);
        ASSERT_NE(link->Set(), nullptr);
        // The link must use the registry's set for the file, not a private copy.
        EXPECT_EQ(link->Set(), Registry.FindByFileName(table.FileName));
        EXPECT_EQ(Row(0)[1].toStdString(), c.ExpectedName);
        EXPECT_EQ(Row(0)[2].toStdString(), FileNamePart(table.FileName));
        EXPECT_EQ(NameEdit().text().toStdString(), c.ExpectedName);
        EXPECT_EQ(FileLabel().text().toStdString(), table.FileName);
        // An existing table needs no structure editor.
        EXPECT_TRUE(Opened.empty());
        // The dialog goes before the list it points to. The link held the last reference, so
        // dropping the list must leave the registry empty.
        Dialog.reset();
        Links.reset();
        EXPECT_EQ(Registry.Count(), 0);
    }
}

TEST_F(LinkSetup, OpenDialogIsAskedForTheTableFileAndCancelChangesNothing)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_DBASE, SampleParcels());
    Open();
    Dialog->sbAddDBLinkClick();
    std::vector<FileDialogRequest> requests;
    // Empty at first, which stands for a cancelled dialog; it gets the table's path before the
    // second request.
    std::optional<QString> answer;
    const FileChoiceHook old = SetFileChoiceHook([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
    // A click on the file label asks as the button does.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&FileLabel(), &release);
    EXPECT_EQ(Dialog->CurrentLink()->FileName(), "");
    answer = QString::fromStdString(table.FileName);
    Dialog->btSetFileClick();
    // Put back before the first ASSERT: a failing ASSERT leaves the test at once, and the hook
    // refers to local variables.
    SetFileChoiceHook(old);

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Title, QString::fromUtf8("Выбор файла базы данных"));
    EXPECT_EQ(requests[0].Filter, QString::fromUtf8("Формат тальвиров (*.qz&)|*.qz&|Формат DBF (*.dbf)|*.dbf|"
                                                    "Формат Paradox (*.db)|*.db|Все файлы (*.*)|*.*"));
    EXPECT_EQ(requests[0].DefaultExt, "qz&");
    // A file that does not exist yet must be allowed, because naming one is how a new table is
    // begun.
    EXPECT_TRUE(requests[0].CreatePrompt);
    EXPECT_FALSE(requests[0].MustExist);
    EXPECT_EQ(Dialog->CurrentLink()->FileName(), table.FileName);
    EXPECT_EQ(Dialog->CurrentLink()->LinkType, TABLE_KIND_DBASE);
}

TEST_F(LinkSetup, NewFileOpensTheStructureEditorForANewTable)
{
    Open();
    Dialog->sbAddDBLinkClick();
    TDBLink* link = Dialog->CurrentLink();
    // Nothing is written at this path, so the dialog has to take it as a new table.
    const std::string path = Dir.File("new.qz&");
    RenameInEditor = "Новая таблица";

    Dialog->SetDataFile(path);
    EXPECT_TRUE(Ui.Messages.empty());
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_TRUE(Opened[0].NewTable);
    ASSERT_NE(link->Set(), nullptr);
    EXPECT_EQ(Opened[0].Set, link->Set());
    // The link gives its set as a more general type; the cast reaches the file name and table
    // kind.
    auto* set = dynamic_cast<TDataBaseSet*>(link->Set());
    EXPECT_EQ(set->DataFileName(), path);
    EXPECT_EQ(set->TableKind(), TABLE_KIND_OWN);
    EXPECT_EQ(link->LinkType, TABLE_KIND_OWN);
    // Afterwards the link takes the name the editor gave its set.
    EXPECT_EQ(link->Name(), "Новая таблица");
    EXPECT_EQ(NameEdit().text(), QString::fromUtf8("Новая таблица"));
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("Новая таблица"));
    EXPECT_EQ(Cell(0, 2), "new.qz&");

    // "Поля..." opens the editor on the same set, not as a new table.
    RenameInEditor = "Переименована";
    // The second rename shows that the name is taken over after this opening too, not just for a
    // new table.
    Dialog->btSetFieldClick();
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_FALSE(Opened[1].NewTable);
    EXPECT_EQ(Opened[1].Set, link->Set());
    EXPECT_EQ(link->Name(), "Переименована");
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("Переименована"));
}

TEST_F(LinkSetup, DeletingTheOnlyLinkAsksRemovesItsRowAndReleasesItsSet)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_DBASE, SampleParcels());
    AddLink("Участки", table.FileName);
    Open();
    ASSERT_EQ(Registry.Count(), 1);

    // Serves the first question only; the second click finds no answer queued and so deletes.
    Ui.Answers.push_back(DialogResult::Cancel);
    Dialog->sbDBLinkDelClick();
    EXPECT_EQ(Links->Count(), 1);
    EXPECT_EQ(Grid().rowCount(), 1);

    Dialog->sbDBLinkDelClick();
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Удалить Участки?", "Удалить Участки?"}));
    EXPECT_EQ(Links->Count(), 0);
    EXPECT_EQ(Registry.Count(), 0);
    // No row is left, unlike a dialog opened on an empty list, which shows one blank row.
    EXPECT_EQ(Grid().rowCount(), 0);
    EXPECT_EQ(Dialog->CurrentLink(), nullptr);
    // The details stay as shown; edits there change nothing.
    EXPECT_EQ(NameEdit().text(), QString::fromUtf8("Участки"));
    // The link is gone by now, so the name box must find no current link and write nowhere.
    NameEdit().setText("x");
    Dialog->sbDBLinkDelClick();
    EXPECT_EQ(Ui.Questions.size(), 2u);
}

TEST_F(LinkSetup, DeletingAMiddleLinkMovesTheRowsBelowUp)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_DBASE, SampleParcels());
    // All three links name the same file and so share one set with three references.
    for (const char* name : {"A", "B", "C"})
        AddLink(name, table.FileName);
    Open();
    Grid().setCurrentCell(1, 1);
    Dialog->sbDBLinkDelClick();
    ASSERT_EQ(Links->Count(), 2);
    ASSERT_EQ(Grid().rowCount(), 2);
    // "C" has moved from the third row to the second, so its number changes from 3 to 2.
    EXPECT_EQ(Row(1), (std::vector<QString>{"2", "C", "parcels.dbf", "1>1", " *"}));
    EXPECT_EQ(Dialog->CurrentLink(), nullptr);
    // One of the three references went with the deleted link.
    EXPECT_EQ(Registry.GetSet(0)->RefCount, 2);
    Grid().setCurrentCell(1, 1);
    EXPECT_EQ(Dialog->CurrentLink(), Links->GetLink(1));
}

// A table that cannot be opened: the link keeps its old file and set, the
// error reaches the user and the registry holds nothing of the bad file.
TEST_F(LinkSetup, TableThatFailsToOpenLeavesTheLinkWithItsOldSet)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_DBASE, SampleParcels());
    TDBLink* link = AddLink("Участки", table.FileName);
    LinkedTableSet* before = link->Set();
    ASSERT_NE(before, nullptr);
    const std::string damaged = Dir.File("damaged.qz&");
    // The file exists, so it is opened as a table instead of being taken as a new one, and the
    // opening fails on these bytes.
    WriteFileBytes(damaged, std::string(40, '\x7f'));
    Open();
    link->SetModified(false);

    Dialog->SetDataFile(damaged);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(link->FileName(), table.FileName);
    EXPECT_EQ(link->Set(), before);
    EXPECT_EQ(link->LinkType, TABLE_KIND_DBASE);
    EXPECT_FALSE(link->Modified());
    ASSERT_EQ(Registry.Count(), 1);
    EXPECT_EQ(Registry.GetSet(0), before);
    // Still one reference: the failed attempt neither released the old set nor took it twice.
    EXPECT_EQ(Registry.GetSet(0)->RefCount, 1);
    EXPECT_EQ(Cell(0, 2), "parcels.dbf");
    // The old set still answers for its records.
    before->GotoRecord(1);
    EXPECT_EQ(before->GetFieldTextByName("KIND"), "лес");
    EXPECT_TRUE(Opened.empty());
}

TEST_F(LinkSetup, ChoosingTheSameFileAgainKeepsItsSet)
{
    const ParcelTable table = MakeParcelTable(Dir.Path(), TABLE_KIND_OWN, SampleParcels());
    TMapLayer* layer = nullptr;
    TDBLink* link = AddLink("Участки", table.FileName);
    Open();
    Dialog->SetDataFile(table.FileName);
    ASSERT_EQ(Registry.Count(), 1);
    auto* set = Registry.GetSet(0);
    EXPECT_EQ(link->Set(), set);
    // Choosing the file again must not count the same link twice.
    EXPECT_EQ(set->RefCount, 1);
    // The null layer is the one the list was built for; the set must still be registered under it
    // after the second choice.
    EXPECT_TRUE(set->HasLayer(layer));
}

} // namespace
