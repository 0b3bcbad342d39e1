#include "database/search/TFindAdress.h"

TFindAdress::TFindAdress(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("FindAdress");
    setWindowTitle(QString::fromUtf8("Поиск"));
}
