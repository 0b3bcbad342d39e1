#include "tools/coordinates/TfmKoordGo.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Survey coordinates of the plans the program serves stay well inside
// this; the spin boxes need some bound.
constexpr double KOORD_LIMIT = 1e9;
constexpr double KOORD_STEP = 100;

QDoubleSpinBox* MakeKoordEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(-KOORD_LIMIT, KOORD_LIMIT);
    edit->setDecimals(2);
    edit->setSingleStep(KOORD_STEP);
    return edit;
}

} // namespace

TfmKoordGo::TfmKoordGo(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmKoordGo");
    setWindowTitle(QString::fromUtf8("координаты центра"));
    rseKoordX = MakeKoordEdit(this, "rseKoordX");
    rseKoordY = MakeKoordEdit(this, "rseKoordY");
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    btCancel->setObjectName("btCancel");
    sbAddSymbol = new QToolButton(this);
    sbAddSymbol->setObjectName("sbAddSymbol");
    sbAddSymbol->setToolTip(QString::fromUtf8("добавить знак"));
    sbAddSymbol->setText("+");

    auto* fields = new QFormLayout;
    fields->addRow("X:", rseKoordX);
    fields->addRow("Y:", rseKoordY);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbAddSymbol);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(sbAddSymbol, &QToolButton::clicked, this, [this] {
        AddSymbolRequested = true;
        accept();
    });
}

void TfmKoordGo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    AddSymbolRequested = false;
    (FocusField == 2 ? rseKoordY : rseKoordX)->setFocus();
}
