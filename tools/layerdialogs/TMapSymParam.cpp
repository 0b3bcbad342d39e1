#include "tools/layerdialogs/TMapSymParam.h"

TMapSymParam::TMapSymParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapSymParam");
    setWindowTitle(QString::fromUtf8("Свойства слоя знаков"));
}
