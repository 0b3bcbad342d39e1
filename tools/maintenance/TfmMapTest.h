#pragma once
// The dialog "Тест структуры": rebuilds the object store of one layer, or
// of store files chosen on disk (FileMode), record by record, showing the
// counters of the run and a log. The work itself is StoreRebuild's; the
// form keeps the options, shows the counters and asks for the stop, which
// takes effect after the current block. While a run goes on the form
// cannot be closed.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class TMapLayer;
class TMapObj;
struct StoreRebuildProgress;

namespace Ui {
class TfmMapTest;
}

class TfmMapTest : public QDialog {
public:
    explicit TfmMapTest(QWidget* parent = nullptr);
    ~TfmMapTest() override;

    // Fills the layer's name, file and kind and shows the form modally.
    void TestLayer();

    void btRunClick();
    void btStopClick();
    void btFileOpenClick();

    // The layer under test (not owned), or none.
    TMapLayer* Layer = nullptr;
    // The map whose layers on a rebuilt file are closed around the run and
    // reported (not owned); in file mode too. None: the layer's own root.
    TMapObj* Map = nullptr;
    // Files only: "Пуск" stays disabled.
    bool FileMode = false;
    // Set by "Прервать" after confirmation; polled after every block.
    bool StopRequested = false;
    // The user's level; below 1 (or none, -1) nothing is rebuilt.
    int UserLevel = -1;

    // Modal showing of this form and the file dialog; tests replace them.
    std::function<int(QDialog&)> ShowDialog;
    std::function<bool(QFileDialog&)> ShowFileDialog;

    // Layers whose store files were replaced by a run of this form.
    const std::vector<TMapLayer*>& RewrittenLayers() const { return FRewritten; }
    bool Running() const { return FRunning; }

    std::unique_ptr<Ui::TfmMapTest> ui;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    // "поиск дублей " stays checked only when it names an existing file;
    // the reference file, or empty.
    std::string PrepareDoubles();
    void SetRunning(bool running);
    StoreRebuildProgress MakeProgress();
    void RunFile(const std::string& fileName);
    void AddLog(const std::string& line);
    void NoteRewritten(const std::vector<TMapLayer*>& layers);
    void StoreChoices();

    std::vector<TMapLayer*> FRewritten;
    bool FRunning = false;
};
