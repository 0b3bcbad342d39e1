#include "tools/layerdialogs/TGeoPointParam.h"

TGeoPointParam::TGeoPointParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("GeoPointParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя геодезических точек"));
}
