#pragma once
// The dialog "Связь вложенных объектов": fills fields of the records of the
// nested layer's objects from the records of the master layer's objects
// that enclose them, by a list of field pairs. The main window makes it for
// one use, binds it to the open map and shows it modally; the chosen layers
// and the pairs stay program-wide for as long as the same map is used
// (TLinkObjChoices). Layout: forms/TfmLinkObjects.ui.

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfmLinkObjects;
}
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class TMap;
class TMapLayer;

class TfmLinkObjects : public QDialog {
public:
    explicit TfmLinkObjects(QWidget* parent = nullptr);
    ~TfmLinkObjects() override;

    // Binds the dialog to the map (not owned; none when no map is open).
    // Another map than the last one bound clears both layer choices and
    // the pairs; the same map keeps them.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }

    // Fills both field lists and the pair list from the kept choices,
    // dropping pairs whose fields are gone.
    void FormActivate();
    // The layer chooser on the bound map; on OK the picked layer becomes
    // the master (nested) layer.
    void lbMasterLayerNameClick();
    void lbInLayerNameClick();
    // A pair of the two selected fields appended.
    void sbAddLinkFieldsClick();
    // The selected pair removed.
    void sbDeleteLinkFieldsClick();
    void sbClearClick();
    // The run; refused for a user of level 0.
    void btRunLinksClick();

    bool Running() const { return FRunning; }

    // The current user's level; the run writes records, so 0 refuses it.
    int UserLevel = 0;
    // Runs the layer chooser modally (tests answer it here); empty: exec().
    std::function<int(QDialog&)> ShowDialog;

    QPushButton* lbMasterLayerName = nullptr;
    QPushButton* lbInLayerName = nullptr;
    QListWidget* lbxMasterFields = nullptr;
    QListWidget* lbxInFields = nullptr;
    QListWidget* lbxLinkFields = nullptr;
    QToolButton* sbAddLinkFields = nullptr;
    QToolButton* sbDeleteLinkFields = nullptr;
    QToolButton* sbClear = nullptr;
    QLabel* lbLinkRecord = nullptr;
    QPushButton* btRunLinks = nullptr;
    QPushButton* btCancel = nullptr;
    QProgressBar* pbProcess = nullptr;

    // Closing is refused while a run goes on.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillFields(TMapLayer* layer, QPushButton& label, QListWidget& list);
    void FillLinkFields();
    TMapLayer* PickLayer();
    void SetRunning(bool running);

    std::unique_ptr<Ui::TfmLinkObjects> FUi;
    TMap* FMap = nullptr;
    bool FRunning = false;
};
