/*
 * Runs the floating tool panel of the map editor: a click on it becomes a command to the main
 * window, and the main window sets its buttons, texts and height in return. Button and menu
 * handlers go through Handle, which shows an Exception as a message. FEnabled separates the two
 * directions: it is false while code changes the panel, and handlers that test it then send
 * nothing back. Most edit and select commands end with ReturnFocus, so that the keyboard works on
 * the map again. The panel's position is read from the configuration at creation and written back
 * on destruction.
 */
#include "app/mainwindow/TEditPanel.h"

#include "app/mainwindow/ActionImages.h"
#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/EditPanelSteps.h"
#include "app/mainwindow/MapEditModes.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/TTableKoord.h"
#include "tools/objecttools/TfmSymKoord.h"
#include "ui_TEditPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <array>

namespace {

// The button is a pointer to member, so the table can be constant and is applied to the form of
// the panel at hand.
struct ModeInfo {
    const char* Text;
    QToolButton* Ui::TEditPanel::*Button; // none: no button changes
};

// SetMode uses its argument as the index. Rows 0 to 5 must keep the order of the TMapEditMode
// values; rows 6 and 7 stand for picking an object and a fragment.
constexpr std::array<ModeInfo, 8> MODES{{
    {"Операции редактирования", nullptr},
    {"Корр. контура", &Ui::TEditPanel::sbEditPoly},
    {"Корр. линии", &Ui::TEditPanel::sbEditLine},
    {"Корр. текста", &Ui::TEditPanel::sbEditText},
    {"Корр. сноски", &Ui::TEditPanel::sbEditNote},
    {"Коор. знака", &Ui::TEditPanel::sbEditPoint},
    {"Выбор объекта", &Ui::TEditPanel::sbSelect},
    {"Выбор фрагмента", &Ui::TEditPanel::sbSetView},
}};

// Texts and notes keep at most this many characters (code-page bytes in
// the store).
constexpr size_t TEXT_CAPACITY = 255;
// The height box when it holds no number and there is no main window to
// ask for the current value.
constexpr double DEFAULT_HEIGHT_VALUE = 10;
// Distances kept from the right and bottom screen edges: the default place
// sits a little further in than the limit a moved window is held to.
constexpr int DEFAULT_RIGHT_GAP = 28;
constexpr int DEFAULT_BOTTOM_GAP = 22;
constexpr int SCREEN_GAP = 8;

// The fixed rectangle serves when Qt reports no primary screen.
QRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The designed height of a row (the rows have fixed heights in the form).
int RowHeight(const QWidget* row)
{
    // The height comes from the size hint and limits, not from the current geometry, so it also
    // holds for a row that is hidden at the moment. Where minimum and maximum are equal, the clamp
    // gives just that height.
    return std::clamp(row->sizeHint().height(), row->minimumHeight(), row->maximumHeight());
}

// Enter in the height box gives the keyboard back to the main window.
class ReturnKeyFilter : public QObject {
public:
    ReturnKeyFilter(QObject* parent, std::function<void()> onReturn) : QObject(parent), FOnReturn(std::move(onReturn))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FOnReturn();
                // Returning true ends the handling here, so the edit box itself does not see the
                // key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnReturn;
};

} // namespace

TEditPanel::TEditPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TEditPanel>())
{
    ui->setupUi(this);
    setObjectName("EditPanel");
    ui->edText->setMaxLength(int(TEXT_CAPACITY));
    ApplyActionImages(*this);
    // Buttons without a picture show their hints instead.
    for (QToolButton* button : findChildren<QToolButton*>())
        if (button->text().isEmpty() && button->icon().isNull() && button->arrowType() == Qt::NoArrow)
            button->setText(button->toolTip());
    MakeToolsMenu();
    ConnectHandlers();

    ui->sbTableKoord->setChecked(false);
    ui->sbBalance->hide(); // the editor row is on at creation
    // No button is pressed yet, so the text inputs and the card button start hidden.
    ShowInputsFor(nullptr);

    int left = -1;
    int top = -1;
    if (const TVorlanCfg* cfg = Globals().Cfg.get()) {
        left = cfg->EditPanelX;
        top = cfg->EditPanelY;
    }
    const QRect area = WorkArea();
    // -1 in the configuration stands for no saved place, separately for each coordinate. With a
    // work area 1920 wide and a panel of 200 the default left edge is 1920 - 200 - 28 = 1692.
    if (left == -1)
        left = area.width() - width() - DEFAULT_RIGHT_GAP;
    if (top == -1)
        top = area.height() - height() - DEFAULT_BOTTOM_GAP;
    move(std::max(left, 0), std::max(top, 0));
}

TEditPanel::~TEditPanel()
{
    // The configuration may be absent, in the constructor as well as here; the place is then
    // simply not kept.
    if (TVorlanCfg* cfg = Globals().Cfg.get()) {
        cfg->EditPanelX = pos().x();
        cfg->EditPanelY = pos().y();
    }
}

TMapWindow* TEditPanel::MainWindow() const
{
    // The cast gives null when the panel has no parent or a parent of another class, so each
    // caller tests the result.
    return dynamic_cast<TMapWindow*>(parentWidget());
}

QLabel* TEditPanel::lbStatEdit() const
{
    return ui->lbStatEdit;
}

QToolButton* TEditPanel::sbTableKoord() const
{
    return ui->sbTableKoord;
}

QToolButton* TEditPanel::sbSelect() const
{
    return ui->sbSelect;
}

QToolButton* TEditPanel::sbSetView() const
{
    return ui->sbSetView;
}

QToolButton* TEditPanel::sbCard() const
{
    return ui->sbCard;
}

QWidget* TEditPanel::plOper() const
{
    return ui->plOper;
}

QLineEdit* TEditPanel::edText() const
{
    return ui->edText;
}

QLineEdit* TEditPanel::edHT() const
{
    return ui->edHT;
}

void TEditPanel::MakeToolsMenu()
{
    FTools = new QMenu(this);
    FTools->setObjectName("pmTools");
    const auto add = [this](const char* name, const char* text, void (TEditPanel::*handler)()) {
        QAction* action = FTools->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        // The member pointer is captured by value, since add has returned long before the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, handler] { Handle(handler); });
    };
    add("miCopyObj", "Копировать...", &TEditPanel::sbCopyClick);
    add("miMoveObj", "Перенести...", &TEditPanel::sbMoveClick);
    FTools->addSeparator();
    add("miCentrPolygon", "Отбивка контура...", &TEditPanel::sbCentrPolygonClick);
    add("miAutoCP", "Отбивка - автомат", &TEditPanel::miAutoCPClick);
    // With this policy Qt sends a signal instead of a context menu event. The position arrives in
    // panel coordinates, while popup needs screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FTools->popup(mapToGlobal(at)); });
}

void TEditPanel::ConnectHandlers()
{
    const auto on = [this](QToolButton* button, void (TEditPanel::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { Handle(handler); });
    };
    on(ui->sbEditPoly, &TEditPanel::sbEditPolyClick);
    on(ui->sbEditLine, &TEditPanel::sbEditLineClick);
    on(ui->sbEditText, &TEditPanel::sbEditTextClick);
    on(ui->sbEditPoint, &TEditPanel::sbEditPointClick);
    on(ui->sbEditNote, &TEditPanel::sbEditNoteClick);
    on(ui->sbSelect, &TEditPanel::sbSelectClick);
    on(ui->sbSetView, &TEditPanel::sbSetViewClick);
    on(ui->btOk, &TEditPanel::btOkClick);
    on(ui->btCancel, &TEditPanel::btCancelClick);
    on(ui->sbDel, &TEditPanel::sbDelClick);
    on(ui->sbTableKoord, &TEditPanel::sbTableKoordClick);
    on(ui->sbInfo, &TEditPanel::sbInfoClick);
    on(ui->sbMemo, &TEditPanel::sbMemoClick);
    on(ui->sbBalance, &TEditPanel::sbBalanceClick);
    on(ui->sbSetMap, &TEditPanel::sbSetMapClick);
    on(ui->sbCopy, &TEditPanel::sbCopyClick);
    on(ui->sbMove, &TEditPanel::sbMoveClick);
    on(ui->sbCentrPolygon, &TEditPanel::sbCentrPolygonClick);
    on(ui->sbObjMove, &TEditPanel::sbObjMoveClick);
    on(ui->sbObjRotate, &TEditPanel::sbObjRotateClick);
    on(ui->sbHTDown, &TEditPanel::sbHTDownClick);
    on(ui->sbCard, &TEditPanel::sbCardClick);
    on(ui->sbHTUp, &TEditPanel::sbHTUpClick);
    // Only typing changes the text on the map: SetText must not echo the
    // object's own text back into it.
    connect(ui->edText, &QLineEdit::textEdited, this, [this] { Handle(&TEditPanel::edTextChange); });
    // Unlike textEdited, textChanged also fires when code sets the text, which is why
    // SetHeightValue lowers FEnabled around its change.
    connect(ui->edHT, &QLineEdit::textChanged, this, [this] { Handle(&TEditPanel::edHTChange); });
    // The filter is a child of the panel and is deleted with it, so the captured pointer does not
    // outlive the panel.
    ui->edHT->installEventFilter(new ReturnKeyFilter(this, [this] { ReturnFocus(); }));
}

void TEditPanel::Handle(void (TEditPanel::*handler)())
{
    // Exceptions must not travel through Qt's signal code, so they end here. Only Exception and
    // classes derived from it are caught.
    try {
        (this->*handler)();
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

void TEditPanel::WithMap(void (*command)(TMapWindow&))
{
    // Commands that need a map share these tests. The parameter is a plain function pointer, so a
    // lambda passed here cannot capture anything.
    TMapWindow* main = MainWindow();
    if (main && FEnabled && main->Map())
        command(*main);
}

void TEditPanel::ReturnFocus()
{
    if (TMapWindow* main = MainWindow()) {
        // The panel is a top-level window of its own: the main window has to become active first,
        // as setFocus alone takes effect only in an active window.
        main->activateWindow();
        main->setFocus();
    }
}

void TEditPanel::SetMode(int mode)
{
    // A number outside the table is ignored and the old mode stays. Mode 0 has no button, so it
    // changes the text and leaves the pressed button as it is.
    if (mode < 0 || mode >= int(MODES.size()))
        return;
    FEnabled = false;
    FMode = mode;
    ui->lbStatEdit->setText(QString::fromUtf8(MODES[size_t(mode)].Text));
    if (MODES[size_t(mode)].Button)
        PressButton((*ui).*MODES[size_t(mode)].Button);
    FEnabled = true;
}

void TEditPanel::SetEditorOn(bool on)
{
    // Repeating the current state does nothing, so the panel is not resized or moved without need.
    if (on == FEditorOn)
        return;
    FEditorOn = on;
    // The new height is added up from the rows that will be visible, because the layout may not
    // have caught up with show and hide yet.
    int clientHeight = RowHeight(ui->plCommand) + RowHeight(ui->plInfo);
    if (on) {
        clientHeight += RowHeight(ui->plOper);
        ui->plOper->show();
        ui->sbBalance->hide();
    } else {
        ui->plOper->hide();
        ui->sbBalance->show();
        ui->sbObjMove->setChecked(false);
        ui->sbObjRotate->setChecked(false);
    }
    resize(width(), clientHeight);
    // Turning the editor on makes the panel taller, which could push its lower edge off the
    // screen.
    KeepOnScreen();
}

void TEditPanel::KeepOnScreen()
{
    const QRect area = WorkArea();
    // The limit at 0 is applied last, so a panel larger than the screen still shows its left edge.
    // With a work area 1920 wide and a panel of 200, a position of 1800 becomes 1712.
    const int left = std::max(0, std::min(pos().x(), area.width() - width() - SCREEN_GAP));
    const int top = std::max(0, std::min(pos().y(), area.height() - height() - SCREEN_GAP));
    move(left, top);
}

void TEditPanel::PressButton(QToolButton* button)
{
    // Exactly one of these buttons is down after the call, also when the user clicked the one that
    // was already down and Qt had released it.
    for (QToolButton* b : {ui->sbEditPoly, ui->sbEditLine, ui->sbEditText, ui->sbEditNote, ui->sbEditPoint,
                           ui->sbSelect, ui->sbSetView})
        b->setChecked(b == button);
    ShowInputsFor(button);
}

void TEditPanel::ShowInputsFor(QToolButton* button)
{
    // The text inputs replace the notes button and the mode text while a
    // text or a callout note is edited.
    const bool textInput = button && (button == ui->sbEditText || button == ui->sbEditNote);
    ui->edText->setVisible(textInput);
    ui->edHT->setVisible(textInput);
    ui->sbHT->setVisible(textInput);
    ui->sbMemo->setVisible(!textInput);
    ui->lbStatEdit->setVisible(!textInput);
    ui->sbCard->setVisible(button && (button == ui->sbEditPoly || button == ui->sbEditLine));
}

std::string TEditPanel::TextToBox(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // The box has a single line, so a carriage return is shown as # and the line feed is
        // dropped: "a\r\nb" becomes "a#b", and a line feed on its own disappears. Going byte by
        // byte does not harm UTF-8, whose multibyte characters contain no ASCII bytes.
        if (c == '\r')
            shown += '#';
        else if (c != '\n')
            shown += c;
    }
    return Utf8Left(shown, TEXT_CAPACITY);
}

std::string TEditPanel::TextFromBox(const std::string& shown)
{
    std::string text;
    text.reserve(shown.size());
    for (char c : shown) {
        // Each # becomes a line break, including one the user typed; that is how a new line is
        // entered in the box.
        if (c == '#')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

void TEditPanel::SetText(const std::string& text)
{
    ui->edText->setText(QString::fromStdString(TextToBox(text)));
}

std::string TEditPanel::GetText() const
{
    return TextFromBox(ui->edText->text().toStdString());
}

void TEditPanel::SetHeightValue(double value)
{
    // setText calls edHTChange before it returns, and the lowered flag keeps the value from being
    // sent to the main window. Afterwards the flag is true whatever it was before, so this must
    // not be called where it has to stay false.
    FEnabled = false;
    ui->edHT->setText(QString::fromStdString(Format("%.2f", value)));
    FEnabled = true;
}

double TEditPanel::GetHeightValue() const
{
    return StrToFloat(ui->edHT->text().toStdString());
}

void TEditPanel::ShowHeightBox(bool on)
{
    // Only the height box and the notes button change places; the text box and the mode text stay
    // as ShowInputsFor left them.
    ui->edHT->setVisible(on);
    ui->sbHT->setVisible(on);
    ui->sbMemo->setVisible(!on);
}

void TEditPanel::EditModeClick(QToolButton* button, const char* caption, const char* text, int editMode, bool status)
{
    // The button and the inputs follow the click even without a main window or with FEnabled down;
    // only the commands after the test are held back.
    PressButton(button);
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled)
        return;
    // A null caption leaves the window title as it is, which the contour and line modes use.
    if (caption)
        setWindowTitle(QString::fromUtf8(caption));
    ui->lbStatEdit->setText(QString::fromUtf8(text));
    // The edit mode has a meaning only within smEdit, so both are set together.
    main->SetSelectMode(smEdit);
    main->SetEditMode(TMapEditMode(editMode));
    if (status)
        main->UpdateObjectStatus();
    ReturnFocus();
}

void TEditPanel::sbEditPolyClick()
{
    EditModeClick(ui->sbEditPoly, nullptr, "Редакт. контура", emContour, true);
}

void TEditPanel::sbEditLineClick()
{
    EditModeClick(ui->sbEditLine, nullptr, "Редакт. линии", emLine, true);
}

void TEditPanel::sbEditTextClick()
{
    EditModeClick(ui->sbEditText, "Корр. текста", "Редакт. текста", emText, true);
}

void TEditPanel::sbEditPointClick()
{
    EditModeClick(ui->sbEditPoint, "Коор. знака", "Редакт. знака", emSymbol, true);
}

void TEditPanel::sbEditNoteClick()
{
    // The note mode shows no object status.
    EditModeClick(ui->sbEditNote, "Корр. сноски", "Редакт. сноски", emNote, false);
}

void TEditPanel::sbSelectClick()
{
    PressButton(ui->sbSelect);
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled)
        return;
    ui->lbStatEdit->setText("Выбор объекта");
    main->SetSelectMode(smObject);
    ReturnFocus();
}

void TEditPanel::sbSetViewClick()
{
    PressButton(ui->sbSetView);
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled)
        return;
    ui->lbStatEdit->setText("Выбор фрагмента");
    main->SetSelectMode(smFragment);
    ReturnFocus();
}

void TEditPanel::btOkClick()
{
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled)
        return;
    main->FinishInput();
    ReturnFocus();
    // The status is refreshed last, so that it describes the object as FinishInput left it.
    main->UpdateObjectStatus();
}

void TEditPanel::btCancelClick()
{
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled)
        return;
    main->CancelInput();
    ReturnFocus();
    main->UpdateObjectStatus();
}

void TEditPanel::sbDelClick()
{
    if (TMapWindow* main = MainWindow())
        main->DeleteSelected();
}

void TEditPanel::sbTableKoordClick()
{
    TMapWindow* main = MainWindow();
    if (!main || !FEnabled || !main->Map() || !main->Map()->CurrentLayer())
        return;
    TMapLayer* layer = main->Map()->CurrentLayer();
    // A layer of signs uses the one catalogue window shared through Globals, other layers the main
    // window's own coordinate table. In both cases a second click closes what the first opened.
    if (layer->ItemType() == IT_SIGN) {
        TfmSymKoord* catalogue = Globals().fmSymKoord.get();
        if (!catalogue)
            return;
        if (catalogue->isVisible()) {
            catalogue->hide();
        } else {
            // The catalogue gets the current layer each time before it is shown, as the layer may
            // have changed while it was hidden. The cast gives null if the layer is not a
            // TSymLayer.
            catalogue->SetSymLayer(dynamic_cast<TSymLayer*>(layer));
            catalogue->show();
        }
        return;
    }
    if (main->TableKoord() && main->TableKoord()->isVisible())
        main->CloseKoordTable();
    else
        main->ShowKoordTable();
}

void TEditPanel::sbInfoClick()
{
    WithMap([](TMapWindow& main) { main.ToggleDataView(); });
}

void TEditPanel::sbMemoClick()
{
    WithMap([](TMapWindow& main) { main.ToggleMemoView(); });
}

void TEditPanel::sbBalanceClick()
{
    WithMap([](TMapWindow& main) { main.ShowAreaBalance(); });
}

void TEditPanel::sbSetMapClick()
{
    WithMap([](TMapWindow& main) { main.WriteSetMapFile(); });
}

void TEditPanel::sbCopyClick()
{
    WithMap([](TMapWindow& main) { main.CopyObjectToLayer(false); });
}

void TEditPanel::sbMoveClick()
{
    WithMap([](TMapWindow& main) { main.MoveObjectToLayer(false); });
}

void TEditPanel::sbCentrPolygonClick()
{
    TMapWindow* main = MainWindow();
    if (main && FEnabled)
        main->BuildLineContour(false);
}

void TEditPanel::miAutoCPClick()
{
    WithMap([](TMapWindow& main) { main.BuildLineContour(true); });
}

void TEditPanel::sbObjMoveClick()
{
    // Qt has already switched a checkable button when clicked arrives, so this reads the new
    // state. Move and rotate exclude each other, and the other button is released here.
    if (ui->sbObjMove->isChecked())
        ui->sbObjRotate->setChecked(false);
    TMapWindow* main = MainWindow();
    if (!main)
        return;
    // Whether the click starts or ends the move depends on the main window's operation, not on the
    // button, which may have been changed by SetMoveRotateDown.
    if (main->EditOperation() == eoMove) {
        main->EndMoveObject();
        ui->sbObjMove->setChecked(false);
        return;
    }
    main->BeginMoveObject();
    // Nothing under edit: the operation did not start.
    if (main->EditOperation() != eoMove)
        ui->sbObjMove->setChecked(false);
}

void TEditPanel::sbObjRotateClick()
{
    if (ui->sbObjRotate->isChecked())
        ui->sbObjMove->setChecked(false);
    TMapWindow* main = MainWindow();
    if (!main)
        return;
    if (main->EditOperation() == eoRotate) {
        main->EndRotateObject();
        ui->sbObjRotate->setChecked(false);
        return;
    }
    main->BeginRotateObject();
    // The main window decides whether the rotation starts; if it did not, the button must not stay
    // down.
    if (main->EditOperation() != eoRotate)
        ui->sbObjRotate->setChecked(false);
}

void TEditPanel::sbCardClick()
{
    if (TMapWindow* main = MainWindow())
        main->sbCardClick();
}

void TEditPanel::ClickEditButton(int editMode)
{
    // Indexed by TMapEditMode, so the order must match the enum. The null entry for emNone is kept
    // out by the range test below.
    static constexpr std::array<void (TEditPanel::*)(), 6> HANDLERS{
        nullptr,
        &TEditPanel::sbEditPolyClick,
        &TEditPanel::sbEditLineClick,
        &TEditPanel::sbEditTextClick,
        &TEditPanel::sbEditNoteClick,
        &TEditPanel::sbEditPointClick,
    };
    if (editMode > 0 && editMode < int(HANDLERS.size()))
        Handle(HANDLERS[size_t(editMode)]);
}

void TEditPanel::SetMoveRotateDown(bool moveDown, bool rotateDown)
{
    ui->sbObjMove->setChecked(moveDown);
    // If both are asked for, move wins, so the two buttons are not down together.
    ui->sbObjRotate->setChecked(rotateDown && !moveDown);
}

void TEditPanel::edTextChange()
{
    TMapWindow* main = MainWindow();
    // The text passes through GetText, so the map receives real line breaks instead of the # signs
    // in the box.
    if (main && main->Map())
        main->SetEditText(GetText());
}

void TEditPanel::edHTChange()
{
    // An emptied box is left alone, so the user can clear it and type a new number without the old
    // one jumping back.
    if (!FEnabled || ui->edHT->text().isEmpty())
        return;
    TMapWindow* main = MainWindow();
    double value = 0;
    if (TryStrToFloat(ui->edHT->text().toStdString(), value)) {
        if (main)
            main->SetHeightValue(value);
        return;
    }
    // Text that is not a number is replaced by the value in force. SetHeightValue lowers FEnabled,
    // so this change does not call back into the main window.
    SetHeightValue(main ? main->GetHeightValue() : DEFAULT_HEIGHT_VALUE);
}

void TEditPanel::StepHeight(double (*step)(double))
{
    // A box without a number raises the conversion error, shown by Handle.
    const double value = step(GetHeightValue());
    // The box is changed with FEnabled down, so edHTChange passes nothing on and the main window
    // has to be given the new value separately. If reading the box throws, neither of them
    // changes.
    SetHeightValue(value);
    if (TMapWindow* main = MainWindow())
        main->SetHeightValue(value);
}

void TEditPanel::sbHTDownClick()
{
    StepHeight(&EditPanelSteps::StepDown);
}

void TEditPanel::sbHTUpClick()
{
    StepHeight(&EditPanelSteps::StepUp);
}
