/*
 * Gathers the files, the target group and the options and hands them to ImportFileGroup, whose
 * callback moves the list selection and the progress bar. The list box itself holds the file
 * names: SetFiles writes them there and Files reads them back. Each click on an option goes at
 * once into the remembered options, and ImportFiles takes them from there, adding only the folder
 * from its edit field. Layers replaced by several runs gather in FRewritten.
 */
#include "tools/maintenance/TfmGroupImport.h"

#include "ui_TfmGroupImport.h"

#include "mapmodel/map/TMapGroup.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"

#include <algorithm>

namespace {

QString U(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TfmGroupImport::TfmGroupImport(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmGroupImport>())
{
    ui->setupUi(this);
    setObjectName("fmGroupImport");
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger the cancel
    // button.
    ui->brCancel->setAutoDefault(false);
    // A folder chosen in the dialog is kept as the stored names are.
    ui->dePathNewFiles->OnAfterDialog = [this] {
        ui->dePathNewFiles->SetFolder(U(ToStoredPath(ui->dePathNewFiles->Folder().toStdString())));
    };
    connect(ui->btRunLinks, &QPushButton::clicked, this, [this] { ImportFiles(); });
    connect(ui->brCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is used because setChecked does not emit it. With toggled, the first setChecked in
    // FormActivate would run StoreOptions and overwrite the remembered options with controls not
    // yet loaded.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             ui->cbxFindExistLayer, ui->cbxClearLayer, ui->rbFindByLayerName, ui->rbFindByFileName, ui->cbxCreateGroups})
        connect(button, &QAbstractButton::clicked, this, [this] { StoreOptions(); });
}

TfmGroupImport::~TfmGroupImport() = default;

GroupImportOptions& TfmGroupImport::RememberedOptions()
{
    static GroupImportOptions options;
    return options;
}

void TfmGroupImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FActivated)
        FormActivate();
}

void TfmGroupImport::SetFiles(const std::vector<std::string>& files)
{
    ui->lbxImpFiles->clear();
    for (const std::string& file : files)
        ui->lbxImpFiles->addItem(U(file));
    ui->lbCountFiles->setText(QString::number(ui->lbxImpFiles->count()));
}

std::vector<std::string> TfmGroupImport::Files() const
{
    std::vector<std::string> files;
    for (int i = 0; i < ui->lbxImpFiles->count(); ++i)
        files.push_back(ui->lbxImpFiles->item(i)->text().toStdString());
    return files;
}

void TfmGroupImport::SetGroup(TMapGroup* group)
{
    BaseGroup = group;
    // A null group is accepted and shown as not set; ImportFiles then reports it when the run is
    // started.
    ui->lbGroupName->setText(group ? U(group->GetFullName()) : QString::fromUtf8("< не задано >"));
}

void TfmGroupImport::FormActivate()
{
    FActivated = true;
    ui->lbCountFiles->setText(QString::number(ui->lbxImpFiles->count()));
    const GroupImportOptions& options = RememberedOptions();
    ui->cbxFindExistLayer->setChecked(options.FindExistLayer);
    ui->cbxClearLayer->setChecked(options.ClearLayer);
    (options.FindType == 1 ? ui->rbFindByFileName : ui->rbFindByLayerName)->setChecked(true);
    ui->cbxCreateGroups->setChecked(options.CreateGroups);
}

void TfmGroupImport::StoreOptions()
{
    GroupImportOptions& options = RememberedOptions();
    options.FindExistLayer = ui->cbxFindExistLayer->isChecked();
    options.ClearLayer = ui->cbxClearLayer->isChecked();
    // 1 means search by file name and 0 by layer name; FormActivate reads the value back the same
    // way.
    options.FindType = ui->rbFindByFileName->isChecked() ? 1 : 0;
    options.CreateGroups = ui->cbxCreateGroups->isChecked();
}

void TfmGroupImport::ImportFiles()
{
    const std::vector<std::string> files = Files();
    // A copy, so the folder set on the next line applies to this run and does not get into the
    // remembered options.
    GroupImportOptions options = RememberedOptions();
    options.NewFilesFolder = ui->dePathNewFiles->Folder().trimmed().toStdString();
    // The callback passes 0-based indexes, so three files show 0, 1 and 2 while they are worked
    // on, and 3 is reached only after a run without an error.
    ui->pbProcess->setRange(0, int(files.size()));
    ui->pbProcess->setValue(0);
    // Declared outside the try and filled by reference, so layers already replaced when an
    // exception arrives are still collected below.
    GroupImportResult result;
    bool failed = false;
    try {
        // Thrown inside the try so that a missing group is reported the same way as an error of
        // the import itself.
        if (!BaseGroup)
            throw Exception("Импорт группы файлов возможен только в группу слоёв!");
        ImportFileGroup(*BaseGroup, files, options, UserLevel, result, [this](int index, const std::string& file) {
            ui->lbxImpFiles->setCurrentRow(index);
            ui->pbProcess->setValue(index);
            ui->lbCurImpFile->setText(U(WithoutExtension(FileNamePart(file))));
            ProcessMessages();
        });
    } catch (const std::exception& e) {
        failed = true;
        ShowError(e.what());
    }
    // The dialog stays open for further runs, so a layer replaced again is skipped and the order
    // of first replacement is kept.
    for (TMapLayer* layer : result.Rewritten)
        if (std::find(FRewritten.begin(), FRewritten.end(), layer) == FRewritten.end())
            FRewritten.push_back(layer);
    // After an error the bar stays at the file where the run broke off.
    if (!failed)
        ui->pbProcess->setValue(int(files.size()));
}
