/*
 * Builds an empty titled dialog; Link and Map start null.
 */
#include "tools/layermanager/TfmDBRepair.h"

TfmDBRepair::TfmDBRepair(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmDBRepair");
    setWindowTitle(QString::fromUtf8("Оптимизация базы данных"));
}
