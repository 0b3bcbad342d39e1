#pragma once
// The map properties dialog "Параметры карты", as far as the new-map and
// map-properties commands need it: it is given the map and ends with OK or
// Cancel. Its fields (name, notes, start view, access level, format, style
// file, password, addresses) are not here yet, so OK changes nothing.

#include <QDialog>

class QPushButton;
class TMap;

class TMapProperty : public QDialog {
public:
    explicit TMapProperty(QWidget* parent = nullptr);

    // The real map (not owned); called before the dialog is shown.
    void SetMap(TMap* map) { FMap = map; }
    TMap* Map() const { return FMap; }

    QPushButton* btOk = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    TMap* FMap = nullptr;
};
