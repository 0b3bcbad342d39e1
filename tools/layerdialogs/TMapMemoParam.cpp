#include "tools/layerdialogs/TMapMemoParam.h"

TMapMemoParam::TMapMemoParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapMemoParam");
    setWindowTitle(QString::fromUtf8("Свойства слоя заметок"));
}
