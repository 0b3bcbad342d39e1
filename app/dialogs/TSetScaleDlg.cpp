/*
 * Joins the dialog's list, text field and step buttons to one result, ScaleValue. Showing the
 * dialog writes that value into the field as a denominator; a click in the list only replaces the
 * text, and OK parses the text back. The step buttons bypass the field and change ScaleValue
 * directly.
 */
#include "app/dialogs/TSetScaleDlg.h"

#include "app/mainwindow/ViewArithmetic.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include "ui_TSetScaleDlg.h"

#include <QShowEvent>

TSetScaleDlg::TSetScaleDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSetScaleDlg>())
{
    ui->setupUi(this);
    setObjectName("SetScaleDlg");
    connect(ui->ScaleList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ui->edScale->setText(item->text()); });
    // The text is set first because OKBtnClick reads the field, not the list.
    connect(ui->ScaleList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ui->edScale->setText(item->text());
        OKBtnClick();
    });
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    // Dividing gives a larger map.
    const struct {
        QPushButton* Button;
        double Factor;
        bool Divide;
    } steps[] = {{ui->Button1, 1.5, false}, {ui->Button2, 3, false}, {ui->Button3, 5, false}, {ui->Button4, 10, false},
                 {ui->Button5, 1.5, true},  {ui->Button6, 3, true},  {ui->Button7, 5, true},  {ui->Button8, 10, true}};
    for (const auto& step : steps) {
        // Copied by value, as the lambda outlives both the loop and the local table.
        const double factor = step.Factor;
        const bool divide = step.Divide;
        connect(step.Button, &QPushButton::clicked, this, [this, factor, divide] { ApplyStep(factor, divide); });
    }
}

TSetScaleDlg::~TSetScaleDlg() = default;

QLineEdit* TSetScaleDlg::edScale() const
{
    return ui->edScale;
}

QListWidget* TSetScaleDlg::ScaleList() const
{
    return ui->ScaleList;
}

QPushButton* TSetScaleDlg::OKBtn() const
{
    return ui->OKBtn;
}

QPushButton* TSetScaleDlg::CancelBtn() const
{
    return ui->CancelBtn;
}

QPushButton* TSetScaleDlg::StepButton(int number) const
{
    QPushButton* const buttons[] = {ui->Button1, ui->Button2, ui->Button3, ui->Button4,
                                    ui->Button5, ui->Button6, ui->Button7, ui->Button8};
    // A number outside 1..8 gives null instead of reading past the array.
    return number >= 1 && number <= 8 ? buttons[number - 1] : nullptr;
}

void TSetScaleDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window;
    // refilling then would discard typed text.
    if (!event->spontaneous())
        ui->edScale->setText(QString::fromStdString(DenominatorText(ScaleValue)));
}

void TSetScaleDlg::OKBtnClick()
{
    try {
        // If parsing throws, the assignment never happens and ScaleValue keeps its earlier value.
        ScaleValue = ScaleFromDenominatorText(ui->edScale->text().toStdString());
    } catch (const EConvertError& e) {
        // The dialog closes all the same; the caller keeps its scale.
        ShowError(e.what());
        reject();
        return;
    }
    accept();
}

void TSetScaleDlg::ApplyStep(double factor, bool divide)
{
    // From a ScaleValue of 3, Button2 gives 9 and Button6 gives 1.
    ScaleValue = divide ? ScaleValue / factor : ScaleValue * factor;
    accept();
}
