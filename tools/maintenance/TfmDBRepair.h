#pragma once
// The dialog "Оптимизация базы данных" for one database link of a layer: it
// shows the table and its linked layers, starts the compaction of the table
// (TableOptimise.h) when it is first activated, shows the counters, times
// and gauges while it runs, and lets the user stop it. A stop or an error
// leaves every file as it was.

#include "tools/maintenance/TableOptimise.h"

#include <QDialog>

#include <chrono>
#include <memory>
#include <vector>

namespace Ui {
class TfmDBRepair;
}

class TDBLink;
class TMap;
class TMapLayer;

class TfmDBRepair : public QDialog {
public:
    explicit TfmDBRepair(QWidget* parent = nullptr);
    ~TfmDBRepair() override;

    // Neither is owned.
    TDBLink* Link = nullptr;
    TMap* Map = nullptr;
    // The level of the current user; below 1 (NoUserLevel too) the run is
    // refused.
    int UserLevel = -1;
    bool StopRequested = false;
    bool AutoStart = true;

    void FormActivate();
    void btAbortClick();
    bool Running() const { return FRunning; }
    // The layers whose stores the run swapped (their records moved).
    const std::vector<TMapLayer*>& RewrittenLayers() const { return FRewritten; }

    std::unique_ptr<Ui::TfmDBRepair> ui;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void Run();
    void ShowOperation(const std::string& text, unsigned colour);
    void ShowTimes(int processed, int total);
    void ShowEnd();

    bool FStarted = false;
    bool FRunning = false;
    std::chrono::steady_clock::time_point FStart;
    std::vector<TMapLayer*> FRewritten;
};
