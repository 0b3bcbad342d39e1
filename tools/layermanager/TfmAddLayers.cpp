#include "tools/layermanager/TfmAddLayers.h"

TfmAddLayers::TfmAddLayers(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmAddLayers");
    setWindowTitle(QString::fromUtf8("Объединение слоев"));
}
