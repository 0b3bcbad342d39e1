/*
 * Shows the current edit mode as a text and one pressed button. SetMode looks the mode up in a
 * table, and PressButton then sets the buttons and swaps the mode text for the text inputs. The
 * enabled flag is down during that work, so handlers that check it can tell the panel's own
 * changes from the user's.
 */
#include "app/TEditPanel.h"

#include "ui_TEditPanel.h"

#include <array>

namespace {

struct ModeInfo {
    const char* Text;
    QToolButton* Ui::TEditPanel::*Button; // none: no button changes
};

// The mode number is the index, so the order is fixed: mode 2 gives the line text and sbEditLine.
// Buttons are member pointers because no panel exists yet when the table is built.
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

} // namespace

TEditPanel::TEditPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TEditPanel>())
{
    ui->setupUi(this);
    setObjectName("EditPanel");
    ui->edText->hide();
}

TEditPanel::~TEditPanel() = default;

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

QWidget* TEditPanel::plOper() const
{
    return ui->plOper;
}

void TEditPanel::SetMode(int mode)
{
    // An unknown mode changes nothing, not even the stored one.
    if (mode < 0 || mode >= int(MODES.size()))
        return;
    FEnabled = false;
    FMode = mode;
    ui->lbStatEdit->setText(QString::fromUtf8(MODES[size_t(mode)].Text));
    // Mode 0 has no button: the text changes, but pressed buttons and visible inputs stay as the
    // previous mode left them.
    if (MODES[size_t(mode)].Button)
        PressButton((*ui).*MODES[size_t(mode)].Button);
    FEnabled = true;
}

void TEditPanel::SetEditorOn(bool on)
{
    if (on == FEditorOn)
        return;
    FEditorOn = on;
    ui->plOper->setVisible(on);
}

void TEditPanel::PressButton(QToolButton* button)
{
    for (QToolButton* b : {ui->sbEditPoly, ui->sbEditLine, ui->sbEditText, ui->sbEditNote, ui->sbEditPoint,
                           ui->sbSelect, ui->sbSetView})
        b->setChecked(b == button);
    // The text inputs replace the notes button and the mode text while a
    // text or a callout note is edited.
    const bool textInput = button == ui->sbEditText || button == ui->sbEditNote;
    ui->edText->setVisible(textInput);
    ui->edHT->setVisible(textInput);
    ui->sbHT->setVisible(textInput);
    ui->sbMemo->setVisible(!textInput);
    ui->lbStatEdit->setVisible(!textInput);
    ui->sbCard->setVisible(button == ui->sbEditPoly || button == ui->sbEditLine);
}
