// Import and export commands of the layer manager: exchange files, linked
// table export, coordinate files, DXF, removal of all objects, the sign
// imports of sign layers and the entry to the import of a group of files.
// Every command that writes a layer's store goes through the bulk rewrite,
// so a stop or an error leaves the layer's files as they were.

#include "tools/layermanager/TManLayers.h"
#include "tools/maintenance/TfmGroupImport.h"
#include "tools/styleeditor/TSelSymbol.h"

#include "foundation/drawing/Palette.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/survey/TGeoObj.h"
#include "foundation/survey/TGeoPoint.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>

namespace {

inline constexpr const char* MSG_NOT_ALLOWED = "Операция не допустима!";
inline constexpr const char* IMP_FILTER = "Файлы импорта (*.imp);;Все файлы (*.*)";

QString Cut(const std::string& text, int length)
{
    return QString::fromStdString(text).left(length);
}

// One of the window's file dialogs; `filter` in the dialog's own form.
void SetUpFileDialog(QFileDialog& dialog, const char* name, const QString& title, QFileDialog::FileMode mode,
                     const char* suffix, const char* filter)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(mode == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    if (*suffix)
        dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(QString::fromUtf8(filter));
}

// The exchange-file dialogs: the open one wants an existing file, the save
// one asks before overwriting.
void SetUpImpDialog(QFileDialog& dialog, bool save, const QString& title, const std::string& folder)
{
    SetUpFileDialog(dialog, save ? "odExpImp" : "odImp", title, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile,
                    "imp", IMP_FILTER);
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
}

std::vector<std::string> ChosenFiles(const QFileDialog& dialog)
{
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    return files;
}

std::string ChosenFile(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

// Runs an export, showing its error instead of passing it on.
template <typename Action> void Reported(Action action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

} // namespace

void TManLayers::RewriteOrRun(TMapItem& item, const std::string& caption, const std::function<void(TMapItem&)>& work)
{
    if (auto* layer = dynamic_cast<TMapLayer*>(&item)) {
        RewriteStore(*layer, caption, [&work](TMapLayer& target) { work(target); });
        return;
    }
    // A layer without a store of its own writes nothing a rewrite could
    // guard; the layer's own operation reports its errors.
    work(item);
}

void TManLayers::miLoadIMPClick()
{
    TMapItem* item = DataCommandTarget();
    if (!item || !CheckRight(LayerCommand::EditObjects))
        return;
    QFileDialog dialog(this);
    SetUpImpDialog(dialog, false, Cut("Добавление данных в слой " + item->Name(), 85), ManagerSettings().LastImportFolder);
    if (!ExecFileDialog(dialog))
        return;
    const std::string file = ChosenFile(dialog);
    ManagerSettings().LastImportFolder = FolderPart(file);
    WaitCursor wait;
    RewriteOrRun(*item, "Импорт данных", [&file](TMapItem& target) {
        target.ImportFile(file);
        // An import that does not poll the rewrite itself ends quietly on
        // "Прервать", keeping what it has read; here a stop leaves the
        // layer as it was.
        PollRewriteStop();
    });
    ShowFileFacts();
}

void TManLayers::miSaveImpClick()
{
    TMapItem* item = DataCommandTarget();
    if (!item)
        return;
    QFileDialog dialog(this);
    SetUpImpDialog(dialog, true, Cut("Экспорт данных из слоя " + item->Name(), 83),
                   ManagerSettings().LastExportFolder);
    if (!ExecFileDialog(dialog))
        return;
    const std::string file = ChosenFile(dialog);
    ManagerSettings().LastExportFolder = FolderPart(file);
    WaitCursor wait;
    Reported([&] { item->ExportFile(file); });
}

void TManLayers::miExportTablesClick()
{
    auto* layer = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapLayer*>(FCurrentElement);
    if (!layer)
        return;
    if (!layer->Links().IsDataSetLink()) {
        ShowWarning("Данная операция только для слоёв с новым форматом БД!");
        return;
    }
    QFileDialog dialog(this);
    // The last export folder is neither used nor changed here.
    SetUpImpDialog(dialog, true, Cut("Экспорт данных из слоя " + layer->Name(), 83), {});
    if (!ExecFileDialog(dialog))
        return;
    const std::string file = ChosenFile(dialog);
    WaitCursor wait;
    Reported([&] { layer->ExportLinkedObjects(file); });
}

void TManLayers::miAktImpClick()
{
    auto* item = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item || item->ItemType() != IT_CONTOUR) {
        ShowWarning("Для данного типа слоя операця недоступна!");
        return;
    }
    if (!CheckRight(LayerCommand::EditObjects))
        return;
    QFileDialog dialog(this);
    SetUpFileDialog(dialog, "odAktImp", QString::fromUtf8("Импорт файлов *.akt"), QFileDialog::ExistingFiles, "akt",
                    "файлы координат (*.akt);;Все файлы (*.*)");
    if (!ExecFileDialog(dialog))
        return;
    const std::vector<std::string> files = ChosenFiles(dialog);
    WaitCursor wait;
    std::vector<std::string> empty;
    RewriteOrRun(*item, "Импорт файлов координат", [&files, &empty](TMapItem& target) {
        empty.clear();
        TGeoObj coordinates;
        TEditObj contour;
        contour.SetKind(1);
        for (const std::string& file : files) {
            PollRewriteStop();
            coordinates.LoadFromTextFile(file);
            contour.ClearPoints();
            // The reader gives a file without a readable coordinate line as
            // the single point (0, 0); stored, it would be a contour at the
            // origin.
            const int count = coordinates.Count();
            if (count == 0 || (count == 1 && !coordinates.Point(0).FromFile1)) {
                empty.push_back(file);
                continue;
            }
            for (int i = 0; i < count; ++i)
                contour.AddPoint(coordinates.GetX(i), coordinates.GetY(i));
            target.AddObject(contour);
        }
    });
    for (const std::string& file : empty)
        ShowWarning("В файле " + FileNamePart(file) + " нет координат");
    ShowFileFacts();
}

void TManLayers::miSaveDXFClick()
{
    TMapObj* element = FCurrentElement ? FCurrentElement : FMap;
    if (!element)
        return;
    QFileDialog dialog(this);
    SetUpFileDialog(dialog, "sdExpDXF", QString::fromUtf8("Экспорт в DXF"), QFileDialog::AnyFile, "dxf",
                    "Обменный формат AutoCAD (*.dxf);;Все файлы (*.*)");
    if (!ExecFileDialog(dialog))
        return;
    const std::string file = ChosenFile(dialog);
    WaitCursor wait;
    Reported([&] { ExportDxfWithProgress(*element, file); });
}

void TManLayers::ExportDxfWithProgress(TMapObj& element, const std::string& fileName)
{
    // The map or a group shows its children one by one in the progress
    // window, which can stop the export; the file is written to a
    // temporary one that takes the old one's place only when complete.
    ProgressSink* progress = Progress();
    struct EndProgress {
        ProgressSink* Sink;
        ~EndProgress()
        {
            if (Sink)
                Sink->End();
        }
    } ending{progress};
    if (progress) {
        progress->Begin("Экспорт в DXF", 1);
        progress->SetAbortVisible(true);
        progress->SetPosition(0);
    }
    const bool done = element.ExportDXF(fileName, FViewFrame, FViewScale, [progress](TMapItem& child, int index, int count) {
        if (!progress)
            return true;
        progress->SetRange(0, count);
        progress->SetText(child.Name());
        progress->SetPosition(index);
        ProcessMessages();
        return !progress->AbortRequested();
    });
    if (!done) {
        if (progress)
            progress->End();
        ending.Sink = nullptr;
        ShowMessage("Экспорт прерван, файл не изменён");
    }
}

void TManLayers::miAllDelClick()
{
    TMapItem* item = DataCommandTarget();
    if (!item || !CheckRight(LayerCommand::EditObjects))
        return;
    if (AskQuestion("Удалить данные из слоя " + item->Name() + "?", DialogButtons::OkCancel, MessageKind::Warning) !=
        DialogResult::Ok)
        return;
    WaitCursor wait;
    RewriteOrRun(*item, "Удаление объектов", [](TMapItem& target) { target.ClearObjects(false); });
    ShowFileFacts();
}

void TManLayers::ImportSigns(bool catalogue)
{
    auto* signs = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TSymLayer*>(FCurrentElement);
    if (!signs || signs->ItemType() != IT_SIGN) {
        ShowWarning(MSG_NOT_ALLOWED);
        return;
    }
    if (!CheckRight(LayerCommand::EditObjects))
        return;
    QFileDialog dialog(this);
    if (catalogue) {
        SetUpFileDialog(dialog, "odFiles", Cut("Добавление знаков в слой " + signs->Name(), 85),
                        QFileDialog::ExistingFile, "", "Все файлы (*.*)");
    } else {
        SetUpImpDialog(dialog, false, Cut(" Добавление старых знаков в слой " + signs->Name(), 92), {});
    }
    if (!ExecFileDialog(dialog))
        return;
    const std::string file = ChosenFile(dialog);
    TSelSymbol picker(this);
    picker.setWindowTitle(QString::fromUtf8("Список знаков"));
    picker.SetPalette(ProgramPalette());
    if (TStyleFile* styles = FMap ? FMap->GetStyleFile() : nullptr)
        picker.FillFromGroup(styles->Root());
    else
        picker.ClearSymbols();
    picker.SetPreviewScale(1000);
    if (ExecModal(picker) != QDialog::Accepted)
        return;
    const std::optional<int32_t> sign = picker.Choice();
    if (!sign)
        return;
    QApplication::processEvents();
    WaitCursor wait;
    RewriteOrRun(*signs, catalogue ? "Импорт каталога" : "Импорт старых знаков",
                 [&file, &sign, catalogue](TMapItem& target) {
                     auto& layer = dynamic_cast<TSymLayer&>(target);
                     if (catalogue)
                         layer.ImportCatalog(file, *sign);
                     else
                         layer.ImportOldSymbols(file, *sign);
                 });
    ShowFileFacts();
}

void TManLayers::miImpOldSymbolClick()
{
    ImportSigns(false);
}

void TManLayers::N1Click()
{
    ImportSigns(true);
}

void TManLayers::acPacketImportExecute()
{
    auto* item = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapGroup*>(FCurrentElement);
    if (!item) {
        ShowWarning("Импорт группы файлов возможен только в группу слоёв!\nВыберите группу слоёв перед началом операции.");
        return;
    }
    QFileDialog dialog(this);
    SetUpImpDialog(dialog, false, QString::fromUtf8("Импорт группы файлов"), ManagerSettings().LastImportFolder);
    // Several files for this showing only.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!ExecFileDialog(dialog))
        return;
    const std::vector<std::string> files = ChosenFiles(dialog);
    {
        TfmGroupImport import(this);
        import.SetFiles(files);
        import.SetGroup(item);
        import.UserLevel = FServices.UserLevel;
        ExecModal(import);
        for (TMapLayer* layer : import.RewrittenLayers())
            NoteRewritten(*layer);
    }
    FillTree();
}
