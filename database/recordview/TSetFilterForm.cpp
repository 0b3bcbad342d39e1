#include "database/recordview/TSetFilterForm.h"

TSetFilterForm::TSetFilterForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SetFilterForm");
    setWindowTitle(QString::fromUtf8("Настройка фильтра"));
}
