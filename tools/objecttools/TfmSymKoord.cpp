#include "tools/objecttools/TfmSymKoord.h"

TfmSymKoord::TfmSymKoord(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSymKoord");
    setWindowTitle(QString::fromUtf8("Каталог объектов"));
}
