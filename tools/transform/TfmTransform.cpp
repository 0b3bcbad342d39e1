/*
 * Shows the program's single transformation job in widgets and writes edits back to it through
 * signal handlers. Refilling runs from ShowJob through FillTree to ShowEntry, and each of these
 * clears Live meanwhile so that its own writes to widgets are not taken for user input. Tree nodes
 * hold plain addresses of the job's entries, so code that replaces, adds or deletes entries must
 * refill the tree before anything reads a node again. The OK path stores the matrix page, offers
 * to save the job, runs it and closes the dialog only when the run is done.
 */
#include "tools/transform/TfmTransform.h"

#include "foundation/ui/TdmImages.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/layers/TransformProgress.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/transform/TTransform.h"
#include "tools/transform/TransParamPages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both conversions treat std::string as UTF-8, so a text passes from the job to a widget and back
// unchanged.
QString U(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

// Trimming through QString lets callers treat a name made only of blanks like an empty one.
std::string Trimmed(const std::string& s)
{
    return S(U(s).trimmed());
}

void SetupTrnDialog(QFileDialog& dialog, bool save)
{
    SetUpTransformFileDialog(dialog, save, save ? "Сохранить описание трансформации" : "Загрузить описание трансформации",
                             "Описание трансформации (*.trn)", "trn");
}

// A stored name (it may use "\") as this system's name for a file dialog.
QString LocalName(const std::string& stored)
{
    return U(ExactStoredPath(stored, ""));
}

} // namespace

// An error is shown and turned into false, and nothing that `work` did before it is undone here.
// Only std::exception and its descendants are caught; anything else passes through to the caller.
template <typename Work> bool TfmTransform::Guarded(Work work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    return false;
}

// Only builds and connects the widgets: Live is still false, and no job data is read until
// showEvent. The widgets are owned by the dialog through Qt's parent link, so the destructor has
// nothing to free.
TfmTransform::TfmTransform(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmTransform");
    setWindowTitle("Трансформация данных");
    resize(758, 579);

    auto* layout = new QVBoxLayout(this);

    // The top bar.
    auto* bar = new QHBoxLayout;
    sbNewTrans = TransformBarButton(this, "sbNewTrans", "Сбросить", "сбросить всё");
    sbLoadTrans = TransformBarButton(this, "sbLoadTrans", "Загрузить", "загрузить описание...");
    sbSaveTrans = TransformBarButton(this, "sbSaveTrans", "Сохранить", "сохранить описание...");
    pcTransType = new TTransParamPages(this);
    pcTransType->setObjectName("pcTransType");
    // The pages' own file dialogs also go through ExecFileDialog. ShowFileDialog is looked up at
    // each call, so a replacement set after construction works for them too.
    pcTransType->ShowFileDialog = [this](QFileDialog& dialog) { return ExecFileDialog(dialog); };
    // Two of these buttons belong to the parameter pages but are placed in this dialog's bar; a
    // null one is passed over.
    for (QWidget* w : {static_cast<QWidget*>(sbNewTrans), static_cast<QWidget*>(sbLoadTrans),
                       static_cast<QWidget*>(sbSaveTrans), static_cast<QWidget*>(pcTransType->sbTransParamOpen),
                       static_cast<QWidget*>(pcTransType->sbTransParamSave)})
        if (w) {
            bar->addWidget(w);
            w->show();
        }
    bar->addStretch();
    layout->addLayout(bar);

    // The job's name and folder, the new file of the selected entry.
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel("Название:", this));
    edNameTrans = new QLineEdit(this);
    edNameTrans->setObjectName("edNameTrans");
    fields->addWidget(edNameTrans);
    fields->addWidget(new QLabel("Путь к новым слоям:", this));
    deNewPath = new QLineEdit(this);
    deNewPath->setObjectName("deNewPath");
    fields->addWidget(deNewPath);
    deNewPathButton = TransformBarButton(this, "deNewPathButton", "...", "");
    fields->addWidget(deNewPathButton);
    layout->addLayout(fields);

    auto* fileRow = new QHBoxLayout;
    lbNewFile = new QLabel(this);
    lbNewFile->setObjectName("lbNewFile");
    lbNewFile->setToolTip("имя нового файла");
    lbNewFile->setStyleSheet("QLabel { font-weight: bold; color: white; background: grey; }");
    // QLabel has no clicked signal, so eventFilter turns a mouse release on it into the same
    // command as sbSetNewFile.
    lbNewFile->installEventFilter(this);
    fileRow->addWidget(lbNewFile, 1);
    sbSetNewFile = TransformBarButton(this, "sbSetNewFile", "...", "имя нового файла");
    fileRow->addWidget(sbSetNewFile);
    cbxCenterObj = new QCheckBox("по центру объектов", this);
    cbxCenterObj->setObjectName("cbxCenterObj");
    // An explicit hide lasts when the dialog itself is shown, so the box stays out of sight while
    // ShowEntry still keeps its state in step.
    cbxCenterObj->setVisible(false);
    fileRow->addWidget(cbxCenterObj);
    layout->addLayout(fileRow);

    // The tree with its side panel.
    auto* middle = new QHBoxLayout;
    tvLayers = new QTreeWidget(this);
    tvLayers->setObjectName("tvLayers");
    tvLayers->setHeaderHidden(true);
    middle->addWidget(tvLayers, 1);
    auto* side = new QVBoxLayout;
    btAddLayer = TransformBarButton(this, "btAddLayer", "+", "добавить слой...");
    sbDelLayer = TransformBarButton(this, "sbDelLayer", "-", "удалить слой...");
    side->addWidget(btAddLayer);
    side->addWidget(sbDelLayer);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    layout->addWidget(pcTransType);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    btCancel = new QPushButton("Отмена", this);
    btCancel->setObjectName("btCancel");
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    // textChanged also fires on setText, not just on typing. Without the Live test, merely showing
    // a job would mark it as modified.
    connect(edNameTrans, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Live)
            return;
        TransformJob().JobName = S(text);
        TransformJob().SetModified();
    });
    // ChooseNewPath relies on this handler to store the folder it picks. Only TargetPath changes
    // here; the TargetFile names of existing entries are left alone.
    connect(deNewPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Live)
            return;
        TransformJob().TargetPath = S(text);
        TransformJob().SetModified();
    });
    connect(deNewPathButton, &QToolButton::clicked, this, [this] { ChooseNewPath(); });
    connect(sbNewTrans, &QToolButton::clicked, this, [this] { sbNewTransClick(); });
    connect(sbLoadTrans, &QToolButton::clicked, this, [this] { sbLoadTransClick(); });
    connect(sbSaveTrans, &QToolButton::clicked, this, [this] { sbSaveTransClick(); });
    connect(btAddLayer, &QToolButton::clicked, this, [this] { btAddLayerClick(); });
    connect(sbDelLayer, &QToolButton::clicked, this, [this] { sbDelLayerClick(); });
    connect(sbSetNewFile, &QToolButton::clicked, this, [this] { sbSetNewFileClick(); });
    // A null node, when nothing is current, gives a null CurrentEntry, and ShowEntry then blanks
    // and disables the entry's fields.
    connect(tvLayers, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        CurrentEntry = EntryOfNode(node);
        ShowEntry();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so ShowEntry cannot set this off.
    connect(cbxCenterObj, &QCheckBox::clicked, this, [this](bool checked) {
        if (!Live || !CurrentEntry)
            return;
        CurrentEntry->CentreObjects = checked ? 1 : 0;
        CurrentEntry->SetModified();
    });
    pcTransType->ParamsLoaded = [this] { ShowJob(); };
    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TfmTransform::~TfmTransform() = default;

// The job outlives the dialog and may have changed since the last show, so it is read again each
// time. Live is set only after the fill; the other order would let the first fill be stored as
// edits.
void TfmTransform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowJob();
    Live = true;
    pcTransType->SetLive(true);
}

bool TfmTransform::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed by returning true. A disabled label, which means no entry is
    // selected, leaves the event to the base class.
    if (watched == lbNewFile && event->type() == QEvent::MouseButtonRelease && lbNewFile->isEnabled()) {
        sbSetNewFileClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmTransform::RefusedWhileRunning()
{
    // The run lets events run; the job and its entries must stay as they
    // are until it ends.
    if (!TransformRunning())
        return false;
    ShowError(MSG_TRANSFORM_RUNNING);
    return true;
}

// Callers take selectedFiles().front() after true. The real dialog is checked for a selection
// here, but a ShowFileDialog replacement is not, so it must leave a file selected whenever it
// returns true.
bool TfmTransform::ExecFileDialog(QFileDialog& dialog)
{
    if (ShowFileDialog)
        return ShowFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

int TfmTransform::ExecDialog(QDialog& dialog)
{
    if (ShowDialog)
        return ShowDialog(dialog);
    return dialog.exec();
}

void TfmTransform::ShowJob()
{
    // The old value is put back rather than true, because these calls nest: on the first show Live
    // is false on entry and must still be false after FillTree and ShowEntry return.
    const bool live = Live;
    Live = false;
    pcTransType->SetLive(false);
    TTransform& job = TransformJob();
    // The entries of a loaded job find their layers in the open map.
    if (Map)
        job.BindSources(*Map);
    edNameTrans->setText(U(job.JobName));
    deNewPath->setText(U(job.TargetPath));
    // Bind is repeated at every refill because a reset puts another job, with other parameter
    // objects, in place of the one bound before. It must come before ShowParams.
    pcTransType->Bind(job.Params, job.MatrixParams, job.Kind);
    pcTransType->ShowParams();
    FillTree();
    Live = live;
    pcTransType->SetLive(live);
}

// Fills the node and recurses into the children, so the tree has the nesting and order of the
// entries. The node keeps the entry's address as an integer and does not own it; the address is
// good only while the entry lives.
void TfmTransform::AddNodes(QTreeWidgetItem* node, TTransLayer& entry)
{
    node->setText(0, U(entry.Caption));
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&entry)));
    node->setIcon(0, QIcon(dmImages().ilMapItem.Image(ItemTypeImageIndex(entry.ItemType))));
    for (int i = 0; i < entry.EntryCount(); ++i)
        if (TTransLayer* child = entry.Entry(i))
            AddNodes(new QTreeWidgetItem(node), *child);
}

void TfmTransform::FillTree()
{
    const bool live = Live;
    Live = false;
    {
        // clear and setCurrentItem would otherwise emit currentItemChanged in the middle of the
        // rebuild, when old nodes may hold addresses of entries already freed.
        QSignalBlocker block(tvLayers);
        tvLayers->clear();
        TTransform& job = TransformJob();
        for (int i = 0; i < job.EntryCount(); ++i)
            if (TTransLayer* entry = job.Entry(i))
                AddNodes(new QTreeWidgetItem(tvLayers), *entry);
        tvLayers->expandAll();
        // The selection always goes to the first top-level entry; the one selected before the
        // refill is not restored.
        if (tvLayers->topLevelItemCount() > 0)
            tvLayers->setCurrentItem(tvLayers->topLevelItem(0));
    }
    // Does by hand what the blocked currentItemChanged handler would have done. An empty tree has
    // no current item and so gives null.
    CurrentEntry = EntryOfNode(tvLayers->currentItem());
    ShowEntry();
    Live = live;
}

void TfmTransform::ShowEntry()
{
    const bool live = Live;
    Live = false;
    const bool on = CurrentEntry != nullptr;
    lbNewFile->setText(on ? U(CurrentEntry->TargetFile) : QString());
    // Only the value 1 counts as checked; a stored byte of 2, for example, shows as unchecked.
    cbxCenterObj->setChecked(on && CurrentEntry->CentreObjects == 1);
    lbNewFile->setEnabled(on);
    cbxCenterObj->setEnabled(on);
    sbSetNewFile->setEnabled(on);
    Live = live;
}

void TfmTransform::StoreMatrixPage()
{
    pcTransType->StoreMatrixPage();
}

// Compares addresses only and never reads through `entry`, walking the whole tree until one
// matches.
QTreeWidgetItem* TfmTransform::NodeOf(const TTransLayer* entry) const
{
    for (QTreeWidgetItemIterator it(tvLayers); *it; ++it)
        if (EntryOfNode(*it) == entry)
            return *it;
    return nullptr;
}

// A node without stored data yields 0 and therefore null, the same as no node.
TTransLayer* TfmTransform::EntryOfNode(const QTreeWidgetItem* node)
{
    return node ? reinterpret_cast<TTransLayer*>(node->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TfmTransform::sbNewTransClick()
{
    if (RefusedWhileRunning())
        return;
    if (TransformJob().GetModified() &&
        AskQuestion("Сбросить существующие настройки?", DialogButtons::OkCancel, MessageKind::Warning) !=
            DialogResult::Ok)
        return;
    // Cleared before the reset, since the entry it points to goes away with the old job. ShowJob
    // then sets it from the new tree.
    CurrentEntry = nullptr;
    ResetTransformJob();
    ShowJob();
}

void TfmTransform::sbLoadTransClick()
{
    if (RefusedWhileRunning())
        return;
    QFileDialog dialog(this);
    SetupTrnDialog(dialog, false);
    if (!ExecFileDialog(dialog))
        return;
    const std::string name = S(dialog.selectedFiles().front());
    // A file that fails to load leaves the job as it was.
    Guarded([&] { TransformJob().LoadFromFile(name); });
    // After a successful load the nodes still hold addresses of the replaced entries, so the
    // refill is required; after a failed one it just shows the unchanged job again.
    ShowJob();
}

bool TfmTransform::sbSaveTransClick()
{
    TTransform& job = TransformJob();
    QFileDialog dialog(this);
    SetupTrnDialog(dialog, true);
    // Proposes the file the job already has, or else its name: a new job offers "трансформация".
    const std::string start = Trimmed(job.FileName()).empty() ? job.JobName : job.FileName();
    dialog.selectFile(U(start));
    if (!ExecFileDialog(dialog))
        return false;
    const std::string name = S(dialog.selectedFiles().front());
    // Must come before SaveToFile so that the file gets the matrix page's present values. Standing
    // after the file dialog, it is not reached when the user cancels.
    StoreMatrixPage();
    Guarded([&] { job.SaveToFile(name); });
    return true;
}

void TfmTransform::btAddLayerClick()
{
    if (RefusedWhileRunning())
        return;
    if (!Map) {
        ShowError("Ни одной карты не открыто!!!");
        return;
    }
    TLayerSetup chooser(this);
    // CanFill is off while the map, filter and mode are set, and on again just before the one
    // explicit FillTree.
    chooser.CanFill = false;
    chooser.SetMap(Map);
    chooser.SetTypeFilter(AllItemTypes);
    chooser.LayersOnly = false;
    chooser.SetMode(1);
    chooser.CanFill = true;
    chooser.FillTree();
    if (ExecDialog(chooser) != QDialog::Accepted)
        return;
    // The choice is taken from the map's current item, not from the chooser object.
    TMapObj* current = Map->CurrentItem();
    TTransform& job = TransformJob();
    int added = 0;
    Guarded([&] {
        // The map itself means all its top-level elements. For an item, AddLayer returns null when
        // it is closed to the user, so `added` stays 0 and neither tree nor modified flag changes.
        // A null or other element fails the cast and adds nothing.
        if (current == Map)
            added = job.AddMapRoot(*Map);
        else if (auto* item = dynamic_cast<TMapItem*>(current); item && job.AddLayer(*item))
            added = 1;
    });
    if (added > 0) {
        FillTree();
        job.SetModified();
    }
}

void TfmTransform::sbDelLayerClick()
{
    if (RefusedWhileRunning())
        return;
    if (!CurrentEntry)
        return;
    if (!ConfirmOkCancel("Удалить " + CurrentEntry->Caption + "?"))
        return;
    // Frees the entry, its children and its target, so CurrentEntry is dropped at once and the
    // tree is refilled before any node is read.
    TransformJob().DeleteEntry(*CurrentEntry);
    CurrentEntry = nullptr;
    FillTree();
}

void TfmTransform::sbSetNewFileClick()
{
    if (RefusedWhileRunning())
        return;
    // A group has no new file of its own; only its children do.
    if (!CurrentEntry || IsGroupItemType(CurrentEntry->ItemType))
        return;
    TTransform& job = TransformJob();
    TTransLayer& entry = *CurrentEntry;
    // Target is not part of the stored form, so an entry read from a file may have none yet.
    // PrepareTarget also fills a blank TargetFile from the job's folder.
    if (!entry.Target)
        entry.PrepareTarget(job.TargetPath);
    QFileDialog dialog(this);
    dialog.setWindowTitle("Имя нового файла");
    dialog.setNameFilters({"Файлы слоев карты (*.q&z)", "Все файлы (*.*)"});
    dialog.setDefaultSuffix("q&z");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    const std::string current = entry.Target ? Trimmed(entry.Target->GetFileName()) : std::string();
    if (!current.empty())
        dialog.selectFile(LocalName(current));
    else
        dialog.setDirectory(LocalName(job.TargetPath));
    if (!ExecFileDialog(dialog))
        return;
    const std::string name = S(dialog.selectedFiles().front());
    // The name is kept both in Target and in TargetFile, so the two must change together.
    if (entry.Target) {
        entry.Target->Close();
        entry.Target->SetFileName(name);
    }
    entry.TargetFile = name;
    entry.SetModified();
    lbNewFile->setText(U(name));
}

bool TfmTransform::ApplyJob()
{
    StoreMatrixPage();
    TTransform& job = TransformJob();
    // Saving is optional: declining, cancelling the file dialog or a failed save does not prevent
    // the run. A job that already has a file is saved there without asking for a name.
    if (job.GetModified() && ConfirmOkCancel("Сохранить описание трансформации?")) {
        if (!Trimmed(job.FileName()).empty())
            Guarded([&] { job.Save(); });
        else
            sbSaveTransClick();
    }
    // The hourglass goes back however the run ends.
    WaitCursor hourglass;
    // Starts as Stopped, so only a Run that returns Done can make the result true. An error leaves
    // through Guarded with false.
    TTransform::RunOutcome outcome = TTransform::RunOutcome::Stopped;
    if (!Guarded([&] { outcome = job.Run(); }))
        return false;
    return outcome == TTransform::RunOutcome::Done;
}

void TfmTransform::btOkClick()
{
    if (RefusedWhileRunning())
        return;
    if (ApplyJob())
        accept();
}

void TfmTransform::ChooseNewPath()
{
    QFileDialog dialog(this);
    dialog.setWindowTitle("Путь к новым слоям:");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!deNewPath->text().isEmpty())
        dialog.setDirectory(LocalName(S(deNewPath->text())));
    // Setting the text is enough: the textChanged handler of deNewPath stores the folder and marks
    // the job as modified.
    if (ExecFileDialog(dialog))
        deNewPath->setText(dialog.selectedFiles().front());
}
