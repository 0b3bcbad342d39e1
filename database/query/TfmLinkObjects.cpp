#include "database/query/TfmLinkObjects.h"

TfmLinkObjects::TfmLinkObjects(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmLinkObjects");
    setWindowTitle(QString::fromUtf8("Связь вложенных объектов"));
}
