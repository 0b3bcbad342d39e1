/*
 * Runs a search window with two kinds of page: house addresses, and records of attribute-search
 * settings. Showing or activating the window reads the streets when needed and brings the tabs in
 * line with the host's settings list, where tab n stands for setting n - 1 and tab 0 is the
 * address page. Typing filters a list by its beginning, and the chosen entry's ENTRY_DATA leads
 * back to the street code or the record. The find button, Enter in the house edit and double
 * clicks end in btFindMapClick, which picks the search by the current tab. FUpdating is false
 * during refills, so that edit and combo signals do not act on half-filled controls.
 */
#include "database/search/TFindAdress.h"

#include "ui_TFindAdress.h"

#include "database/search/SearchHost.h"
#include "database/search/TDBFindList.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>

#include <functional>

namespace {

// UTF-8 texts; the tab caption is turned into a QString with fromUtf8.
const char* const TAB_ADRESS = "Адрес";
const char* const MSG_NO_STREET = "Улица не выбрана!";
const char* const MSG_NO_HOUSE = "Не указан номер дома!";
const char* const MSG_HOUSE_NOT_FOUND = "Указанный номер дома не найден!";
const char* const MSG_OBJECT_NOT_FOUND = "Объект на карте не найден!";

// Street entries carry the street's code, result entries the index of
// their record in the setting's loaded records.
constexpr int ENTRY_DATA = Qt::UserRole;
// Counted in QString characters, not in bytes of the stored UTF-8 string.
constexpr int HOUSE_NOM_LENGTH = 60;

bool IsEnter(int key)
{
    // Qt reports the main Enter key as Key_Return and the one on the numeric keypad as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The edit shows what is typed in upper case, as the street names and house
// numbers are kept.
void KeepUpperCase(QLineEdit* edit)
{
    // textEdited comes from the user's typing and not from setText, so the setText below does not
    // call this handler again. It does emit textChanged, which gives the filters the upper-case
    // text.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end; without putting it back, a letter typed in the
        // middle of a word would throw the cursor out of its place.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

std::string LeftChars(const QString& text, int count)
{
    // The cut is made before the conversion to UTF-8, so a two-byte Cyrillic letter is not split.
    // With a count of 60, 70 such letters become 60 letters, or 120 bytes.
    return text.left(count).toStdString();
}

} // namespace

// The address tab is added before currentChanged is connected, so adding it does not run
// tbcFindPagesChange.
TFindAdress::TFindAdress(QWidget* parent) : QWidget(parent, Qt::Tool), ui(std::make_unique<Ui::TFindAdress>())
{
    ui->setupUi(this);
    setObjectName("FindAdress");
    ui->tbcFindPages->addTab(QString::fromUtf8(TAB_ADRESS));
    // With automatic sorting off, entries can be added in any order and sorted once at the end by
    // edStreetChange.
    ui->lbxStreet->setSortingEnabled(false);
    KeepUpperCase(ui->edStreet);
    KeepUpperCase(ui->edHouseNom);

    connect(ui->btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
    connect(ui->edStreet, &QLineEdit::textChanged, this, [this] { edStreetChange(); });
    connect(ui->edHouseNom, &QLineEdit::textChanged, this, [this] { edHouseNomChange(); });
    connect(ui->btFindMap, &QPushButton::clicked, this, [this] { btFindMapClick(); });
    connect(ui->btSetNomHouse, &QPushButton::clicked, this, [this] { btSetNomHouseClick(); });
    connect(ui->lbxStreet, &QListWidget::itemDoubleClicked, this, [this] { btSetNomHouseClick(); });
    connect(ui->lbxHouseNom, &QListWidget::itemDoubleClicked, this, [this] { lbxHouseNomDblClick(); });
    connect(ui->sbSetFind, &QToolButton::clicked, this, [this] { sbSetFindClick(); });
    connect(ui->tbcFindPages, &QTabBar::currentChanged, this, [this](int index) { tbcFindPagesChange(index); });
    connect(ui->cbxPoleFind, &QComboBox::currentIndexChanged, this, [this] { cbxPoleFindChange(); });
    connect(ui->edFindStr, &QLineEdit::textChanged, this, [this] { edFindStrChange(); });
    // Following the current row rather than clicks shows the values during movement with the arrow
    // keys too.
    connect(ui->lbxFindStr, &QListWidget::currentRowChanged, this, [this] { lbxFindStrClick(); });
    connect(ui->lbxFindStr, &QListWidget::itemDoubleClicked, this, [this] { btFindMapClick(); });
    // These three controls form the Enter chain: street edit, street list, house edit, search. The
    // filter sees their keys before the controls do.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edStreet, ui->lbxStreet, ui->edHouseNom})
        w->installEventFilter(this);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TFindAdress::~TFindAdress() = default;

void TFindAdress::SetAdressData(TAdressData* data)
{
    // The same data handed over again keeps the lists and does not cause another reading of the
    // street base.
    if (data == FAdressData)
        return;
    FAdressData = data;
    FStreetsRead = false;
    const bool updating = std::exchange(FUpdating, false);
    ui->lbxStreet->clear();
    ui->lbxHouseNom->clear();
    FUpdating = updating;
}

// Runs at showing and at each later activation, so it must stand being called twice in a row: the
// street base is read under the guards below, and RebuildTabs(false) leaves an unchanged page as
// it is.
void TFindAdress::FormActivate()
{
    const bool updating = std::exchange(FUpdating, false);
    if (FAdressData && !FStreetsRead && ui->lbxStreet->count() == 0) {
        // Set before the reading, so that a reading that fails still counts as done.
        FStreetsRead = true;
        ShowingErrors([this] { FAdressData->LoadStreets(); });
        FAdressData->ResolveLayers();
        ui->edStreet->clear();
        // clear() emits textChanged only if the edit held text. The direct call fills the list for
        // an edit that was already empty; a second run does no harm, as the list is emptied first.
        edStreetChange();
    }
    ui->edStreet->setFocus();
    RebuildTabs(false);
    FUpdating = updating;
}

// Moves the window back when its frame passes the right or bottom edge of the screen.
void TFindAdress::FormShow()
{
    const QScreen* desktop = screen();
    if (!desktop)
        return;
    const QRect area = desktop->geometry();
    QRect frame = frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On a screen 1920 wide, a frame 400 wide
    // at 1700 ends at 2100 and is moved to 1520.
    if (frame.right() + 1 > area.width())
        frame.moveLeft(area.width() - frame.width());
    if (frame.bottom() + 1 > area.height())
        frame.moveTop(area.height() - frame.height());
    // A frame larger than the screen would get a negative position above; 0 keeps its title bar
    // and left edge in view.
    frame.moveTo(std::max(frame.left(), 0), std::max(frame.top(), 0));
    move(frame.topLeft());
}

void TFindAdress::btCloseClick()
{
    close();
}

// Fills the list with the streets whose name begins with the typed text; an empty edit lists them
// all, and without address data the list stays empty.
void TFindAdress::edStreetChange()
{
    QListWidget* list = ui->lbxStreet;
    list->clear();
    if (!FAdressData)
        return;
    const std::string typed = ui->edStreet->text().toStdString();
    ShowingErrors([&] {
        for (const TStreetItem& street : FAdressData->Streets().Items()) {
            // Compares UTF-8 bytes, case included, which is why the edit is kept in upper case.
            // "ЛЕ" is 4 bytes: "ЛЕНИНА" matches on its first 4, "МИРА" does not, and a name
            // shorter than the typed text never matches.
            if (!typed.empty() && street.Name.compare(0, typed.size(), typed) != 0)
                continue;
            auto* entry = new QListWidgetItem(QString::fromStdString(street.ListText()), list);
            // The code travels with the entry, so sorting the list cannot part a street from its
            // code.
            entry->setData(ENTRY_DATA, street.Code);
        }
    });
    list->sortItems();
}

void TFindAdress::edHouseNomChange()
{
    // FindAddressOnMap reads FHouseNom and not the edit, so it is renewed at each change of the
    // text. A text of blanks gives an empty number, which the search refuses.
    FHouseNom = LeftChars(ui->edHouseNom->text().trimmed(), HOUSE_NOM_LENGTH);
}

bool TFindAdress::edStreetKeyDown(int key)
{
    if (!IsEnter(key))
        return false;
    ui->lbxStreet->setFocus();
    return true;
}

bool TFindAdress::lbxStreetKeyDown(int key)
{
    if (!IsEnter(key))
        return false;
    ui->edHouseNom->setFocus();
    return true;
}

bool TFindAdress::edHouseNomKeyDown(int key)
{
    if (!IsEnter(key))
        return false;
    // The last step of the Enter chain starts the search instead of moving the focus.
    btFindMapClick();
    return true;
}

// Shared by the house list and the address search. A null result means that the caller just stops:
// the user has been warned here if a warning was due.
QListWidgetItem* TFindAdress::ChosenStreet()
{
    if (!FAdressData)
        return nullptr;
    QListWidget* list = ui->lbxStreet;
    if (list->count() == 0) {
        ShowWarning(MSG_NO_STREET);
        ui->edStreet->setFocus();
        return nullptr;
    }
    // With no street chosen, the first of the filtered ones is taken, so typing a beginning and
    // pressing Enter through the controls is enough.
    if (!list->currentItem())
        list->setCurrentRow(0);
    return list->currentItem();
}

void TFindAdress::btSetNomHouseClick()
{
    QListWidgetItem* street = ChosenStreet();
    if (!street)
        return;
    const int32_t code = street->data(ENTRY_DATA).toInt();
    ShowingErrors([&] {
        WaitCursor hourglass;
        std::vector<std::string> houses;
        FAdressData->ListHouses(houses, code);
        // Emptied after ListHouses has returned, so an exception from it leaves the former houses
        // in the list.
        ui->lbxHouseNom->clear();
        for (const std::string& house : houses)
            ui->lbxHouseNom->addItem(QString::fromStdString(house));
        // Sorted as text, so "10" stands before "2".
        ui->lbxHouseNom->sortItems();
    });
}

void TFindAdress::lbxHouseNomDblClick()
{
    QListWidgetItem* house = ui->lbxHouseNom->currentItem();
    if (!house)
        return;
    // The change of text runs edHouseNomChange at once, so FHouseNom already holds this house when
    // the search starts on the next line.
    ui->edHouseNom->setText(house->text());
    btFindMapClick();
}

void TFindAdress::btFindMapClick()
{
    // Both searches run inside ShowingErrors, so neither handles exceptions itself.
    ShowingErrors([this] {
        // The index is -1 for a tab bar without a current tab; that counts as the address page.
        if (ui->tbcFindPages->currentIndex() <= 0)
            FindAddressOnMap();
        else
            FindRecordOnMap();
    });
}

// Checks the street first, then the number, then the house, and puts the focus back on the control
// to be corrected. The map is not touched until a point has been found.
void TFindAdress::FindAddressOnMap()
{
    QListWidgetItem* street = ChosenStreet();
    if (!street)
        return;
    if (FHouseNom.empty()) {
        ShowWarning(MSG_NO_HOUSE);
        ui->edHouseNom->setFocus();
        return;
    }
    TDblPoint point;
    if (!FAdressData->FindHouse(FHouseNom, street->data(ENTRY_DATA).toInt(), point)) {
        ShowWarning(MSG_HOUSE_NOT_FOUND);
        ui->edHouseNom->setFocus();
        return;
    }
    // Without a host there is no map to move, and the search ends silently.
    if (!FHost)
        return;
    FHost->CenterMap(point.X, point.Y);
    // The view draws the new place before the marker goes on it.
    ProcessMessages();
    FHost->DrawFoundMarker(0, point.X, point.Y);
}

void TFindAdress::FindRecordOnMap()
{
    // A record is returned only when FCurrent is set, so FCurrent may be used below without
    // another check.
    const TDBFindData* record = ChosenRecord();
    if (!record)
        return;
    // Layers closed to the user's level (and hidden ones) give nothing.
    TDataBaseSet* set = FCurrent->Set();
    // The record's RecNo serves as the code of the map object. A setting without a set and a code
    // without an object end in the same warning.
    TEditObjPtr object = set ? set->FindObjectByCode(record->RecNo) : nullptr;
    if (!object) {
        ShowWarning(MSG_OBJECT_NOT_FOUND);
        return;
    }
    if (!FHost)
        return;
    // The object is handed over first, since ShowEditObj takes no argument and shows what the host
    // was given.
    FHost->SetEditObj(std::move(object));
    FHost->ShowEditObj();
}

void TFindAdress::sbSetFindClick()
{
    if (!FHost)
        return;
    FHost->EditFindSettings();
    // Even a cancelled dialog keeps what was deleted or renamed in memory:
    // the pages are made again either way, so no page keeps a setting that
    // has gone.
    RebuildTabs(true);
}

void TFindAdress::RebuildTabs(bool force)
{
    QTabBar* tabs = ui->tbcFindPages;
    TDBFindList* settings = FHost ? FHost->FindList() : nullptr;
    const int previous = tabs->currentIndex();
    {
        // Removing, adding and choosing tabs would each emit currentChanged and load records for
        // pages in passing. The page is chosen once, after the block.
        const QSignalBlocker blocker(tabs);
        while (tabs->count() > 1)
            tabs->removeTab(tabs->count() - 1);
        for (int i = 0; settings && i < settings->Count(); ++i)
            tabs->addTab(QString::fromStdString(settings->GetItem(i)->Name()));
        // Keeps the place, not the setting. With tab 2 current and two settings left, tab 2 stays;
        // with one left there are only tabs 0 and 1, and the address page comes up.
        tabs->setCurrentIndex(previous > 0 && previous < tabs->count() ? previous : 0);
    }
    const int index = tabs->currentIndex();
    // An index above 0 exists only if settings gave the tabs, so settings is not null here.
    TDBFindItem* shown = index > 0 ? settings->GetItem(index - 1) : nullptr;
    // FCurrent is compared as a pointer and not read, as its setting may be gone. `force` is
    // needed after the settings dialog: fields edited within a setting change neither the pointer
    // nor the index.
    if (force || shown != FCurrent || index != previous)
        tbcFindPagesChange(index);
}

// Switches the panels and makes FCurrent the setting of the tab. An index without a setting falls
// back to the address page and drops FCurrent.
void TFindAdress::tbcFindPagesChange(int index)
{
    TDBFindList* settings = FHost ? FHost->FindList() : nullptr;
    if (index <= 0 || !settings || index - 1 >= settings->Count()) {
        FCurrent = nullptr;
        ui->pnDataBase->hide();
        ui->pnAdress->show();
        return;
    }
    ui->pnAdress->hide();
    ui->pnDataBase->show();
    FCurrent = settings->GetItem(index - 1);
    // The first entry added to an empty combo box becomes current and emits a signal. Unless
    // silenced, cbxPoleFindChange would then overwrite the setting's remembered search field with
    // the first one.
    const bool updating = std::exchange(FUpdating, false);
    ui->cbxPoleFind->clear();
    const std::vector<std::string>& fields = FCurrent->SearchFields();
    for (const std::string& field : fields)
        ui->cbxPoleFind->addItem(QString::fromStdString(field));
    if (!fields.empty()) {
        const int chosen = ui->cbxPoleFind->findText(QString::fromStdString(FCurrent->CurrentSearchField()));
        // The remembered field is kept while it is still among the search fields; otherwise the
        // first field is chosen and also written to the setting, so that the combo box and the
        // setting agree.
        if (!FCurrent->CurrentSearchField().empty() && chosen >= 0) {
            ui->cbxPoleFind->setCurrentIndex(chosen);
        } else {
            ui->cbxPoleFind->setCurrentIndex(0);
            FCurrent->SetCurrentSearchField(fields.front());
        }
    }
    ui->edFindStr->clear();
    FUpdating = updating;
    ui->edFindStr->setFocus();
    ShowingErrors([this] { FCurrent->LoadRecords(); });
    // Called directly, because clearing the filter edit above was silenced and has filled nothing.
    FillFindList();
}

void TFindAdress::cbxPoleFindChange()
{
    // Index -1 means an empty combo box, which has no field to set.
    if (!FUpdating || !FCurrent || ui->cbxPoleFind->currentIndex() < 0)
        return;
    FCurrent->SetCurrentSearchField(ui->cbxPoleFind->currentText().toStdString());
    // The field is set before the records are loaded again, and the list is filled last, from the
    // new records.
    ShowingErrors([this] { FCurrent->LoadRecords(); });
    ui->edFindStr->setFocus();
    FillFindList();
}

void TFindAdress::edFindStrChange()
{
    if (FUpdating)
        FillFindList();
}

// Lists the records of FCurrent whose key begins with the typed text, whatever the case. Without a
// setting the list ends up empty and the count shows 0.
void TFindAdress::FillFindList()
{
    WaitCursor hourglass;
    QListWidget* list = ui->lbxFindStr;
    {
        // Emptying the list chooses no entry; the labels are cleared below.
        const QSignalBlocker blocker(list);
        list->clear();
    }
    list->setSortingEnabled(false);
    ClearValueLabels();
    const QString typed = ui->edFindStr->text().trimmed().toUpper();
    int index = 0;
    for (const TDBFindData& record : FCurrent ? FCurrent->Records() : std::vector<TDBFindData>{}) {
        const QString key = QString::fromStdString(record.Key);
        if (typed.isEmpty() || key.toUpper().startsWith(typed)) {
            auto* entry = new QListWidgetItem(key);
            // The index counts the skipped records too, so it stays a position in Records() after
            // filtering and sorting. With keys "ИВАНОВ", "ПЕТРОВ", "ПАВЛОВ" and "п" typed, the
            // entries carry 1 and 2, and after sorting the one with 2 stands first.
            entry->setData(ENTRY_DATA, index);
            const QSignalBlocker blocker(list);
            list->addItem(entry);
        }
        ++index;
    }
    {
        const QSignalBlocker blocker(list);
        list->sortItems();
        // No entry is left current, so choosing any line, the first included, changes the row and
        // shows its values.
        list->setCurrentRow(-1);
    }
    // The number of entries shown, not of records loaded.
    ui->lbCount->setText(QString::number(list->count()));
}

void TFindAdress::ClearValueLabels()
{
    for (QLabel* label : {ui->lbValue1, ui->lbValue2, ui->lbValue3, ui->lbValue4, ui->lbValue5, ui->lbValue6,
                          ui->lbRecNo})
        label->clear();
}

// The pointer leads into the setting's own record vector, so it must not be kept over another
// LoadRecords.
const TDBFindData* TFindAdress::ChosenRecord() const
{
    QListWidgetItem* entry = ui->lbxFindStr->currentItem();
    if (!FCurrent || !entry)
        return nullptr;
    const std::vector<TDBFindData>& records = FCurrent->Records();
    // A negative number turns into a huge size_t, so the one comparison below refuses both
    // negative indexes and those past the end.
    const size_t index = size_t(entry->data(ENTRY_DATA).toInt());
    return index < records.size() ? &records[index] : nullptr;
}

void TFindAdress::lbxFindStrClick()
{
    ClearValueLabels();
    const TDBFindData* chosen = ChosenRecord();
    if (!chosen)
        return;
    const TDBFindData& record = *chosen;
    QLabel* labels[] = {ui->lbValue1, ui->lbValue2, ui->lbValue3, ui->lbValue4, ui->lbValue5, ui->lbValue6};
    // Stops at the shorter of the two: of 8 values the first 6 are shown, and with 3 values the
    // last three labels stay empty from the clearing above.
    for (size_t i = 0; i < std::size(labels) && i < record.Values.size(); ++i)
        labels[i]->setText(QString::fromStdString(record.Values[i]));
    ui->lbRecNo->setText(QString::number(record.RecNo));
}

void TFindAdress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
    // A window shown without becoming active (offscreen, or behind a modal
    // dialog) still fills its lists.
    FormActivate();
}

void TFindAdress::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange also comes when the window loses activity; refilling then would pull the
    // focus about.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFindAdress::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as a plain QWidget has no such handling of its own.
    if (event->key() == Qt::Key_Escape) {
        btCloseClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the control. The handlers take Enter alone, so other keys go
// on to the control and typing works as usual.
bool TFindAdress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ui->edStreet && edStreetKeyDown(key))
            return true;
        if (watched == ui->lbxStreet && lbxStreetKeyDown(key))
            return true;
        if (watched == ui->edHouseNom && edHouseNomKeyDown(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
