#include "database/search/TSetAdress.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSetAdress::TSetAdress(QWidget* parent) : QDialog(parent)
{
    setObjectName("SetAdress");
    setWindowTitle("Настройка поиска по адресам");
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    btCancel = new QPushButton("Отмена", this);
    btCancel->setObjectName("btCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TSetAdress::SetMaps(TMap* edited, TMap* layersFrom)
{
    FEdited = edited;
    FLayersFrom = layersFrom;
}
