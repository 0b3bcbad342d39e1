/*
 * Rebuilds object stores in two ways that share the counters, the log and the stop: btRunClick
 * rebuilds Layer, and btFileOpenClick passes each chosen file to RunFile. SetRunning brackets each
 * rebuild and sets which buttons are enabled. The work runs on the interface thread, and clicks
 * are handled only when the callback after a block calls ProcessMessages; a confirmed stop sets
 * StopRequested, which that callback returns. Choosing files switches FileMode on until TestLayer
 * clears it. The three check boxes are loaded at each showing and stored on closing.
 */
#include "tools/maintenance/TfmMapTest.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tools/maintenance/StoreRebuild.h"

#include "ui_TfmMapTest.h"

#include <QCloseEvent>
#include <QFileDialog>

#include <algorithm>

namespace {

QString U(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

QString Number(int64_t value)
{
    return QString::number(value);
}

// The three choices kept for as long as the program runs.
struct RememberedChoices {
    bool ExcludeCallout = false;
    bool ClearCallout = false;
    bool ClearDBLink = false;
};

// One set for the whole program, so a new form starts with what the previous one stored.
RememberedChoices& Remembered()
{
    static RememberedChoices choices;
    return choices;
}

constexpr const char* LAYER_FILTER = "Файлы слоёв (*.q&z)";

} // namespace

TfmMapTest::TfmMapTest(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmMapTest>())
{
    ui->setupUi(this);
    setObjectName("fmMapTest");
    connect(ui->btRun, &QPushButton::clicked, this, [this] { btRunClick(); });
    connect(ui->btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(ui->btFileOpen, &QPushButton::clicked, this, [this] { btFileOpenClick(); });
    connect(ui->btClose, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->fneFileDoublesButton, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QString(), ui->fneFileDoubles->text());
        dialog.setNameFilter(LAYER_FILTER);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const bool chosen = ShowFileDialog ? ShowFileDialog(dialog) : dialog.exec() == QDialog::Accepted;
        // A replacement ShowFileDialog can report success with nothing selected, so the list is
        // tested before first() is used.
        if (chosen && !dialog.selectedFiles().isEmpty())
            ui->fneFileDoubles->setText(dialog.selectedFiles().first());
    });
}

TfmMapTest::~TfmMapTest() = default;

void TfmMapTest::TestLayer()
{
    if (Layer) {
        ui->lbLayerName->setText(U(Layer->Name()));
        ui->lbLayerFile->setText(U(Layer->FileName()));
        ui->lbObjectType->setText(U(Layer->GetKindName()));
    }
    // Cleared before the form is shown, since showEvent enables the run button only outside file
    // mode; an earlier use may have left it on.
    FileMode = false;
    if (ShowDialog)
        ShowDialog(*this);
    else
        exec();
}

void TfmMapTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const RememberedChoices& choices = Remembered();
    ui->cbxtestVynos->setChecked(choices.ExcludeCallout);
    ui->cbVynosClear->setChecked(choices.ClearCallout);
    ui->cbxDBClear->setChecked(choices.ClearDBLink);
    ui->btRun->setEnabled(Layer && !FileMode && !FRunning);
    ui->btStop->setEnabled(FRunning);
}

void TfmMapTest::closeEvent(QCloseEvent* event)
{
    // Stops the window's close button during a run; done() does the same for accept, reject and
    // Escape.
    if (FRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfmMapTest::done(int result)
{
    // Closing is allowed only while "Закрыть" is, that is, never in a run.
    if (FRunning || !ui->btClose->isEnabled())
        return;
    // Stored whatever the result, so the choices survive a cancelled form too.
    StoreChoices();
    QDialog::done(result);
}

void TfmMapTest::StoreChoices()
{
    RememberedChoices& choices = Remembered();
    choices.ExcludeCallout = ui->cbxtestVynos->isChecked();
    choices.ClearCallout = ui->cbVynosClear->isChecked();
    choices.ClearDBLink = ui->cbxDBClear->isChecked();
}

std::string TfmMapTest::PrepareDoubles()
{
    // A missing or unnamed file also unticks the box, so the user sees that duplicates will not be
    // searched for. The result is read from the box after that, and an empty string stands for no
    // search.
    const std::string file = S(ui->fneFileDoubles->text());
    if (file.empty() || !FileExists(file))
        ui->cbxFindDoubles->setChecked(false);
    return ui->cbxFindDoubles->isChecked() ? file : std::string();
}

void TfmMapTest::SetRunning(bool running)
{
    FRunning = running;
    ui->btClose->setEnabled(!running);
    ui->btRun->setEnabled(!running && !FileMode && Layer);
    ui->btStop->setEnabled(running);
    // The flag is cleared at the start of a run and left alone at its end, because btFileOpenClick
    // reads it after RunFile has returned to decide whether to go on with the next file.
    if (running)
        StopRequested = false;
}

StoreRebuildProgress TfmMapTest::MakeProgress()
{
    // The callbacks capture this and are used only while the rebuild call is on the stack, so the
    // form outlives them. The first two only set labels; the repainting waits for the event
    // processing after the block.
    StoreRebuildProgress progress;
    progress.BlockStarted = [this](const StoreRebuildCounters& c) {
        ui->lbBlockCount->setText(Number(c.Blocks));
        ui->lbCurrentBlock->setText(Number(c.CurrentBlock));
        ui->lbObjAmount->setText(Number(c.BlockObjects));
    };
    progress.RecordDone = [this](const StoreRebuildCounters& c) {
        ui->lbObjCount->setText(Number(c.Objects));
        ui->lbVynosError->setText(Number(c.Callouts));
        ui->lbDoubles->setText(Number(c.Doubles));
    };
    progress.StopAfterBlock = [this](const StoreRebuildCounters& c) {
        ui->lbError->setText(Number(c.Errors));
        // Processed before the flag is read, so a stop confirmed during this call already ends the
        // run at this block.
        ProcessMessages();
        return StopRequested;
    };
    progress.Log = [this](const std::string& line) { AddLog(line); };
    return progress;
}

void TfmMapTest::AddLog(const std::string& line)
{
    ui->lbxLog->addItem(U(line));
    // Making the last row current scrolls the list to the newest line.
    ui->lbxLog->setCurrentRow(ui->lbxLog->count() - 1);
}

void TfmMapTest::NoteRewritten(const std::vector<TMapLayer*>& layers)
{
    for (TMapLayer* layer : layers)
        if (std::find(FRewritten.begin(), FRewritten.end(), layer) == FRewritten.end())
            FRewritten.push_back(layer);
}

void TfmMapTest::btRunClick()
{
    // The button is disabled in these cases, but the method is public and can be called directly.
    if (!Layer || FileMode || FRunning)
        return;
    const std::string doubles = PrepareDoubles();
    if (UserLevel <= 0) {
        ShowError(MSG_REBUILD_NOT_ALLOWED);
        return;
    }
    if (Layer->ItemType() == IT_GEOPOINT || Layer->ItemType() == IT_NOTE) {
        ShowWarning(MSG_REBUILD_UNSUPPORTED);
        return;
    }
    // A layer of another class, or one LayerRebuildSupported turns down, ends the click without a
    // message; only the two types above get a warning.
    auto* layer = dynamic_cast<StoreOutlineLayer*>(Layer);
    if (!layer || !LayerRebuildSupported(*layer))
        return;
    StoreRebuildOptions options;
    options.ExcludeCallout = ui->cbxtestVynos->isChecked();
    options.ClearCallout = ui->cbVynosClear->isChecked();
    options.ClearDBLink = ui->cbxDBClear->isChecked();
    options.DoublesFile = doubles;
    SetRunning(true);
    try {
        const StoreRebuildResult result = RebuildLayer(*layer, options, MakeProgress(), UserLevel);
        // Layers are noted only when the outcome is Done; after any other outcome the list stays
        // as it was.
        if (result.Outcome == RebuildOutcome::Done)
            NoteRewritten(std::vector<TMapLayer*>(result.Layers.begin(), result.Layers.end()));
        ui->lbError->setText(Number(result.Counters.Errors));
    } catch (const std::exception& e) {
        // The form goes back to idle before the message appears, so its buttons are right while
        // the message is open. RunFile keeps the same order.
        SetRunning(false);
        ShowError(e.what());
        return;
    }
    SetRunning(false);
}

void TfmMapTest::btStopClick()
{
    // During a run this click is handled inside the ProcessMessages call of StopAfterBlock, so the
    // rebuild waits while the question is open and the answer counts for the block just finished.
    if (ConfirmOkCancel("Прервать операцию?"))
        StopRequested = true;
}

void TfmMapTest::btFileOpenClick()
{
    if (FRunning)
        return;
    // Set before the files are chosen, so the form stays in file mode even when the file dialog is
    // cancelled.
    FileMode = true;
    ui->lbLayerCaption->hide();
    ui->lbLayerName->setText(U("Обработка файлов"));
    ui->btRun->setEnabled(false);
    QFileDialog odLayer(this);
    odLayer.setObjectName("odLayer");
    odLayer.setNameFilter(LAYER_FILTER);
    odLayer.setFileMode(QFileDialog::ExistingFiles);
    if (Layer && !Layer->LocalFileName().empty())
        odLayer.setDirectory(U(FolderPart(Layer->LocalFileName())));
    const bool chosen = ShowFileDialog ? ShowFileDialog(odLayer) : odLayer.exec() == QDialog::Accepted;
    if (!chosen)
        return;
    // A file that fails with an exception does not end the loop: with three files and an error in
    // the second, the third is still rebuilt. Only StopRequested breaks it off.
    for (const QString& file : odLayer.selectedFiles()) {
        ui->lbLayerFile->setText(file);
        RunFile(S(file));
        if (StopRequested)
            break;
    }
}

void TfmMapTest::RunFile(const std::string& fileName)
{
    const std::string doubles = PrepareDoubles();
    if (UserLevel <= 0) {
        ShowError(MSG_REBUILD_NOT_ALLOWED);
        // Ends the caller's loop, so the refusal is shown once and not for each chosen file.
        StopRequested = true;
        return;
    }
    SetRunning(true);
    // Without a Map the layer itself is passed, and with neither set the pointer is null.
    TMapObj* map = Map ? Map : Layer;
    try {
        // Only the file for the duplicate search is passed on; the callout and database link boxes
        // have no effect on files.
        const StoreRebuildResult result = RebuildStoreFile(fileName, doubles, MakeProgress(), UserLevel, map);
        if (result.Outcome == RebuildOutcome::Done)
            NoteRewritten(std::vector<TMapLayer*>(result.Layers.begin(), result.Layers.end()));
    } catch (const std::exception& e) {
        SetRunning(false);
        ShowError(e.what());
        return;
    }
    SetRunning(false);
}
