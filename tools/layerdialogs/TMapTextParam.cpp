#include "tools/layerdialogs/TMapTextParam.h"

TMapTextParam::TMapTextParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapTextParam");
}
