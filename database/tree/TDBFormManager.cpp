/*
 * Chooses, by class name, the editors and page frames for tree objects and runs them. The class of
 * an object is matched against a fixed table to get an editor name, and that name is looked up
 * among the registered factories; frames go the same way, with the page id also deciding.
 * EditObject and CreateChild share MakeEditor, while BuildPages relies on MakeFrame. Factories
 * must therefore be registered before the first edit or page build that needs them.
 */
#include "database/tree/TDBFormManager.h"

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One row of the editor table: the object class inherits from `Base` and,
// where given, from `Also`.
struct EditorRow {
    const TMObjectClass& (*Base)();
    // Null when the test on Base alone is enough.
    const TMObjectClass& (*Also)();
    const char* Name;
    const char* Caption;
};

// Order matters: the first row whose test holds wins, so the narrower rows
// of a base class come before its general row.
const EditorRow EDITOR_ROWS[] = {
    {&TMDBGroup::StaticClass, nullptr, "TfmMDBGroupEditor", "Группа баз данных"},
    {&TMDatabase::StaticClass, &TmADOBase::StaticClass, "TfmMADOBaseEditor", "Свойства базы данных"},
    {&TMDatabase::StaticClass, &TmBDEBase::StaticClass, "TfmBDEBaseEditor", "Свойства базы данных"},
    {&TMDatabase::StaticClass, nullptr, "TfmMDatabaseEditor", "Редкатор базы данных"},
    {&TMDataSet::StaticClass, &TMQuery::StaticClass, "TfmMQueryEditor", "Редактор запроса"},
    {&TMDataSet::StaticClass, nullptr, "TfmMDatasetEditor", "Набор данных"},
    {&TMField::StaticClass, nullptr, "TfmMFieldEditor", "Свойства поля данных"},
    // The card editor gives its window its own caption.
    {&TMViewForm::StaticClass, &TMapForm::StaticClass, "TfmMapFormEditor", ""},
    {&TMViewForm::StaticClass, nullptr, "TfmDBViewForm", "Форма данных"},
    {&TMViewField::StaticClass, nullptr, "TfmViewFieldEditor", "Поле вывода данных"},
};

// Used for a class that no table row accepts; it too needs a registered factory before it can
// open.
const char* const GENERIC_EDITOR = "TfmMObjectEditor";
const char* const GENERIC_EDITOR_CAPTION = "Редактирование объекта";
const char* const PROPERTIES_FRAME = "TfrmProperties";
const char* const DATA_FRAME = "TfrmMData";
const char* const BASE_FRAME = "TfrmMObject";

} // namespace

DBEditorClass TDBFormManager::GetEditorClass(const TMObjectClass& objectClass) const
{
    // A class derived from both TMDataSet and TMQuery stops at the query row, while another
    // dataset fails that row's second test and takes the general dataset row after it.
    for (const EditorRow& row : EDITOR_ROWS)
        if (objectClass.InheritsFrom(row.Base()) && (!row.Also || objectClass.InheritsFrom(row.Also())))
            return {row.Name, row.Caption};
    return {GENERIC_EDITOR, GENERIC_EDITOR_CAPTION};
}

std::string TDBFormManager::GetFrameClass(const TMObjectClass& objectClass, int pageId) const
{
    if (pageId == PROPERTIES_PAGE)
        return PROPERTIES_FRAME;
    // The data page id alone is not enough: page 257 of an object that is no dataset gets the base
    // frame.
    if (pageId == DATA_PAGE && objectClass.InheritsFrom(TMDataSet::StaticClass()))
        return DATA_FRAME;
    return BASE_FRAME;
}

void TDBFormManager::BuildPages(TMObject* object, QTabWidget* pages)
{
    if (!pages)
        return;
    // Going from the last tab down keeps the remaining indexes valid. removeTab only detaches the
    // page, so the widget has to be deleted separately.
    for (int i = pages->count() - 1; i >= 0; --i) {
        QWidget* page = pages->widget(i);
        pages->removeTab(i);
        delete page;
    }
    if (!object)
        return;
    for (int i = 0; i < object->GetPageCount(); ++i) {
        const int tag = object->GetPageId(i);
        auto* page = new QWidget(pages->parentWidget());
        page->setObjectName(QStringLiteral("ts%1").arg(i));
        page->setProperty("tag", tag);
        page->setProperty("imageIndex", object->GetPageImageIndex(tag));
        pages->addTab(page, QString::fromStdString(object->GetPageCaption(tag)));

        // The frame is looked up by the page id, not by the position i, so pages may come in any
        // order.
        DBObjectFrame* frame = MakeFrame(GetFrameClass(object->ClassType(), tag), page);
        frame->setObjectName(QStringLiteral("frm%1").arg(i));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        // The object is handed over once the frame sits in its page's layout, so a derived
        // SetObject can count on its parent being there.
        frame->SetObject(object);
    }
}

bool TDBFormManager::EditObject(TMObject* object, QWidget* explorer)
{
    if (!object)
        return false;
    // Stays empty when the explorer owns the editor; otherwise it keeps the editor alive until
    // Execute has returned and its answer is taken.
    std::unique_ptr<DBObjectEditor> holder;
    DBObjectEditor* editor = MakeEditor(object->ClassType(), explorer, holder);
    if (!editor)
        return false;
    editor->SetObject(object);
    return editor->Execute();
}

std::unique_ptr<TMObject> TDBFormManager::CreateChild(const TMObjectClass& itemClass, TMObject* owner,
                                                      QWidget* explorer)
{
    // The editor comes first, so an unregistered class ends here before an object is made.
    std::unique_ptr<DBObjectEditor> holder;
    DBObjectEditor* editor = MakeEditor(itemClass, explorer, holder);
    if (!editor)
        return nullptr;
    std::unique_ptr<TMObject> item = itemClass.Create(owner);
    if (!item)
        return nullptr;
    editor->SetObject(item.get());
    // On Cancel the item is freed as this function returns, but an editor owned by the explorer
    // lives on. Its pointer is cleared first so that it does not dangle.
    if (!editor->Execute()) {
        // The editor may still point at the object; it no longer shows it.
        editor->SetObject(nullptr);
        return nullptr;
    }
    return item;
}

void TDBFormManager::RegisterEditor(const std::string& editorClass, EditorFactory factory)
{
    FEditors[editorClass] = std::move(factory);
}

void TDBFormManager::RegisterFrame(const std::string& frameClass, FrameFactory factory)
{
    FFrames[frameClass] = std::move(factory);
}

DBObjectEditor* TDBFormManager::MakeEditor(const TMObjectClass& objectClass, QWidget* owner,
                                           std::unique_ptr<DBObjectEditor>& holder) const
{
    // Goes through the virtual GetEditorClass, so a derived manager can redirect both editing and
    // creation by overriding it.
    const auto found = FEditors.find(GetEditorClass(objectClass).Name);
    if (found == FEditors.end() || !found->second)
        return nullptr;
    DBObjectEditor* editor = found->second(owner);
    // With an owner, Qt's parent frees the editor, and putting it in the holder as well would
    // delete it twice.
    if (!owner)
        holder.reset(editor);
    return editor;
}

DBObjectFrame* TDBFormManager::MakeFrame(const std::string& frameClass, QWidget* parent) const
{
    const auto found = FFrames.find(frameClass);
    // An empty factory, or one that returns null, also falls through to the base frame, so callers
    // get a frame in every case.
    if (found != FFrames.end() && found->second)
        if (DBObjectFrame* frame = found->second(parent))
            return frame;
    return new DBObjectFrame(parent);
}
