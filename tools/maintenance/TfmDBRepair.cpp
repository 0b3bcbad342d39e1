/*
 * Runs OptimiseTable on the table behind Link and turns its callbacks into labels and gauges. The
 * first activation that finds a Link fills the labels and, with AutoStart, goes on into Run, so
 * Link and UserLevel must be set before the dialog is shown. The work runs inside that call on the
 * interface thread; the callbacks call ProcessMessages so that the window repaints and a click can
 * set StopRequested, which OptimiseTable reads through its progress object. FStarted keeps
 * activation to one start, and FRunning blocks closing during the run.
 */
#include "tools/maintenance/TfmDBRepair.h"

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/UiHooks.h"
#include "ui_TfmDBRepair.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

// Colours of the current operation's label (0x00BBGGRR).
constexpr unsigned COLOUR_NORMAL = 11989946;
constexpr unsigned COLOUR_WARNING = 8421631;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Counter(long value)
{
    return QString::number(value) + " ";
}

QString Clock(std::chrono::steady_clock::duration span)
{
    // Fractions of a second are cut off: 3725.9 s gives 01:02:05. Hours are not wrapped at 24, so
    // a longer span just shows a larger number.
    long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(span).count());
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

} // namespace

TfmDBRepair::TfmDBRepair(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmDBRepair>())
{
    ui->setupUi(this);
    setObjectName("fmDBRepair");
    ui->GaugeObj->setVisible(false);
    ui->btClose->setVisible(false);
    connect(ui->btAbort, &QPushButton::clicked, this, [this] { btAbortClick(); });
    // Both buttons share one handler, which tells a stop from a close by FRunning and by whether
    // btClose is visible.
    connect(ui->btClose, &QPushButton::clicked, this, [this] { btAbortClick(); });
}

TfmDBRepair::~TfmDBRepair() = default;

void TfmDBRepair::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The offscreen and some window systems never activate a dialog: being
    // shown counts as its first activation.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfmDBRepair::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The same event type arrives when the window loses activation, hence the second test.
    // FormActivate may then be called both from here and from the timer; FStarted makes the later
    // call return at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfmDBRepair::reject()
{
    // Closing the window while the run goes on asks it to stop first.
    if (FRunning) {
        // The dialog stays open here; the run sees the flag at its next check, and ShowEnd then
        // offers the close button.
        StopRequested = true;
        return;
    }
    QDialog::reject();
}

void TfmDBRepair::FormActivate()
{
    if (FStarted)
        return;
    auto* set = Link ? dynamic_cast<TDataBaseSet*>(Link->Set()) : nullptr;
    // FStarted is still false on this path, so a later activation tries again once Link has been
    // set.
    if (!Link) {
        ui->lbDBName->setText(Text(" База данных для обработки не задана!!!"));
        ui->lbDBFile->clear();
        return;
    }
    // Set before ProcessMessages below, which can deliver another activation or the timer's call;
    // either would otherwise start a second run inside the first.
    FStarted = true;
    ui->lbDBName->setText(Text(" " + Link->Name()));
    ui->lbDBFile->setText(Text(" " + Link->FileName()));
    ui->lbxMapLayers->clear();
    if (set) {
        for (TMapLayer* layer : set->Layers())
            ui->lbxMapLayers->addItem(Text(layer->Name()));
    }
    long records = 0;
    // A table that cannot be opened is reported and counted as 0 records, and the filling of the
    // dialog goes on.
    try {
        if (set) {
            set->SetActive(true);
            records = set->GetRecordCount();
        }
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    ui->lbAllRecord->setText(Counter(records));
    ui->lbWorkRecord->setText(Counter(0));
    ui->lbDelRecord->setText(Counter(0));
    ui->lbWorkTimeAll->setText("00:00:00");
    ui->lbWorkTime->setText("00:00:00");
    ui->lbWaitTime->setText("???");
    ShowOperation(" ожидание запуска процесса оптимизации", COLOUR_NORMAL);
    ui->Gauge->setValue(0);
    // Gets the filled labels painted before Run occupies the thread.
    ProcessMessages();
    if (AutoStart)
        Run();
}

void TfmDBRepair::btAbortClick()
{
    StopRequested = true;
    if (!FRunning && ui->btClose->isVisible())
        accept();
}

void TfmDBRepair::ShowOperation(const std::string& text, unsigned colour)
{
    ui->lbCurOper->setText(Text(text));
    QPalette palette = ui->lbCurOper->palette();
    // The colour's low byte is red and its third byte blue, so COLOUR_WARNING (0x8080FF) becomes
    // red 255, green 128, blue 128.
    palette.setColor(QPalette::Window, QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
    ui->lbCurOper->setPalette(palette);
}

void TfmDBRepair::ShowTimes(int processed, int total)
{
    auto span = std::chrono::steady_clock::now() - FStart;
    ui->lbWorkTime->setText(Clock(span));
    ui->lbWorkTimeAll->setText(Clock(span));
    // The remaining time is the average per record times the records left: 100 of 1000 done in 5 s
    // is 50 ms each, so 45 s for the other 900. Up to the tenth record the label keeps its
    // previous text, as so few give a poor average; the test also rules out a division by zero.
    if (processed > 10)
        ui->lbWaitTime->setText(Clock(span / processed * (total - processed)));
}

void TfmDBRepair::ShowEnd()
{
    ui->btAbort->setVisible(false);
    ui->btClose->setVisible(true);
}

void TfmDBRepair::Run()
{
    auto* set = dynamic_cast<TDataBaseSet*>(Link->Set());
    // This leaves before FRunning is set, so the dialog can be closed straight away.
    if (!set) {
        ShowError("Не удается открыть базу данных " + Link->FileName());
        ShowEnd();
        return;
    }
    FRunning = true;
    StopRequested = false;
    FStart = std::chrono::steady_clock::now();
    ShowOperation(" удаление пустых записей", COLOUR_NORMAL);
    ui->GaugeObj->setVisible(false);
    ui->btClose->setVisible(false);
    ui->btAbort->setVisible(true);
    ui->lbDelRecord->setText(Counter(0));

    TableOptimiseProgress progress;
    progress.StopRequested = [this] { return StopRequested; };
    progress.Record = [this](int processed, int removed, int total) {
        // An empty table has total 0; the minimum of 1 keeps the gauge from getting the empty
        // range 0 to 0.
        ui->Gauge->setMaximum(std::max(total, 1));
        ui->Gauge->setValue(processed);
        ui->lbWorkRecord->setText(Counter(processed));
        ui->lbDelRecord->setText(Counter(removed));
        ShowTimes(processed, total);
        ProcessMessages();
    };
    // From here on Gauge counts the blocks of the layer and GaugeObj the records within a block.
    // Five blocks give a maximum of 4, as block numbers start at 0, and a single block gives 1.
    progress.Layer = [this](int position, TMapLayer& layer, int blocks) {
        ShowOperation(" Переиндескация слоя " + std::to_string(position) + " - " + layer.Name(), COLOUR_NORMAL);
        ui->GaugeObj->setVisible(true);
        ui->GaugeObj->setValue(0);
        ui->Gauge->setMaximum(std::max(blocks - 1, 1));
        ui->Gauge->setValue(0);
        ProcessMessages();
    };
    progress.Block = [this](int block, int records) {
        ui->Gauge->setValue(block);
        ui->GaugeObj->setMaximum(std::max(records - 1, 1));
        ui->GaugeObj->setValue(0);
        ProcessMessages();
    };
    // No messages are processed per object, to keep this frequent call cheap; a click on stop is
    // noticed at the next block or layer.
    progress.Object = [this](int record) { ui->GaugeObj->setValue(record); };

    // Clears FRunning on every way out, exceptions included. It lives until Run returns, so the
    // dialog still counts as running while ShowError is up.
    struct Running {
        bool& Flag;
        ~Running() { Flag = false; }
    } running{FRunning};
    try {
        TableOptimiseResult result = OptimiseTable(*set, UserLevel, progress);
        switch (result.Outcome) {
        case TableOptimiseOutcome::Done:
            // The list is taken over only from a completed run; after a stop, a refusal or an
            // error FRewritten stays as it was.
            FRewritten = result.Rewritten;
            ui->Gauge->setValue(ui->Gauge->maximum());
            ShowOperation(" процесс оптимизации завершён нормально", COLOUR_NORMAL);
            ShowEnd();
            ui->btClose->setFocus();
            break;
        case TableOptimiseOutcome::Stopped:
            ShowOperation(" процесс оптимизации прерван пользователем!", COLOUR_WARNING);
            ShowEnd();
            break;
        // Only the buttons change here; the operation label keeps its last text.
        case TableOptimiseOutcome::Refused:
            ShowEnd();
            break;
        }
    } catch (const std::exception& e) {
        // Nothing was changed; the dialog can be closed.
        ShowError(e.what());
        ShowEnd();
    }
}
