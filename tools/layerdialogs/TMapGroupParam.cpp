#include "tools/layerdialogs/TMapGroupParam.h"

TMapGroupParam::TMapGroupParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapGroupParam");
    setWindowTitle(QString::fromUtf8("Параметры покрытия"));
}
