/*
 * Edits the program's configuration: each show copies the settings into the controls, and OK
 * copies the controls back, applies them to the running program and saves them. FormCreate runs
 * once from the constructor for titles, filters and colours; showEvent calls FormActivate for the
 * values; btOkClick calls StoreSettings and closes the dialog only if that did not throw. Cancel
 * leaves the configuration as the fields found it, except for the style files: their list works on
 * the shared StyleFiles() at once, so adding, removing, moving or loading them does not wait for
 * OK. The fields that hold a path also depend on one another and on the user's rights, which
 * decide what is enabled.
 */
#include "app/dialogs/TFormOptions.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/ui/FileChoice.h"
#include "foundation/ui/FileNameEdit.h"
#include "foundation/ui/FolderEdit.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

#include "ui_TFormOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

// A lookup key passed to HasRight, not text for the screen: rewording it would change who may edit
// the path of the users file.
const char* const ADMINISTER_RIGHT = "Администрировать";
const char* const RESTART_MESSAGE = "Изменения вступят в силу\rпосле перезапуска программы!";
// This hint and the note below hold \r\n breaks, so FormCreate passes both through
// DisplayLineBreaks before a widget gets them.
const char* const AUTO_RANGE_HINT = "задать порядок вывода \r\nтипов объектов по умолчанию";
const char* const DRAW_NOTE = "Заполнение контуров и отображение растров всегда \r\n"
                              "происходит во время первого прохода построения карты,\r\n"
                              "за исключением случаев, когда номер прохода построения\r\n"
                              "явно задан в свойствах слоя в менеджере слоёв";

// The pass of a kind of layer is one of passes 2 to 6 of a multi-pass
// drawing; the combo lists the pass counts 2 to 6 in order.
constexpr int FIRST_PASS_COUNT = 2;
// The selection outline's width has no upper limit of its own; the bound
// only keeps the rounded value an int.
constexpr double MAX_SEL_WIDTH = 1000000;

// The sixteen basic colours, 0x00BBGGRR, in the order colour combos list
// them.
constexpr uint32_t BASIC_COLORS[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Q and S carry texts between the configuration's std::string and the widgets' QString. Both treat
// the std::string as UTF-8, so a Cyrillic path comes back from a field unchanged.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

// A file a setting names: stored names may use "\" and names without a
// folder are relative to the current folder.
std::string SettingFile(const std::string& stored)
{
    // An unset name stays empty instead of being resolved against the current folder, so callers
    // can still tell that nothing is set.
    if (stored.empty())
        return stored;
    return ResolveStoredPath(stored, CurrentFolder());
}

// Takes the name as stored and resolves it for the test only; a caller that goes on to open the
// file has to pass it through SettingFile itself. An empty name counts as no file.
bool SettingFileExists(const std::string& stored)
{
    return !stored.empty() && FileExists(SettingFile(stored));
}

int RoundedInt(double value)
{
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    double r = std::nearbyint(value);
    // Written as a negated "in range" so that NaN, for which both comparisons are false, throws as
    // well. It has to precede the cast, which is undefined for a value an int cannot hold.
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        throw ERangeError("Значение вне допустимого диапазона");
    return static_cast<int>(r);
}

QIcon ColorIcon(uint32_t color)
{
    QPixmap pixmap(24, 12);
    // Red is in the lowest byte and blue in the third, the reverse of QRgb: 0x000080 becomes
    // QColor(128, 0, 0), a dark red.
    pixmap.fill(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    return QIcon(pixmap);
}

// Checks the button with this id. An id the group does not have, such as -1, leaves every button
// clear; checkedId() then returns -1, which StoreSettings takes as "no choice".
void CheckButton(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot uncheck its checked button.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    // Exclusive again only once all buttons are clear, so that the next click selects a single
    // button as usual.
    group->setExclusive(true);
}

// The items have no text and carry the colour as their data, which is what SelColor and
// SetSelColor go by. Items are appended without clearing, so a second call would list the colours
// twice.
void FillColorCombo(QComboBox* combo)
{
    combo->setIconSize(QSize(24, 12));
    for (uint32_t color : BASIC_COLORS)
        combo->addItem(ColorIcon(color), QString(), QVariant::fromValue(color));
}

} // namespace

// The widget pointers are aliases: setupUi creates the widgets under this dialog, and Qt deletes
// them with it, so they must not be deleted by hand.
TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TFormOptions>())
{
    FUi->setupUi(this);
    pcSetup = FUi->pcSetup;
    btOk = FUi->btOk;
    btCancel = FUi->btCancel;
    edPathUser = FUi->edPathUser;
    sbPathUser = FUi->sbPathUser;
    edPalette = FUi->edPalette;
    sbPalette = FUi->sbPalette;
    rgOnStart = FUi->rgOnStart;
    feDefaultMap = FUi->feDefaultMap;
    deStartMapPath = FUi->deStartMapPath;
    cbEndPointView = FUi->cbEndPointView;
    lbEndPointView = FUi->lbEndPointView;
    deSetmapPath = FUi->deSetmapPath;
    feDateFile = FUi->feDateFile;
    feFileNews = FUi->feFileNews;
    cbNetWork = FUi->cbNetWork;
    cbTransColor = FUi->cbTransColor;
    cbxTimeTested = FUi->cbxTimeTested;
    rgChashe = FUi->rgChashe;
    cbUseBmp = FUi->cbUseBmp;
    cbUseBDE = FUi->cbUseBDE;
    cbxMapBackup = FUi->cbxMapBackup;
    lbMapBackup = FUi->lbMapBackup;
    cbxRastrCache = FUi->cbxRastrCache;
    cbxOneInstance = FUi->cbxOneInstance;
    cbxSquareFromGA = FUi->cbxSquareFromGA;
    rbDrawSingle = FUi->rbDrawSingle;
    rbDrawMulti = FUi->rbDrawMulti;
    cbxDrawCount = FUi->cbxDrawCount;
    seLineDrawCount = FUi->seLineDrawCount;
    seTextDrawCount = FUi->seTextDrawCount;
    seSymDrawCount = FUi->seSymDrawCount;
    seGeopointDrawCount = FUi->seGeopointDrawCount;
    seDBDrawCount = FUi->seDBDrawCount;
    btAutoRange = FUi->btAutoRange;
    cbxPrintRastrFlip = FUi->cbxPrintRastrFlip;
    seSelWidth = FUi->seSelWidth;
    ccbSelColor = FUi->ccbSelColor;
    cbxFindInLayerReverse = FUi->cbxFindInLayerReverse;
    cbxLineToSymbol = FUi->cbxLineToSymbol;
    deDefaultLayerPath = FUi->deDefaultLayerPath;
    cbxLinkLines = FUi->cbxLinkLines;
    cbxAfterLinkOnEdit = FUi->cbxAfterLinkOnEdit;
    fneStyleList = FUi->fneStyleList;
    lbxStyleFiles = FUi->lbxStyleFiles;
    btAddStyle = FUi->btAddStyle;
    btDelLr = FUi->btDelLr;
    btUpLr = FUi->btUpLr;
    btDownLr = FUi->btDownLr;
    edStyles = FUi->edStyles;
    sbFileStyle = FUi->sbFileStyle;
    edDefaultMapStyles = FUi->edDefaultMapStyles;
    sbDefaultMapStyles = FUi->sbDefaultMapStyles;

    // The ids carry meaning: 0 goes with the start map field and 2 with the start folder field in
    // rgOnStartClick, and the stored open state is the id plus one, so id 0 is stored as 1.
    rgOnStartButtons = new QButtonGroup(this);
    rgOnStartButtons->addButton(FUi->rbOnStart0, 0);
    rgOnStartButtons->addButton(FUi->rbOnStart1, 1);
    rgOnStartButtons->addButton(FUi->rbOnStart2, 2);
    // The five buttons are found by object name, rbChashe0 to rbChashe4; renaming one in the form
    // breaks this without a compile error. Here the id is the stored ChasheData value itself, with
    // no offset.
    rgChasheButtons = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        rgChasheButtons->addButton(rgChashe->findChild<QRadioButton*>(QStringLiteral("rbChashe%1").arg(i)), i);

    setFixedSize(590, 543);
    // Works through the pointers assigned above, so it cannot run earlier. The configuration's
    // values are not read here but at the first show.
    FormCreate();

    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(sbPathUser, &QToolButton::clicked, this, [this] { sbPathUserClick(); });
    connect(sbPalette, &QToolButton::clicked, this, [this] { sbPaletteClick(); });
    connect(sbFileStyle, &QToolButton::clicked, this, [this] { sbFileStyleClick(); });
    connect(sbDefaultMapStyles, &QToolButton::clicked, this, [this] { sbDefaultMapStylesClick(); });
    connect(btAddStyle, &QPushButton::clicked, this, [this] { btAddStyleClick(); });
    connect(btDelLr, &QPushButton::clicked, this, [this] { btDelLrClick(); });
    connect(btUpLr, &QPushButton::clicked, this, [this] { btUpLrClick(); });
    connect(btDownLr, &QPushButton::clicked, this, [this] { btDownLrClick(); });
    connect(btAutoRange, &QPushButton::clicked, this, [this] { btAutoRangeClick(); });
    connect(rgOnStartButtons, &QButtonGroup::idClicked, this, [this] { rgOnStartClick(); });
    fneStyleList->OnAfterDialog = [this] { fneStyleListAfterDialog(); };
}

// Defaulted here, where the ui header has made Ui::TFormOptions a complete type, as deleting the
// owned form requires.
TFormOptions::~TFormOptions() = default;

// Dereferences the global configuration without a test, so it has to exist before the dialog is
// first shown.
TVorlanCfg& TFormOptions::Cfg() const
{
    return *Globals().Cfg;
}

// Sets up what does not depend on the configuration, so that it need not be repeated at each show.
void TFormOptions::FormCreate()
{
    pcSetup->setCurrentIndex(0);
    btAutoRange->setToolTip(Q(DisplayLineBreaks(AUTO_RANGE_HINT)));
    FUi->lbDrawNote->setText(Q(DisplayLineBreaks(DRAW_NOTE)));
    seSelWidth->setRange(0, MAX_SEL_WIDTH);
    // The field takes tenths, but StoreSettings rounds to a whole number: 2.6 is stored as 3.
    seSelWidth->setDecimals(1);
    FillColorCombo(ccbSelColor);

    // Taken by reference, here and for the other file fields: with a copy, the titles and filters
    // set below would not reach the field.
    FileDialogRequest& startMap = feDefaultMap->Dialog();
    startMap.Title = QStringLiteral("Выбор стартовой карты");
    startMap.Filter = QStringLiteral("Карты (*.map)|*.map|Все файлы (*.*)|*.*");
    deStartMapPath->SetDialogTitle(QStringLiteral("Запрашивать имя карты, начиная с:"));
    deSetmapPath->SetDialogTitle(QStringLiteral("Путь для файла согласования карты:"));
    FileDialogRequest& dateFile = feDateFile->Dialog();
    dateFile.Title = QStringLiteral("Выбор файла настроек цвета по дате");
    dateFile.DefaultExt = QStringLiteral("set");
    dateFile.Filter = QStringLiteral("Файл настроек (set)|*.set|Все файлы (*.*)|*.*");
    FileDialogRequest& news = feFileNews->Dialog();
    news.Title = QStringLiteral("Выбор файла новостей");
    news.DefaultExt = QStringLiteral("txt");
    news.Filter = QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
    deDefaultLayerPath->SetDialogTitle(QStringLiteral("Путь для файлов слоёв"));
    FileDialogRequest& styleList = fneStyleList->Dialog();
    styleList.Title = QStringLiteral("Выбор списка файлов стилей");
    styleList.DefaultExt = QStringLiteral("stl");
    styleList.Filter = QStringLiteral("Все файлы (*.*)|*.*|Списки файлов стилей (*.stl)|*.stl");
    styleList.FilterIndex = 2;
    styleList.CreatePrompt = true;
}

void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred at the first show only; a dialog shown again stays where the user left it.
    if (!FPlaced) {
        FPlaced = true;
        // The available area leaves out panels and the taskbar. For an area of 1920 by 1080 at the
        // origin the centre is (959, 539), the dialog's own is (294, 271), so it moves to (665,
        // 268).
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    // Filled when the dialog appears, not on every return of the focus: the
    // questions and file dialogs it opens itself would otherwise undo the
    // edits made so far.
    FormActivate();
}

// Without a current user the answer is no. It is worked out at each call instead of being
// remembered, so filling the field, the file button and storing each go by the rights of that
// moment.
bool TFormOptions::MayChangeUsersFile()
{
    const MUser* user = Globals().CurrentUser.get();
    return user && user->HasRight(ADMINISTER_RIGHT);
}

// Overwrites the controls, and with them any edits not yet stored. StoreSettings is its
// counterpart: a setting added to one needs its line in the other, or it is shown but not saved,
// or saved from a control that was never filled.
void TFormOptions::FormActivate()
{
    const TVorlanCfg& cfg = Cfg();

    // A users file that does not exist is made anew with an administrator
    // of empty password, so only an administrator may point the program at
    // another one.
    const bool mayChangeUsers = MayChangeUsersFile();
    edPathUser->setText(Q(cfg.PathUsers));
    edPathUser->setEnabled(mayChangeUsers);
    sbPathUser->setEnabled(mayChangeUsers);
    edPalette->setText(Q(cfg.PaletteFile));
    cbEndPointView->setChecked(cfg.EndPointView);
    deSetmapPath->SetFolder(Q(cfg.SetMapPath));
    feDateFile->SetFileName(Q(cfg.DateFile));
    feFileNews->SetFileName(Q(cfg.FileNews));
    cbNetWork->setChecked((cfg.Options & TVorlanCfg::OPTION_NETWORK) != 0);
    cbTransColor->setChecked((cfg.Options & TVorlanCfg::OPTION_PALETTE) != 0);
    cbxTimeTested->setChecked(cfg.GetShowDrawTime());
    // A stored mode outside 0 to 4 leaves all five buttons clear, and StoreSettings then keeps it.
    SetChasheIndex(cfg.ChasheData);
    cbUseBmp->setChecked(cfg.UseBMP);
    cbUseBDE->setChecked(cfg.UseBDE);
    cbxMapBackup->setChecked(cfg.MapBackup);
    cbxRastrCache->setChecked(cfg.RastrCache);
    cbxOneInstance->setChecked(cfg.OnlyOneInstance);
    cbxSquareFromGA->setChecked(cfg.fSquareFromGA);

    if (cfg.DrawCount != 0) {
        rbDrawMulti->setChecked(true);
        // The index is the count less two: 4 passes select entry 2. A count of 1 gives -1, which
        // selects no entry.
        cbxDrawCount->setCurrentIndex(cfg.DrawCount - FIRST_PASS_COUNT);
    } else {
        rbDrawSingle->setChecked(true);
        cbxDrawCount->setCurrentIndex(0);
    }
    seLineDrawCount->setValue(cfg.LineDrawCount);
    seTextDrawCount->setValue(cfg.TextDrawCount);
    seSymDrawCount->setValue(cfg.SymDrawCount);
    seGeopointDrawCount->setValue(cfg.GeopointDrawCount);
    seDBDrawCount->setValue(cfg.DBDrawCount);
    cbxPrintRastrFlip->setChecked(cfg.PrintRastrFlip());

    seSelWidth->setValue(cfg.SelLineWidth);
    SetSelColor(cfg.SelLineColor);
    cbxFindInLayerReverse->setChecked(cfg.FindInLayerReverse);
    cbxLineToSymbol->setChecked(cfg.fLineToSymbol);
    deDefaultLayerPath->SetFolder(Q(cfg.DefaultLayerPath));
    cbxLinkLines->setChecked(cfg.LinkLines);
    cbxAfterLinkOnEdit->setChecked(cfg.fAfterLinkOnEdit);

    fneStyleList->SetFileName(Q(cfg.StyleList));
    edStyles->setText(Q(cfg.DefaultStyle));
    edDefaultMapStyles->setText(Q(cfg.DefaultMapStyle));
    FillStyleFiles(-1);

    // A stored open state outside the three choices selects none of them.
    SetOnStartIndex(int(cfg.GetOpenState()) - 1);
    feDefaultMap->SetFileName(Q(cfg.DefaultsMap));
    deStartMapPath->SetFolder(Q(cfg.StartMapPath));
    // Checking a button from code does not raise idClicked, so the two path fields are enabled or
    // disabled by calling the handler directly, after the choice has been set.
    rgOnStartClick();
}

// Gives 0 to 2, or -1 when no start choice is checked.
int TFormOptions::OnStartIndex() const
{
    return rgOnStartButtons->checkedId();
}

void TFormOptions::SetOnStartIndex(int index)
{
    CheckButton(rgOnStartButtons, index);
}

// Gives 0 to 4, or -1 when no button is checked.
int TFormOptions::ChasheIndex() const
{
    return rgChasheButtons->checkedId();
}

void TFormOptions::SetChasheIndex(int index)
{
    CheckButton(rgChasheButtons, index);
}

uint32_t TFormOptions::SelColor() const
{
    return ccbSelColor->currentData().toUInt();
}

// A colour outside the sixteen basic ones gets an entry of its own at the end, so opening the
// dialog and pressing OK does not change it. The entry stays for the dialog's lifetime, and
// findData finds it at the next show instead of adding another.
void TFormOptions::SetSelColor(uint32_t color)
{
    int index = ccbSelColor->findData(QVariant::fromValue(color));
    if (index < 0) {
        ccbSelColor->addItem(ColorIcon(color), QString(), QVariant::fromValue(color));
        index = ccbSelColor->count() - 1;
    }
    ccbSelColor->setCurrentIndex(index);
}

// Choice 1, or no choice, disables both fields. This affects editing only: StoreSettings saves
// both paths whether or not their fields are enabled.
void TFormOptions::rgOnStartClick()
{
    const int index = OnStartIndex();
    feDefaultMap->setEnabled(index == 0);
    deStartMapPath->setEnabled(index == 2);
}

// The file dialog starts from the field's present text. A cancelled dialog gives no value and
// leaves the field alone; a chosen file changes only the field, and the configuration gets it at
// OK.
void TFormOptions::ChooseIntoEdit(QLineEdit* edit, const QString& title, const QString& defaultExt,
                                  const QString& filter, bool mustExist)
{
    FileDialogRequest request;
    request.Title = title;
    request.DefaultExt = defaultExt;
    request.Filter = filter;
    request.MustExist = mustExist;
    request.StartPath = edit->text();
    if (std::optional<QString> chosen = ChooseFile(request, this))
        edit->setText(*chosen);
}

void TFormOptions::sbPathUserClick()
{
    // The button is disabled for others; the handler asks again so that no
    // other path leads here.
    if (!MayChangeUsersFile())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Выбор таблицы пользователей");
    request.DefaultExt = QStringLiteral("bin");
    request.Filter = QStringLiteral("Таблицы пользователей (*.bin)|*.bin|Все файлы (*.*)|*.*");
    // An empty field starts the dialog from the name "users", where ChooseIntoEdit would pass the
    // empty text on.
    request.StartPath = edPathUser->text().isEmpty() ? QStringLiteral("users") : edPathUser->text();
    if (std::optional<QString> chosen = ChooseFile(request, this))
        edPathUser->setText(*chosen);
}

void TFormOptions::sbPaletteClick()
{
    ChooseIntoEdit(edPalette, QStringLiteral("Выбор палитры цветов"), QStringLiteral("pal"),
                   QStringLiteral("Файлы палитр цветов (*.pal)|*.pal|Все файлы (*.*)|*.*"), true);
}

void TFormOptions::sbFileStyleClick()
{
    // mustExist is off here, unlike for the palette and the map styles; StoreSettings tests that
    // this file exists before loading it.
    ChooseIntoEdit(edStyles, QStringLiteral("Выбор стиля по умолчанию"), QStringLiteral("mst"),
                   QStringLiteral("Файлы стилей карты (*.mst)|*.mst|Все файлы (*.*)|*.*"), false);
}

void TFormOptions::sbDefaultMapStylesClick()
{
    ChooseIntoEdit(edDefaultMapStyles, QStringLiteral("Задать файл стилей по умолчанию"), QStringLiteral("stm"),
                   QStringLiteral("Файлы стилей (*.stm)|*.stm|Все файлы (*.*)|*.*"), true);
}

// Rebuilds the list in the order of StyleFiles(), so that a row number is also an index there. The
// delete and move handlers rely on this and have to call it after each change. A selected index
// outside the list, such as -1, selects nothing.
void TFormOptions::FillStyleFiles(int selected)
{
    lbxStyleFiles->clear();
    for (const std::string& name : StyleFiles().Strings())
        lbxStyleFiles->addItem(Q(name));
    if (selected >= 0 && selected < lbxStyleFiles->count())
        lbxStyleFiles->setCurrentRow(selected);
}

void TFormOptions::btAddStyleClick()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Добавление файла стилей");
    request.DefaultExt = QStringLiteral("stm");
    request.Filter = QStringLiteral("Файлы стилей (*.stm)|*.stm|Все файлы (*.*)|*.*");
    request.MustExist = true;
    std::optional<QString> chosen = ChooseFile(request, this);
    if (!chosen)
        return;
    try {
        StyleFiles().OpenFile(S(*chosen));
    } catch (const Exception& e) {
        // A damaged style file is not registered.
        ShowError(e.Message());
    }
    // Runs after a failed opening too, and then selects whatever entry is last. With no style
    // files the index is -1 and nothing is selected.
    FillStyleFiles(StyleFiles().Count() - 1);
}

void TFormOptions::btDelLrClick()
{
    const int index = lbxStyleFiles->currentRow();
    // currentRow() is -1 when nothing is selected; the upper bound protects the indexing of
    // Strings() below.
    if (index < 0 || index >= StyleFiles().Count())
        return;
    if (!ConfirmOkCancel("Удалить файл стилей " + StyleFiles().Strings()[size_t(index)] + "?"))
        return;
    StyleFiles().CloseFile(index);
    // Selects the entry that moved into the gap, or the new last one. Deleting row 2 of three
    // gives min(2, 1) = 1; deleting the only row gives min(0, -1) = -1, no selection.
    FillStyleFiles(std::min(index, StyleFiles().Count() - 1));
}

void TFormOptions::btUpLrClick()
{
    const int index = lbxStyleFiles->currentRow();
    // The first row cannot move up; testing for less than 1 covers both that row and -1, no
    // selection.
    if (index < 1 || index >= StyleFiles().Count())
        return;
    StyleFiles().Move(index, index - 1);
    // The selection follows the moved file, so repeated clicks carry it further up.
    FillStyleFiles(index - 1);
}

void TFormOptions::btDownLrClick()
{
    const int index = lbxStyleFiles->currentRow();
    // The last row, Count() - 1, has nothing below it to change places with. For an empty list the
    // bound is -1, so this returns as well.
    if (index < 0 || index >= StyleFiles().Count() - 1)
        return;
    StyleFiles().Move(index, index + 1);
    FillStyleFiles(index + 1);
}

void TFormOptions::fneStyleListAfterDialog()
{
    const std::string name = S(fneStyleList->FileName());
    // A name with no file behind it leaves the present style files as they are. It remains in the
    // field, and at OK StoreSettings writes the present list under it.
    if (!SettingFileExists(name))
        return;
    try {
        FileStream stream(SettingFile(name), FileMode::OpenRead);
        StyleFiles().LoadFromStream(stream);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    Cfg().StyleList = name;
    FillStyleFiles(-1);
}

void TFormOptions::btAutoRangeClick()
{
    rbDrawMulti->setChecked(true);
    // Entry 4 stands for 4 + 2 = 6 passes, the largest count offered. That gives each of the five
    // kinds of layer a pass of its own, 2 to 6, after the first pass. Only the controls change
    // here; OK stores them.
    cbxDrawCount->setCurrentIndex(4);
    seLineDrawCount->setValue(2);
    seSymDrawCount->setValue(3);
    seTextDrawCount->setValue(4);
    seGeopointDrawCount->setValue(5);
    seDBDrawCount->setValue(6);
}

// Failures that StoreSettings deals with itself, such as an unreadable plan-date file or a damaged
// default style, do not arrive here, so the dialog still closes after them.
void TFormOptions::btOkClick()
{
    try {
        StoreSettings();
    } catch (const Exception& e) {
        // Nothing is reported as saved that was not: the dialog stays open.
        ShowError(e.Message());
        return;
    }
    accept();
}

// The order matters: the fields go into the configuration first, the map model then takes its
// copies, and the file is saved after that. The style files come last, when the settings are
// already stored.
void TFormOptions::StoreSettings()
{
    TVorlanCfg& cfg = Cfg();

    // Without the right the stored path is kept, whatever the disabled field holds.
    if (MayChangeUsersFile())
        cfg.PathUsers = S(edPathUser->text());
    cfg.PaletteFile = S(edPalette->text());
    cfg.DefaultStyle = S(edStyles->text());
    cfg.DefaultMapStyle = S(edDefaultMapStyles->text());

    // Changes one bit and keeps the rest, so options without a control here pass through
    // unchanged: clearing 0b0010 in 0b0110 leaves 0b0100.
    const auto setBit = [&cfg](uint32_t bit, bool on) { cfg.Options = on ? (cfg.Options | bit) : (cfg.Options & ~bit); };
    setBit(TVorlanCfg::OPTION_NETWORK, cbNetWork->isChecked());
    setBit(TVorlanCfg::OPTION_PALETTE, cbTransColor->isChecked());
    // The running program is given the network and palette modes directly, besides the bits stored
    // for the next start.
    Switches().NetworkMode = cbNetWork->isChecked();
    SetPaletteMode(cbTransColor->isChecked() ? 1 : 0);
    cfg.SetShowDrawTime(cbxTimeTested->isChecked());

    const int chashe = ChasheIndex();
    // With no button checked the index is -1 and the stored mode stays. Comparing with the stored
    // mode keeps the restart message from appearing at every OK.
    if (chashe >= 0 && chashe != cfg.ChasheData) {
        cfg.ChasheData = static_cast<int16_t>(chashe);
        ShowMessage(RESTART_MESSAGE);
    }

    cfg.DefaultsMap = S(feDefaultMap->FileName());
    cfg.StartMapPath = S(deStartMapPath->Folder());
    // With no start choice the stored state stays as it was.
    if (OnStartIndex() >= 0)
        cfg.SetOpenState(static_cast<uint8_t>(OnStartIndex() + 1));
    cfg.EndPointView = cbEndPointView->isChecked();
    cfg.SetMapPath = S(deSetmapPath->Folder());

    const std::string dateFile = S(feDateFile->FileName());
    // Caught here and not in btOkClick, so that a failure clears the plan dates but does not stop
    // the remaining settings from being stored. The new name enters the configuration before the
    // loading and is therefore kept even then.
    try {
        if (dateFile != cfg.DateFile) {
            cfg.DateFile = dateFile;
            PlanDateFile().LoadFromFile(ResolveStoredPath(dateFile, ""));
        } else {
            PlanDateFile().ReloadIfChanged();
        }
    } catch (const Exception&) {
        // A missing or unreadable plan-date file leaves the rasters without
        // plan-date colours rather than half a list.
        PlanDateFile().Clear();
    }

    cfg.UseBDE = cbUseBDE->isChecked();
    cfg.UseBMP = cbUseBmp->isChecked();
    cfg.SelLineWidth = RoundedInt(seSelWidth->value());
    cfg.SelLineColor = SelColor();
    cfg.MapBackup = cbxMapBackup->isChecked();
    cfg.RastrCache = cbxRastrCache->isChecked();
    cfg.StyleList = S(fneStyleList->FileName());
    cfg.FileNews = S(feFileNews->FileName());
    cfg.FindInLayerReverse = cbxFindInLayerReverse->isChecked();
    cfg.OnlyOneInstance = cbxOneInstance->isChecked();

    // For a single pass only the count is written, as 0; the passes of the separate kinds of layer
    // keep their stored values and are shown again at the next opening.
    if (rbDrawSingle->isChecked()) {
        cfg.DrawCount = 0;
    } else {
        // A stored count the combo does not list stays as it was.
        if (cbxDrawCount->currentIndex() >= 0)
            cfg.DrawCount = cbxDrawCount->currentIndex() + FIRST_PASS_COUNT;
        cfg.LineDrawCount = seLineDrawCount->value();
        cfg.TextDrawCount = seTextDrawCount->value();
        cfg.SymDrawCount = seSymDrawCount->value();
        cfg.GeopointDrawCount = seGeopointDrawCount->value();
        cfg.DBDrawCount = seDBDrawCount->value();
    }

    cfg.fLineToSymbol = cbxLineToSymbol->isChecked();
    cfg.DefaultLayerPath = S(deDefaultLayerPath->Folder());
    cfg.LinkLines = cbxLinkLines->isChecked();
    cfg.fAfterLinkOnEdit = cbxAfterLinkOnEdit->isChecked();
    cfg.SetPrintRastrFlip(cbxPrintRastrFlip->isChecked());
    cfg.fSquareFromGA = cbxSquareFromGA->isChecked();

    // The map model reads its copies of the drawing and selection settings;
    // the cache mode stays as the running program has it until the restart
    // announced above.
    const int runningChashe = Switches().ChasheData;
    cfg.ApplyToMapSwitches();
    // Puts back the value read before the call above. If the program runs with mode 1 and the user
    // chose 3, the configuration saves 3 for the next start while the switches return to 1.
    Switches().ChasheData = runningChashe;

    // Has to come before Save, so that the file receives the normalised path.
    cfg.NormaliseSetMapPath();
    cfg.Save();

    // An unset or absent file, or no SimpleStyle object, means there is nothing to load, and the
    // present style stays.
    if (SettingFileExists(cfg.DefaultStyle) && Globals().SimpleStyle) {
        try {
            Globals().SimpleStyle->LoadFromFile(SettingFile(cfg.DefaultStyle));
        } catch (const Exception& e) {
            // The settings are saved by now; a damaged style file is shown
            // and the text layers keep what they had.
            ShowError(e.Message());
        }
    }

    // A blank name means that the list is not written. The name is trimmed for the test and for
    // the path alike, while the configuration keeps it as entered. An Exception thrown here
    // reaches btOkClick, which shows it and leaves the dialog open.
    if (!Trim(cfg.StyleList).empty())
        StyleFiles().SaveToFile(SettingFile(Trim(cfg.StyleList)));
}
