#pragma once
// The address-search settings dialog "Настройка поиска по адресам": the
// street base file and the house-number layers of a map's address data. It
// is given the map whose address data it edits and the map whose layers the
// layer picker offers; OK writes the settings into the edited map's address
// data and reads the street base, Cancel changes nothing.
// Layout: forms/TSetAdress.ui.

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TSetAdress;
}
class FileNameEdit;
class QListWidget;
class QPushButton;
class TMap;

class TSetAdress : public QDialog {
public:
    explicit TSetAdress(QWidget* parent = nullptr);
    ~TSetAdress() override;

    // Neither map is owned; both outlive the dialog.
    void SetMaps(TMap* edited, TMap* layersFrom);
    TMap* EditedMap() const { return FEdited; }
    TMap* LayersFrom() const { return FLayersFrom; }

    // Shows the edited map's street base and layer names.
    void FormActivate();
    // The layer picker on the picking map; on OK its current layer's name
    // is added to the list.
    void sbAddLayerClick();
    void sbDelLayerClick();
    void btOkClick();

    // Runs the layer picker modally (tests answer it here); empty: exec().
    std::function<int(QDialog&)> ShowDialog;

    FileNameEdit* feStreetBase = nullptr;
    QListWidget* lbxLayers = nullptr;
    QPushButton* sbAddLayer = nullptr;
    QPushButton* sbDelLayer = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TSetAdress> FUi;
    TMap* FEdited = nullptr;
    TMap* FLayersFrom = nullptr;
};
