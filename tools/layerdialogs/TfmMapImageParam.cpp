#include "tools/layerdialogs/TfmMapImageParam.h"

TfmMapImageParam::TfmMapImageParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("fmMapImageParam");
    setWindowTitle(QString::fromUtf8("Параметры изображения"));
}
