#include "tools/layerdialogs/TLineAttrForm.h"

TLineAttrForm::TLineAttrForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("LineAttrForm");
    setWindowTitle(QString::fromUtf8("Настройка линии сноски"));
}
