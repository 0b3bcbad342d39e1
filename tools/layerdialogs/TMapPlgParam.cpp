#include "tools/layerdialogs/TMapPlgParam.h"

TMapPlgParam::TMapPlgParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapPlgParam");
    setWindowTitle(QString::fromUtf8("Параметры контурного слоя "));
}
