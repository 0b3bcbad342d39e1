#include "tools/layerdialogs/TMapLineParam.h"

TMapLineParam::TMapLineParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapLineParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя линий"));
}
