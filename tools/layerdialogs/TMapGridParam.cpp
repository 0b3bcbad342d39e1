#include "tools/layerdialogs/TMapGridParam.h"

TMapGridParam::TMapGridParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapGridParam");
    setWindowTitle(QString::fromUtf8("Параметры сетки планов"));
}
