/*
 * Edits a map's properties on a scratch TMap, FWork, so that Cancel leaves the real map FMap
 * untouched. SetMap copies the properties into FWork, ShowValues fills the controls from it on
 * each activation, and the change handlers write edits back to it. Passwords go through
 * sub-dialogs that also work on FWork. btOkClick checks and loads the style file first, then
 * copies FWork into FMap. FMayClose ties OK to closing: a refused OK clears it, and closeEvent
 * then ignores the request until an OK succeeds or the dialog is rejected.
 */
#include "app/dialogs/TMapProperty.h"

#include "app/dialogs/MemoLines.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/TRegistrUser.h"
#include "database/search/TSetAdress.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TMapProperty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <stdexcept>

namespace {

constexpr size_t MAP_NAME_CHARS = 60;
// New, repeated and old passwords are all cut to this length, so they are compared in the same
// form in which they are stored.
constexpr size_t PASSWORD_CHARS = MAP_PASSWORD_MAX;
// Users of this level and above set a map's access level.
constexpr int ACCESS_LEVEL_RIGHT = 2;

const char* const FORMAT_WARNING = "Операция приведёт к потере некоторых настроек карты!\nПродолжить?";
const char* const PASSWORD_MISMATCH = "Несовпадение при вводе паролей";
const char* const WRONG_OLD_PASSWORD = "Неверно указан старый пароль";
// The line breaks are LF then CR, as the message box expects them.
const char* const NO_STYLE_FILE = "Указанный вами файл стилей не существует\n\r"
                                  "или не задано имя файла стилей.\n\r"
                                  "Задайте имя файла стилей карты.";

// The format pads to 12 places and Trim takes the padding off: 1234.5 is shown as "1234.50".
QString ShownNumber(double value)
{
    return QString::fromStdString(Trim(Format("%12.2f", value)));
}

std::string PasswordText(const QLineEdit* edit)
{
    return Utf8Left(edit->text().toStdString(), PASSWORD_CHARS);
}

} // namespace

TMapProperty::TMapProperty(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TMapProperty>())
{
    FUi->setupUi(this);
    edMapName = FUi->edMapName;
    meMapPrim = FUi->meMapPrim;
    edKoordX = FUi->edKoordX;
    edKoordY = FUi->edKoordY;
    edScale = FUi->edScale;
    cbxNewFormat = FUi->cbxNewFormat;
    btOk = FUi->btOk;
    BitBtn2 = FUi->BitBtn2;
    BitBtn3 = FUi->BitBtn3;
    rgMapAcces = FUi->rgMapAcces;
    feFileStyle = FUi->feFileStyle;
    cdMapPass = FUi->cdMapPass;
    btChangePass = FUi->btChangePass;
    btAdress = FUi->btAdress;
    sgMapUser = FUi->sgMapUser;
    btAddUser = FUi->btAddUser;
    btDelUser = FUi->btDelUser;
    btUserAccess = FUi->btUserAccess;

    // The button ids 0 to 3 are the indexes that AccessLevelToIndex and IndexToAccessLevel
    // translate, so they must stay in step with those functions.
    rgMapAccesItems = new QButtonGroup(this);
    rgMapAccesItems->addButton(FUi->rbAccess0, 0);
    rgMapAccesItems->addButton(FUi->rbAccess1, 1);
    rgMapAccesItems->addButton(FUi->rbAccess2, 2);
    rgMapAccesItems->addButton(FUi->rbAccess3, 3);

    // Changes of the texts, also those made while filling (the change
    // handlers look at the changes-live flag themselves); clicks of the
    // radio items and check boxes only from the user.
    connect(edMapName, &QLineEdit::textChanged, this, [this] { edMapNameChange(); });
    connect(meMapPrim, &QPlainTextEdit::textChanged, this, [this] { meMapPrimChange(); });
    connect(edKoordX, &QLineEdit::textChanged, this, [this] { edKoordXChange(); });
    connect(edKoordY, &QLineEdit::textChanged, this, [this] { edKoordYChange(); });
    connect(edScale, &QLineEdit::textChanged, this, [this] { edScaleChange(); });
    connect(rgMapAccesItems, &QButtonGroup::idClicked, this, [this](int index) { rgMapAccesClick(index); });
    connect(cbxNewFormat, &QCheckBox::clicked, this, [this] { cbxNewFormatClick(); });
    connect(cdMapPass, &QCheckBox::clicked, this, [this] { cdMapPassClick(); });
    connect(btChangePass, &QPushButton::clicked, this, [this] { btChangePassClick(); });
    connect(btAdress, &QPushButton::clicked, this, [this] { btAdressClick(); });
    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Help has no action.

    FileDialogRequest& styleDialog = feFileStyle->Dialog();
    styleDialog.Title = QStringLiteral("Выбор файла стилей слоев");
    styleDialog.Filter = QStringLiteral("Файлы стилей карты (*.stm)|*.stm|Все файлы (*.*)|*.*");
    styleDialog.DefaultExt = QStringLiteral("stm");
    styleDialog.MustExist = true;

    // The layout is made current before FormCreate, because SizeUserColumns measures the grid's
    // viewport there.
    setFixedSize(size());
    layout()->activate();
    FormCreate();
}

TMapProperty::~TMapProperty()
{
    FormDestroy();
}

void TMapProperty::FormCreate()
{
    // The scratch map must exist before SetMap or any change handler runs, as they use FWork
    // without a null check.
    FWork = std::make_unique<TMap>();
    FMayClose = true;
    SizeUserColumns();
    sgMapUser->setRowCount(0);
    // A user below the level needed cannot choose; the handler checks too.
    rgMapAcces->setEnabled(MayChangeAccessLevel());
}

void TMapProperty::SizeUserColumns()
{
    // The description column takes what the others leave of the grid's
    // inner width.
    sgMapUser->horizontalHeader()->setMinimumSectionSize(12);
    const int width = sgMapUser->viewport()->width();
    // The other columns take 36 + 96 + 5 * 12 = 192, and subtracting 201 leaves 9 pixels spare. A
    // viewport 500 wide gives the description 299; below 213 it stays at the minimum of 12.
    const int widths[8] = {36, 96, std::max(12, width - 201), 12, 12, 12, 12, 12};
    for (int column = 0; column < 8; ++column)
        sgMapUser->setColumnWidth(column, widths[column]);
}

void TMapProperty::FormDestroy()
{
    FWork.reset();
}

// With nobody logged on the answer is no; otherwise level 2 and above may change the access level.
bool TMapProperty::MayChangeAccessLevel()
{
    const MUser* user = Globals().CurrentUser.get();
    return user && user->Level() >= ACCESS_LEVEL_RIGHT;
}

// The map is not owned. Call this before showing the dialog, since the controls are filled from
// FWork; a null map leaves FWork as it is and turns OK into a plain close.
void TMapProperty::SetMap(TMap* map)
{
    FMap = map;
    if (map)
        FWork->AssignProperties(*map);
}

void TMapProperty::ShowValues()
{
    // While this is off, the memo and number handlers ignore the changes made by filling.
    // Otherwise showing a number rounded to two decimals would write the rounded value back into
    // FWork.
    FChangesLive = false;
    TMap& work = *FWork;
    edMapName->setText(QString::fromStdString(work.Name()));
    meMapPrim->clear();
    ShowMemoLines(*meMapPrim, work.Description());
    // The lookup gives null for an index without a button, and the selection then stays as it was.
    if (QAbstractButton* item = rgMapAccesItems->button(AccessLevelToIndex(work.AccessLevel())))
        item->setChecked(true);
    cdMapPass->setChecked(work.IsPasswordProtected());
    btChangePass->setEnabled(work.IsPasswordProtected());
    // The style name is read from the real map rather than FWork, because btOkClick also sets it
    // on FMap directly.
    feFileStyle->SetFileName(FMap ? QString::fromStdString(FMap->StyleFileName()) : QString());
    edKoordX->setText(ShownNumber(work.SavedView().X));
    edKoordY->setText(ShownNumber(work.SavedView().Y));
    edScale->setText(ShownNumber(work.SavedView().Scale));
    cbxNewFormat->setChecked(work.MapListCode() == MAP_LIST_CODE_NEW);
    FChangesLive = true;
}

void TMapProperty::FormActivate()
{
    // Refilling is repeatable: values the handlers have already put into FWork come back as
    // edited.
    ShowValues();
}

void TMapProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The grid may get its final width only when shown, so the columns sized in FormCreate are
    // measured again.
    SizeUserColumns();
    // Without a window manager the dialog may never be told it became
    // active, so the first showing counts as an activation.
    FormActivate();
}

void TMapProperty::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; the tests let
    // through just the gain, and only for a visible dialog.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

bool TMapProperty::FormCloseQuery()
{
    return FMayClose;
}

void TMapProperty::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the dialog open, which leaves the user with the fields to correct
    // after a refused OK.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TMapProperty::edMapNameChange()
{
    // FWork gets at most the permitted length while the field may hold more; the next refill shows
    // the shortened name.
    FWork->SetName(Utf8Left(edMapName->text().toStdString(), MAP_NAME_CHARS));
    FWork->SetPropertiesModified(true);
}

void TMapProperty::meMapPrimChange()
{
    if (!FChangesLive)
        return;
    TakeMemoLines(*meMapPrim, FWork->Description());
    FWork->SetPropertiesModified(true);
}

// Shared by the three numeric fields; value refers straight into FWork's saved view. Text that
// parses is stored at once. Text that does not is replaced by the stored number, so with 1500
// stored the field returns to "1500.00".
void TMapProperty::NumberChanged(QLineEdit& field, double& value)
{
    if (!FChangesLive)
        return;
    double typed = 0;
    if (TryStrToFloat(field.text().toStdString(), typed)) {
        value = typed;
        FWork->SetPropertiesModified(true);
        return;
    }
    // Without the blocker, setText would emit textChanged and enter this handler again.
    const QSignalBlocker blocker(field);
    field.setText(ShownNumber(value));
}

void TMapProperty::edKoordXChange()
{
    NumberChanged(*edKoordX, FWork->SavedView().X);
}

void TMapProperty::edKoordYChange()
{
    NumberChanged(*edKoordY, FWork->SavedView().Y);
}

void TMapProperty::edScaleChange()
{
    NumberChanged(*edScale, FWork->SavedView().Scale);
}

void TMapProperty::rgMapAccesClick(int index)
{
    // The click has already moved the selection, so a user without the right gets the button of
    // the stored level checked again.
    if (!MayChangeAccessLevel()) {
        const QSignalBlocker blocker(rgMapAccesItems);
        if (QAbstractButton* item = rgMapAccesItems->button(AccessLevelToIndex(FWork->AccessLevel())))
            item->setChecked(true);
        return;
    }
    FWork->SetAccessLevel(IndexToAccessLevel(index));
    FWork->SetPropertiesModified(true);
}

// Choosing the new list code needs no question, while going back to the old one must be confirmed.
// On refusal the box is checked again and FWork is neither changed nor marked modified; setChecked
// does not emit clicked, so the handler is not re-entered.
void TMapProperty::cbxNewFormatClick()
{
    if (cbxNewFormat->isChecked()) {
        FWork->SetListCode(MAP_LIST_CODE_NEW);
    } else if (AskQuestion(FORMAT_WARNING, DialogButtons::OkCancel, MessageKind::Warning) == DialogResult::Ok) {
        FWork->SetListCode(MAP_LIST_CODE_OLD);
    } else {
        cbxNewFormat->setChecked(true);
        return;
    }
    FWork->SetPropertiesModified(true);
}

// The result says whether the dialog was accepted, not whether a password was set; FPasswordStored
// tells that. Entering "abc" and "abd" warns and returns true, so the caller's loop asks again.
// Two empty entries also return true with nothing stored, and cancelling returns false, which ends
// the loop.
bool TMapProperty::AskNewPassword()
{
    TRegistrUser dialog(this);
    dialog.SetMode(TRegistrUser::MODE_MAP_PASSWORD);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::string password = PasswordText(dialog.edUserPass());
    const std::string repeated = PasswordText(dialog.edConfirm());
    if (password != repeated)
        ShowWarning(PASSWORD_MISMATCH);
    else if (!password.empty()) {
        FWork->SetPassword(password);
        FPasswordStored = true;
    }
    return true;
}

// Returns and reports like AskNewPassword, but the old password must match first. In this mode the
// dialog's edUserName field carries the old password.
bool TMapProperty::ChangePassword()
{
    TRegistrUser dialog(this);
    dialog.SetMode(TRegistrUser::MODE_CHANGE_PASSWORD);
    dialog.setWindowTitle(dialog.windowTitle() + "карты");
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::string old = PasswordText(dialog.edUserName());
    const std::string password = PasswordText(dialog.edUserPass());
    const std::string repeated = PasswordText(dialog.edConfirm());
    if (!FWork->CheckPassword(old))
        ShowWarning(WRONG_OLD_PASSWORD);
    else if (password != repeated)
        ShowWarning(PASSWORD_MISMATCH);
    else if (!password.empty()) {
        // An empty new password would silently lift the protection while
        // the box still promised it; it sets nothing, as for a new one.
        FWork->SetPassword(password);
        FPasswordStored = true;
    }
    return true;
}

// The output argument is written only when the dialog is accepted; on false the caller must not
// use it.
bool TMapProperty::AskCurrentPassword(std::string& password)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(windowTitle());
    dialog.setLabelText(QStringLiteral("Пароль карты:"));
    dialog.setTextEchoMode(QLineEdit::Password);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = Utf8Left(dialog.textValue().toStdString(), PASSWORD_CHARS);
    return true;
}

// The box has already toggled when the click arrives, so its state is the user's wish. Checking it
// asks until a password is stored or the user cancels; unchecking needs the current password. If
// either attempt fails, the box goes back to its former state.
void TMapProperty::cdMapPassClick()
{
    const QSignalBlocker blocker(cdMapPass);
    // Cleared first, because a leftover true would skip the loop and leave the box checked with no
    // password asked for.
    FPasswordStored = false;
    if (cdMapPass->isChecked()) {
        while (!FPasswordStored && AskNewPassword()) {
        }
        if (!FPasswordStored)
            cdMapPass->setChecked(false);
    } else {
        std::string password;
        if (AskCurrentPassword(password) && FWork->CheckPassword(password))
            FWork->ClearPassword();
        else
            cdMapPass->setChecked(true);
    }
    // The button follows the password actually held in FWork, not the outcome of the questions.
    btChangePass->setEnabled(FWork->IsPasswordProtected());
    FPasswordStored = false;
}

void TMapProperty::btChangePassClick()
{
    if (!cdMapPass->isChecked())
        return;
    FPasswordStored = false;
    // Repeats after a wrong old password, a mismatch or an empty new one, and ends once a password
    // is stored or the user cancels.
    while (!FPasswordStored && ChangePassword()) {
    }
    FPasswordStored = false;
}

void TMapProperty::btAdressClick()
{
    {
        // The inner block destroys the sub-dialog before the fields are refilled.
        TSetAdress dialog(this);
        dialog.SetMaps(FWork.get(), FMap);
        dialog.exec();
    }
    // The activation that follows a sub-dialog refills the fields; without
    // a window manager it may not come, so they are refilled here as well.
    ShowValues();
}

// Everything that can be refused is checked before FMap changes. A missing or unreadable style
// file clears FMayClose, shows a message and puts the focus on the file field, with the dialog
// still open.
void TMapProperty::btOkClick()
{
    if (!FMap) {
        FMayClose = true;
        accept();
        return;
    }
    const std::string styleName = Trim(feFileStyle->FileName().toStdString());
    // The map file's folder is passed along to resolve the name; an empty name skips this and is
    // refused below.
    const std::string styleFile = styleName.empty() ? std::string() : ResolveStoredPath(styleName, FolderPart(FMap->FileName()));
    if (styleFile.empty() || !FileExists(styleFile)) {
        FMayClose = false;
        ShowWarning(NO_STYLE_FILE);
        feFileStyle->setFocus();
        return;
    }
    // The style file is loaded before the map takes anything, so that a
    // file that cannot be read leaves the real map as it was.
    std::shared_ptr<TStyleFile> loaded;
    try {
        // A loader installed in the switches takes precedence; without one the file is read into a
        // new TStyleFile here.
        if (Switches().LoadStyleFile)
            loaded = Switches().LoadStyleFile(styleFile);
        else {
            loaded = std::make_shared<TStyleFile>();
            loaded->LoadFromFile(styleFile);
        }
        // A loader that returns null without throwing is turned into an exception, so both kinds
        // of failure end in the same handler.
        if (!loaded)
            throw std::runtime_error("Не удалось загрузить файл стилей " + styleName);
    } catch (const std::exception& e) {
        FMayClose = false;
        ShowError(e.what());
        feFileStyle->setFocus();
        return;
    }
    // For a user without the right, the map's own level is put into FWork first, so the copy below
    // cannot alter it.
    if (!MayChangeAccessLevel())
        FWork->SetAccessLevel(FMap->AccessLevel());
    FMap->AssignProperties(*FWork);
    // The map keeps the name as entered, trimmed, and not the resolved path that was used for
    // loading.
    FMap->SetStyleFileName(styleName);
    FMap->SetStyleFile(std::move(loaded));
    FMayClose = true;
    accept();
}

void TMapProperty::BitBtn2Click()
{
    reject();
}

void TMapProperty::reject()
{
    // Cancelling must work after a refused OK too, so the flag that OK cleared is set again before
    // the dialog closes.
    FMayClose = true;
    QDialog::reject();
}
