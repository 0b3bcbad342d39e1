/*
 * Builds an empty titled dialog; TestLayer returns without touching any field.
 */
#include "tools/layermanager/TfmMapTest.h"

TfmMapTest::TfmMapTest(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmMapTest");
    setWindowTitle(QString::fromUtf8("Тест структуры"));
}

void TfmMapTest::TestLayer() {}
