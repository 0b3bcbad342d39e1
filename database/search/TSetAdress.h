#pragma once
// The address-search settings dialog "Настройка поиска по адресам", as far
// as the map properties need it: it is given the map whose address data it
// edits and the map whose layers it offers, and ends with OK or Cancel. The
// settings themselves are not here yet, so it changes neither map.

#include <QDialog>

class QPushButton;
class TMap;

class TSetAdress : public QDialog {
public:
    explicit TSetAdress(QWidget* parent = nullptr);

    // Neither map is owned; both outlive the dialog.
    void SetMaps(TMap* edited, TMap* layersFrom);
    TMap* EditedMap() const { return FEdited; }
    TMap* LayersFrom() const { return FLayersFrom; }

    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

private:
    TMap* FEdited = nullptr;
    TMap* FLayersFrom = nullptr;
};
