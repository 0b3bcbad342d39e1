/*
 * Puts an empty page and its caption on the base dialog, which does all loading and storing.
 */
#include "tools/layerdialogs/TMapMemoParam.h"

#include "ui_TMapMemoParam.h"

TMapMemoParam::TMapMemoParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapMemoParam");
    QWidget* page = AddParamPage();
    Ui::TMapMemoParam().setupUi(page);
    setWindowTitle(page->windowTitle());
}
