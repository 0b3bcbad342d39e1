#pragma once
// The resident search window "Поиск", made after the log-on and kept to the
// end of the program; the main window gives it the open map's address data
// and shows it without waiting.
//
// Its first tab "Адрес" finds a house of a street of the map's street base
// and marks the spot; every further tab is one attribute-search setting of
// the program's list: the records of the setting's database set, filtered
// by the beginning of a search field's text, and the map object of the
// chosen record, which becomes the object under edit.
//
// Neither the address data nor the host is owned. The main window takes the
// address data back (SetAdressData(nullptr)) before its map goes, and the
// host before it goes itself.

#include <QWidget>

#include <memory>
#include <string>

class SearchHost;
class TAdressData;
class TDBFindItem;
struct TDBFindData;
class QListWidgetItem;

namespace Ui {
class TFindAdress;
}

class TFindAdress : public QWidget {
public:
    explicit TFindAdress(QWidget* parent = nullptr); // FormCreate
    ~TFindAdress() override;

    void SetHost(SearchHost* host) { FHost = host; }
    SearchHost* Host() const { return FHost; }
    // Another address data empties the street and house lists, so that the
    // next activation reads its street base.
    void SetAdressData(TAdressData* data);
    TAdressData* AdressData() const { return FAdressData; }
    // The setting of the current database tab; none on the address tab.
    TDBFindItem* CurrentFindItem() const { return FCurrent; }

    void FormActivate();
    void FormShow();
    void btCloseClick();
    void edStreetChange();
    void edHouseNomChange();
    // Enter in the street edit, the street list and the house edit; true
    // when the key was taken.
    bool edStreetKeyDown(int key);
    bool lbxStreetKeyDown(int key);
    bool edHouseNomKeyDown(int key);
    void btFindMapClick();
    void btSetNomHouseClick();
    void lbxHouseNomDblClick();
    void sbSetFindClick();
    void tbcFindPagesChange(int index);
    void cbxPoleFindChange();
    void edFindStrChange();
    void lbxFindStrClick();

    std::unique_ptr<Ui::TFindAdress> ui;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Deletes every tab but "Адрес" and adds one per setting; the current
    // page is shown again when its setting changed or `force` is set.
    void RebuildTabs(bool force);
    void FillFindList();
    void ClearValueLabels();
    // The street chosen in the list (the first when none is chosen); null
    // without address data, and with a warning when the list is empty.
    QListWidgetItem* ChosenStreet();
    // The loaded record of the chosen result entry (any entry, the first
    // included); null without one.
    const TDBFindData* ChosenRecord() const;
    void FindAddressOnMap();
    void FindRecordOnMap();

    SearchHost* FHost = nullptr;
    TAdressData* FAdressData = nullptr;
    // The trimmed house number typed, at most 60 characters.
    std::string FHouseNom;
    // False while the window refills its own controls.
    bool FUpdating = true;
    // The street base is read once per address data handed over, so that a
    // missing base is reported once rather than at every activation.
    bool FStreetsRead = false;
    TDBFindItem* FCurrent = nullptr;
};
