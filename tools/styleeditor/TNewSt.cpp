/*
 * Keeps the new-style dialog at a fixed size in the middle of the primary screen and translates
 * between kind numbers and the kind buttons; OK and Cancel do no more than close it.
 */
#include "tools/styleeditor/TNewSt.h"

#include "ui_TNewSt.h"

#include <QGuiApplication>
#include <QScreen>

TNewSt::TNewSt(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TNewSt>())
{
    ui->setupUi(this);
    setObjectName("NewSt");
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui->btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TNewSt::~TNewSt() = default;

void TNewSt::SetKind(int kind)
{
    // Kind 0 does not survive the round trip: it presses the polygon button, which GetKind reads
    // back as 1.
    switch (kind) {
    case 0:
    case 1: ui->sbPolyg->setChecked(true); break;
    case 2: ui->sbLine->setChecked(true); break;
    case 3: ui->sbText->setChecked(true); break;
    case 5: ui->sbPoint->setChecked(true); break;
    default: break;
    }
}

int TNewSt::GetKind() const
{
    if (ui->sbPolyg->isChecked())
        return 1;
    if (ui->sbLine->isChecked())
        return 2;
    if (ui->sbText->isChecked())
        return 3;
    // Reached for the point button, and equally when no button is pressed.
    return 5;
}

std::string TNewSt::StyleName() const
{
    return ui->edNameStyle->text().toStdString();
}
