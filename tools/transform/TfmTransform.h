#pragma once
// The dialog "Трансформация данных": builds and runs the program's
// transformation job (TransformJob) on the open map. Its tree lists the
// job's entries, the parameter pages edit the job's parameters, and OK runs
// the job. Every change goes into the job at once, so Cancel keeps it too.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMap;
class TTransLayer;
class TTransParamPages;

class TfmTransform : public QDialog {
public:
    explicit TfmTransform(QWidget* parent = nullptr);
    ~TfmTransform() override;

    // The map the dialog works on (not owned; none when no map is open).
    TMap* Map = nullptr;
    // The entry of the selected node.
    TTransLayer* CurrentEntry = nullptr;
    // False until the first fill; handlers store values only while set.
    bool Live = false;

    // Shows a file dialog, true on OK; and any other modal dialog (the
    // layer chooser), its result code. Tests replace them.
    std::function<bool(QFileDialog&)> ShowFileDialog;
    std::function<int(QDialog&)> ShowDialog;

    void ShowJob();
    void FillTree();
    void ShowEntry();
    void StoreMatrixPage();
    // Stores the page, asks to save a changed job, runs it with the
    // hourglass; true when the run finished (an error is shown and the
    // dialog stays open; a stop by the user ends silently).
    bool ApplyJob();

    // The commands of the buttons.
    void sbNewTransClick();
    void sbLoadTransClick();
    // False when the user cancelled the file dialog.
    bool sbSaveTransClick();
    void btAddLayerClick();
    void sbDelLayerClick();
    void sbSetNewFileClick();
    void btOkClick();

    // The node of an entry, or none.
    QTreeWidgetItem* NodeOf(const TTransLayer* entry) const;
    static TTransLayer* EntryOfNode(const QTreeWidgetItem* node);

    QToolButton* sbNewTrans = nullptr;
    QToolButton* sbLoadTrans = nullptr;
    QToolButton* sbSaveTrans = nullptr;
    QLineEdit* edNameTrans = nullptr;
    QLineEdit* deNewPath = nullptr;
    QToolButton* deNewPathButton = nullptr;
    QLabel* lbNewFile = nullptr;
    QToolButton* sbSetNewFile = nullptr;
    QCheckBox* cbxCenterObj = nullptr;
    QTreeWidget* tvLayers = nullptr;
    QToolButton* btAddLayer = nullptr;
    QToolButton* sbDelLayer = nullptr;
    TTransParamPages* pcTransType = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True (and told) while a run goes on.
    bool RefusedWhileRunning();
    bool ExecFileDialog(QFileDialog& dialog);
    int ExecDialog(QDialog& dialog);
    void AddNodes(QTreeWidgetItem* parent, TTransLayer& entry);
    void ChooseNewPath();
    // Runs a handler's work, showing an error it raises.
    template <typename Work> bool Guarded(Work work);
};
