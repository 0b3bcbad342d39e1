#include "tools/layerdialogs/TMapRastrParam.h"

TMapRastrParam::TMapRastrParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapRastrParam");
    setWindowTitle(QString::fromUtf8("Параметры растрового покрытия"));
}
