#include "tools/objecttools/TFormBalance.h"

TFormBalance::TFormBalance(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FormBalance");
    setWindowTitle(QString::fromUtf8("Баланс площадей"));
}

void TFormBalance::Calculate() {}
