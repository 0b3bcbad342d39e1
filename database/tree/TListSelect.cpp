/*
 * Runs a pick-one-line dialog on top of its generated form. OK and a double click both accept
 * without checking the selection, so an accepted dialog can still have no line chosen; callers
 * then get index -1, or an exception when they ask for the text.
 */
#include "database/tree/TListSelect.h"

#include "platform/core/Exception.h"

#include "ui_TListSelect.h"

TListSelect::TListSelect(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TListSelect>())
{
    ui->setupUi(this);
    setObjectName("ListSelect");
    connect(ui->btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->lbSelect, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Defined where Ui::TListSelect is complete, because unique_ptr needs the full type to delete it.
TListSelect::~TListSelect() = default;

void TListSelect::SetTitle(const std::string& text)
{
    ui->lbTitle->setText(QString::fromStdString(text));
}

void TListSelect::AddLine(const std::string& text)
{
    ui->lbSelect->addItem(QString::fromStdString(text));
}

int TListSelect::GetSelectedIndex() const
{
    const QListWidgetItem* item = ui->lbSelect->currentItem();
    // Qt can have a current item that is not selected, so being current alone does not count as a
    // choice.
    return item && item->isSelected() ? ui->lbSelect->row(item) : -1;
}

std::string TListSelect::GetSelectedText() const
{
    const int index = GetSelectedIndex();
    if (index < 0)
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(index) + ")");
    return ui->lbSelect->item(index)->text().toStdString();
}

QLabel* TListSelect::lbTitle() const
{
    return ui->lbTitle;
}

QListWidget* TListSelect::lbSelect() const
{
    return ui->lbSelect;
}

QCheckBox* TListSelect::cbMoveBill() const
{
    return ui->cbMoveBill;
}
