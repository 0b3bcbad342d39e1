/*
 * Puts up a titled modal window that takes only the number of objects from its list.
 */
#include "documents/printing/TfmKrdPrint.h"

#include <QApplication>

TMapObj* KrdPrintMap = nullptr;

TfmKrdPrint::TfmKrdPrint(const std::vector<std::unique_ptr<TGeoObj>>& objects, QWidget* parent)
    : QDialog(parent), FObjectCount(int(objects.size()))
{
    setObjectName("fmKrdPrint");
    setWindowTitle("Печать каталога координат");
    setModal(true);
    resize(640, 480);
}

void ShowKrdPrint(std::vector<std::unique_ptr<TGeoObj>>& objects)
{
    if (objects.empty())
        return;
    // exec() blocks until closing, so the list outlives the form.
    TfmKrdPrint form(objects, QApplication::activeWindow());
    form.exec();
}
