#include "tools/layerdialogs/TMapNoteParam.h"

TMapNoteParam::TMapNoteParam(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapNoteParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя ссылок"));
}
