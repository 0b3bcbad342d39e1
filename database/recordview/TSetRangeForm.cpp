/*
 * Wires the search-area dialog's buttons to accept and reject and hands out its four spin boxes,
 * whose values it neither checks nor copies.
 */
#include "database/recordview/TSetRangeForm.h"

#include "ui_TSetRangeForm.h"

TSetRangeForm::TSetRangeForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSetRangeForm>())
{
    ui->setupUi(this);
    setObjectName("SetRangeForm");
    connect(ui->bbButtons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(ui->bbButtons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// Defined here because deleting the Ui object needs its complete type, which the header only
// forward-declares.
TSetRangeForm::~TSetRangeForm() = default;

QSpinBox* TSetRangeForm::edX1() const
{
    return ui->edX1;
}

QSpinBox* TSetRangeForm::edX2() const
{
    return ui->edX2;
}

QSpinBox* TSetRangeForm::edY1() const
{
    return ui->edY1;
}

QSpinBox* TSetRangeForm::edY2() const
{
    return ui->edY2;
}
