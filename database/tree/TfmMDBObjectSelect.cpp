/*
 * Fills a tree widget from an object tree and maps between its nodes and the objects they carry.
 * Showing the dialog runs BuildTree, which empties the tree, adds a node for each group, lets
 * AddChildren recurse below it and then has SelectKept restore the object last given to
 * SetSelected. A choice made by the user is read through GetSelected and does not change that kept
 * object, so the next build goes back to the kept one.
 */
#include "database/tree/TfmMDBObjectSelect.h"

#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDatabase.h"
#include "foundation/ui/TdmImages.h"

#include "ui_TfmMDBObjectSelect.h"

#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int OBJECT_ROLE = Qt::UserRole;

TMObject* NodeObject(const QTreeWidgetItem* node)
{
    // The pointer travels in the node's data as an integer of pointer size; a node without that
    // data yields 0 and so null.
    return node ? reinterpret_cast<TMObject*>(node->data(0, OBJECT_ROLE).value<quintptr>()) : nullptr;
}

} // namespace

TfmMDBObjectSelect::TfmMDBObjectSelect(QWidget* parent, TMObjectList* root)
    : TfmOkCancelDialog(parent), ui(std::make_unique<Ui::TfmMDBObjectSelect>()), FRoot(root)
{
    setObjectName("fmMDBObjectSelect");
    setWindowTitle(QString::fromUtf8("Выбор набора данных"));
    auto* page = new QWidget(ClientArea());
    ui->setupUi(page);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    ui->tvExplorer->setIconSize(QSize(dmImages().ilTreeObjects.Width(), dmImages().ilTreeObjects.Height()));
    // Set when the form is made: closed databases and datasets still show
    // their lists.
    FShowAll = true;
}

TfmMDBObjectSelect::~TfmMDBObjectSelect() = default;

QTreeWidget* TfmMDBObjectSelect::tvExplorer() const
{
    return ui->tvExplorer;
}

void TfmMDBObjectSelect::showEvent(QShowEvent* event)
{
    BuildTree();
    TfmOkCancelDialog::showEvent(event);
}

void TfmMDBObjectSelect::BeginUpdate()
{
    // Calls nest: only the outermost BeginUpdate stops repainting, and only the matching last
    // EndUpdate resumes it.
    if (FUpdateCount++ == 0)
        ui->tvExplorer->setUpdatesEnabled(false);
}

void TfmMDBObjectSelect::EndUpdate()
{
    if (--FUpdateCount == 0)
        ui->tvExplorer->setUpdatesEnabled(true);
}

void TfmMDBObjectSelect::BuildTree()
{
    TMObjectList* root = FRoot ? FRoot : DatabaseGroups();
    BeginUpdate();
    // Its destructor calls EndUpdate on every way out, including the early return without a root;
    // otherwise the tree would stay frozen.
    struct UpdateEnd {
        TfmMDBObjectSelect* Form;
        ~UpdateEnd() { Form->EndUpdate(); }
    } updateEnd{this};
    ui->tvExplorer->clear();
    if (!root)
        return;
    for (int i = 0; i < root->GetCount(); ++i) {
        TMObject* group = root->GetItem(i);
        QTreeWidgetItem* node = AddNode(nullptr, group);
        AddChildren(node, group);
        node->setExpanded(true);
    }
    SelectKept();
}

QTreeWidgetItem* TfmMDBObjectSelect::AddNode(QTreeWidgetItem* parent, TMObject* object)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->tvExplorer);
    node->setText(0, QString::fromStdString(object->GetDisplayText(0)));
    node->setIcon(0, QIcon(dmImages().ilTreeObjects.Image(object->GetImageIndex())));
    node->setData(0, OBJECT_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return node;
}

void TfmMDBObjectSelect::AddChildren(QTreeWidgetItem* node, TMObject* object)
{
    // takeChildren hands the old nodes to the caller, so they are deleted here; a repeated call
    // then replaces the children instead of adding to them.
    qDeleteAll(node->takeChildren());
    std::vector<TMObject*> children;
    // A list gives its items whatever its active state; another object gives its sub-items when it
    // is active or FShowAll is set.
    if (auto* list = dynamic_cast<TMObjectList*>(object)) {
        for (int i = 0; i < list->GetCount(); ++i)
            children.push_back(list->GetItem(i));
    } else if (object->GetActive() || FShowAll) {
        if (const TMSubItemList* subItems = object->SubItems())
            for (int i = 0; i < subItems->Count(); ++i)
                children.push_back(subItems->GetItem(i));
    }
    for (TMObject* child : children) {
        if (!child || !child->GetVisible())
            continue;
        QTreeWidgetItem* childNode = AddNode(node, child);
        AddChildren(childNode, child);
    }
    // Tests the nodes made, not the sub-items: a database whose children are all invisible is not
    // expanded.
    if (dynamic_cast<TMDatabase*>(object) && node->childCount() > 0)
        node->setExpanded(true);
}

QTreeWidgetItem* TfmMDBObjectSelect::FindNode(const TMObject* object) const
{
    for (QTreeWidgetItemIterator it(ui->tvExplorer); *it; ++it)
        if (NodeObject(*it) == object)
            return *it;
    return nullptr;
}

TMObject* TfmMDBObjectSelect::GetSelected() const
{
    const QList<QTreeWidgetItem*> selected = ui->tvExplorer->selectedItems();
    return selected.isEmpty() ? nullptr : NodeObject(selected.front());
}

void TfmMDBObjectSelect::SetSelected(TMObject* object)
{
    // Stored before the early return, so the next build restores this object even when the
    // selection needs no change now.
    FSelectObject = object;
    if (object && GetSelected() == object)
        return;
    SelectKept();
}

void TfmMDBObjectSelect::SelectKept()
{
    QTreeWidget& tree = *ui->tvExplorer;
    if (!FSelectObject) {
        tree.clearSelection();
        tree.setCurrentItem(nullptr);
        return;
    }
    // An object without a node leaves the current selection alone but stays kept for a later
    // build.
    if (QTreeWidgetItem* node = FindNode(FSelectObject)) {
        tree.setCurrentItem(node);
        node->setSelected(true);
        tree.scrollToItem(node);
    }
}
