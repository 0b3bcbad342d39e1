#include "tools/layerdialogs/TNoteFontForm.h"

TNoteFontForm::TNoteFontForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("NoteFontForm");
    setWindowTitle(QString::fromUtf8("Параметры текста для слоя сносок"));
}
