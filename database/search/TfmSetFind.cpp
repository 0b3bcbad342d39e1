#include "database/search/TfmSetFind.h"

TfmSetFind::TfmSetFind(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSetFind");
    setWindowTitle(QString::fromUtf8("Настройка поиска по карте"));
}
