#include "app/dialogs/TMapProperty.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TMapProperty::TMapProperty(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapProperty");
    setWindowTitle("Параметры карты");
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setToolTip("Выход-принять изменения");
    btOk->setDefault(true);
    BitBtn2 = new QPushButton("Отмена", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setToolTip("Выход-игнорировать изменения");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}
