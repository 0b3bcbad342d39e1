/*
 * Names and captions the dialog; its fields come from TMapItemParam.
 */
#include "tools/layerdialogs/TfmDBOformProp.h"

TfmDBOformProp::TfmDBOformProp(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("fmDBOformProp");
    setWindowTitle(QString::fromUtf8("Настройка оформления по БД"));
}
