#include "database/tree/TfmOpenBase.h"

TfmOpenBase::TfmOpenBase(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmOpenBase");
}
