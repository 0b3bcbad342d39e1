/*
 * Checks how the form manager goes from the class of a tree object to the name of an editor or
 * page frame, and from that name to a registered factory. The first tests ask for names alone and
 * need nothing registered. The page tests build tabs for an object and look at the frames in them.
 * The editor tests register a fake editor that records what it is given and closes with a fixed
 * answer, so that ownership of editors and new objects can be followed through counters.
 */
#include "database/tree/TDBFormManager.h"

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTabWidget>

#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// An editor that remembers the objects it was handed and closes as told.
class TestEditor : public QWidget, public DBObjectEditor {
public:
    // seen and alive belong to the test and must outlive the editor, whose destructor still writes
    // to the counter. The owner widget deletes the editor along with itself.
    TestEditor(QWidget* owner, bool answer, std::vector<TMObject*>* seen, int* alive)
        : QWidget(owner), FAnswer(answer), FSeen(seen), FAlive(alive)
    {
        ++*FAlive;
    }
    ~TestEditor() override { --*FAlive; }
    // Null is recorded too, which lets a test see that the editor was told to let go of its
    // object.
    void SetObject(TMObject* object) override { FSeen->push_back(object); }
    bool Execute() override { return FAnswer; }

private:
    bool FAnswer;
    std::vector<TMObject*>* FSeen;
    int* FAlive;
};

// A frame that tells which registered class made it.
class TestFrame : public DBObjectFrame {
public:
    // kind is set by the factory, so a frame found on a page can be traced to the name it was
    // registered under.
    TestFrame(QWidget* parent, std::string kind) : DBObjectFrame(parent), Kind(std::move(kind)) {}
    std::string Kind;
};

// An M-object class that counts its living instances, so that a test sees
// whether the registry made or freed one.
class TCountedObject : public TMObject {
public:
    explicit TCountedObject(TMObject* owner) : TMObject(owner, StaticClass()) { ++Alive; }
    ~TCountedObject() override { --Alive; }
    // One class object for the whole run, so classes can be compared by address. Its parent is the
    // class of TMObject, and no row matches it more closely, so the manager falls back to the
    // generic editor.
    static const TMObjectClass& StaticClass()
    {
        static const TMClassImpl<TCountedObject> cls("TCountedObject", &TMObject::StaticClass());
        return cls;
    }
    // Shared by the tests in this program, so it has to be back at 0 after each one.
    static inline int Alive = 0;
};

// Class is a function and not the class object, so the class is asked for when the test runs and
// not while the table is being initialised.
struct EditorCase {
    const char* Label;
    const TMObjectClass& (*Class)();
    const char* Editor;
    const char* Caption;
};

// Derived classes are listed beside their bases. TmADOBase has a row of its own and must be found
// before the plain database, while TmADOQuery, TMBDETable and TmADOField get the editor of their
// base. Classes with no closer match end at TfmMObjectEditor.
const EditorCase EDITOR_CASES[] = {
    {"Group", &TMDBGroup::StaticClass, "TfmMDBGroupEditor", "Группа баз данных"},
    {"ADOBase", &TmADOBase::StaticClass, "TfmMADOBaseEditor", "Свойства базы данных"},
    {"BDEBase", &TmBDEBase::StaticClass, "TfmBDEBaseEditor", "Свойства базы данных"},
    {"PlainDatabase", &TMDatabase::StaticClass, "TfmMDatabaseEditor", "Редкатор базы данных"},
    {"Query", &TMQuery::StaticClass, "TfmMQueryEditor", "Редактор запроса"},
    {"ADOQuery", &TmADOQuery::StaticClass, "TfmMQueryEditor", "Редактор запроса"},
    {"Table", &TMTable::StaticClass, "TfmMDatasetEditor", "Набор данных"},
    {"BDETable", &TMBDETable::StaticClass, "TfmMDatasetEditor", "Набор данных"},
    {"Field", &TMField::StaticClass, "TfmMFieldEditor", "Свойства поля данных"},
    {"ADOField", &TmADOField::StaticClass, "TfmMFieldEditor", "Свойства поля данных"},
    {"MapForm", &TMapForm::StaticClass, "TfmMapFormEditor", ""},
    {"ViewForm", &TMViewForm::StaticClass, "TfmDBViewForm", "Форма данных"},
    {"ViewField", &TMViewField::StaticClass, "TfmViewFieldEditor", "Поле вывода данных"},
    {"FieldProperty", &TFieldProperty::StaticClass, "TfmMObjectEditor", "Редактирование объекта"},
    {"FieldList", &TMFieldList::StaticClass, "TfmMObjectEditor", "Редактирование объекта"},
    {"MObject", &TMObject::StaticClass, "TfmMObjectEditor", "Редактирование объекта"},
};

// gtest finds this by argument lookup, so it has to stay in the namespace of EditorCase. Without
// it a failure would print the raw bytes of the case.
void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.Label;
}

class EditorClassTest : public testing::TestWithParam<EditorCase> {};

TEST_P(EditorClassTest, FirstMatchingRowNamesTheEditor)
{
    const EditorCase& c = GetParam();
    const DBEditorClass editor = TDBFormManager().GetEditorClass(c.Class());
    EXPECT_EQ(editor.Name, c.Editor);
    EXPECT_EQ(editor.Caption, c.Caption);
}

INSTANTIATE_TEST_SUITE_P(TDBFormManager, EditorClassTest, testing::ValuesIn(EDITOR_CASES),
                         [](const testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.Label); });

// Page 1 gives the properties frame whatever the class, and page 257 gives the data frame for a
// dataset. The other pairs fall back to TfrmMObject. These are names only and say nothing of
// whether a frame is registered.
TEST(TDBFormManager, FrameClassByPageAndClass)
{
    const TDBFormManager manager;
    EXPECT_EQ(manager.GetFrameClass(TMObject::StaticClass(), 1), "TfrmProperties");
    EXPECT_EQ(manager.GetFrameClass(TMBDETable::StaticClass(), 1), "TfrmProperties");
    EXPECT_EQ(manager.GetFrameClass(TMBDETable::StaticClass(), 257), "TfrmMData");
    EXPECT_EQ(manager.GetFrameClass(TMQuery::StaticClass(), 257), "TfrmMData");
    EXPECT_EQ(manager.GetFrameClass(TMBDETable::StaticClass(), 256), "TfrmMObject");
    // The data page belongs to datasets only.
    EXPECT_EQ(manager.GetFrameClass(TMField::StaticClass(), 257), "TfrmMObject");
    EXPECT_EQ(manager.GetFrameClass(TMObject::StaticClass(), 2), "TfrmMObject");
}

class TDBFormManagerPages : public testing::Test {
protected:
    QWidget Explorer;
    // Owned by Explorer, which is declared first and deletes it; the fixture must not free it.
    QTabWidget* Pages = new QTabWidget(&Explorer);
    TMTable Table{nullptr};
};

TEST_F(TDBFormManagerPages, DatasetGetsThreePagesWithTheDataFrameOnTheLast)
{
    TDBFormManager manager;
    // Two of the three frame names are registered. The middle page is left out on purpose of the
    // check below, which expects the base frame there.
    manager.RegisterFrame("TfrmMData", [](QWidget* parent) { return new TestFrame(parent, "data"); });
    manager.RegisterFrame("TfrmProperties", [](QWidget* parent) { return new TestFrame(parent, "grid"); });

    manager.BuildPages(&Table, Pages);

    ASSERT_EQ(Pages->count(), 3);
    const int tags[] = {1, 256, 257};
    const char* captions[] = {"Свойства", "Поля данных", "Данные"};
    const char* kinds[] = {"grid", "base", "data"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QWidget* page = Pages->widget(i);
        // Object names count by position, ts0 to ts2 and frm0 to frm2, while the page number
        // itself is kept in the tag property.
        EXPECT_EQ(page->objectName(), QStringLiteral("ts%1").arg(i));
        EXPECT_EQ(page->property("tag").toInt(), tags[i]);
        EXPECT_EQ(page->property("imageIndex").toInt(), Table.GetPageImageIndex(tags[i]));
        EXPECT_EQ(Pages->tabText(i).toStdString(), captions[i]);
        auto* frame = page->findChild<DBObjectFrame*>(QStringLiteral("frm%1").arg(i));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetObject(), &Table);
        // The fields page has no frame registered: the base frame shows it.
        auto* test = dynamic_cast<TestFrame*>(frame);
        EXPECT_EQ(test ? test->Kind : "base", kinds[i]);
    }
}

TEST_F(TDBFormManagerPages, NothingRegisteredGivesBaseFramesAndNullClearsEveryPage)
{
    TDBFormManager manager;
    manager.BuildPages(&Table, Pages);
    ASSERT_EQ(Pages->count(), 3);
    // A QPointer turns null when its widget is deleted, so it can be asked about a page after the
    // rebuild.
    QPointer<QWidget> oldPage = Pages->widget(2);
    for (int i = 0; i < 3; ++i) {
        const DBObjectFrame* frame = Pages->widget(i)->findChild<DBObjectFrame*>();
        ASSERT_NE(frame, nullptr);
        // typeid of the dereferenced pointer gives the real class. A dynamic_cast would also
        // accept a derived frame.
        EXPECT_EQ(typeid(*frame), typeid(DBObjectFrame));
    }

    // A rebuild frees the old pages rather than stacking new ones on them.
    TMObject plain(nullptr);
    manager.BuildPages(&plain, Pages);
    // A plain object has the properties page alone, so three pages shrink to one.
    ASSERT_EQ(Pages->count(), 1);
    EXPECT_TRUE(oldPage.isNull());
    EXPECT_EQ(Pages->widget(0)->objectName(), "ts0");
    EXPECT_EQ(Pages->tabText(0), QString::fromUtf8("Свойства"));

    QPointer<QWidget> lastPage = Pages->widget(0);
    manager.BuildPages(nullptr, Pages);
    EXPECT_EQ(Pages->count(), 0);
    EXPECT_TRUE(lastPage.isNull());
}

class TDBFormManagerEditors : public testing::Test {
protected:
    // Registers under the generic name, which serves both TMObject and TCountedObject. Calling it
    // again replaces the earlier factory, and the tests use that to change the answer.
    void RegisterGenericEditor(bool answer)
    {
        Manager.RegisterEditor("TfmMObjectEditor", [this, answer](QWidget* owner) {
            return new TestEditor(owner, answer, &Seen, &EditorsAlive);
        });
    }
    // Runs after the locals of the test body are gone, so a counted object still alive here was
    // leaked.
    void TearDown() override { EXPECT_EQ(TCountedObject::Alive, 0); }

    TDBFormManager Manager;
    std::vector<TMObject*> Seen;
    int EditorsAlive = 0;
};

TEST_F(TDBFormManagerEditors, UnregisteredEditorEditsNothingAndMakesNoObject)
{
    TMObject object(nullptr);
    QWidget explorer;
    EXPECT_FALSE(Manager.EditObject(&object, &explorer));
    // The editor has to be looked up before the object is made, or a failed lookup would leave an
    // object to clean up.
    EXPECT_EQ(Manager.CreateChild(TCountedObject::StaticClass(), &object, &explorer), nullptr);
    EXPECT_EQ(TCountedObject::Alive, 0);
    // Another editor's registration does not serve this class.
    Manager.RegisterEditor("TfmMFieldEditor", [this](QWidget* owner) {
        return new TestEditor(owner, true, &Seen, &EditorsAlive);
    });
    EXPECT_FALSE(Manager.EditObject(&object, &explorer));
    EXPECT_TRUE(Seen.empty());
}

TEST_F(TDBFormManagerEditors, EditObjectHandsTheObjectAndAnswersTheDialog)
{
    QWidget explorer;
    TMObject object(nullptr);
    // The second pass replaces the factory, and the result of EditObject has to follow the new
    // answer: true, then false.
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        RegisterGenericEditor(answer);
        Seen.clear();
        EXPECT_EQ(Manager.EditObject(&object, &explorer), answer);
        EXPECT_EQ(Seen, std::vector<TMObject*>{&object});
    }
    // The editors stay with the explorer until it goes.
    EXPECT_EQ(EditorsAlive, 2);
    EXPECT_EQ(explorer.findChildren<TestEditor*>().size(), 2);

    // Without an explorer nothing owns the editor, so it goes when closed.
    EXPECT_FALSE(Manager.EditObject(&object, nullptr));
    EXPECT_EQ(EditorsAlive, 2);
}

TEST_F(TDBFormManagerEditors, CreateChildKeepsTheObjectOnOkAndFreesItOnCancel)
{
    QWidget explorer;
    TMObject owner(nullptr);

    RegisterGenericEditor(false);
    EXPECT_EQ(Manager.CreateChild(TCountedObject::StaticClass(), &owner, &explorer), nullptr);
    EXPECT_EQ(TCountedObject::Alive, 0);
    // Two calls of SetObject: first the new object, then null when the dialog was cancelled. The
    // editor stays alive with the explorer, so without the second call it would keep a pointer to
    // freed memory.
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_NE(Seen[0], nullptr);
    // The cancelled editor no longer points at the freed object.
    EXPECT_EQ(Seen[1], nullptr);

    RegisterGenericEditor(true);
    Seen.clear();
    // The caller gets ownership. The object knows its owner but is freed by this pointer, which is
    // declared after owner and so goes first.
    std::unique_ptr<TMObject> child = Manager.CreateChild(TCountedObject::StaticClass(), &owner, &explorer);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(TCountedObject::Alive, 1);
    EXPECT_EQ(&child->ClassType(), &TCountedObject::StaticClass());
    EXPECT_EQ(child->GetOwner(), &owner);
    // After OK the editor was handed the object once and not cleared, unlike after a cancel.
    EXPECT_EQ(Seen, std::vector<TMObject*>{child.get()});
}

} // namespace
