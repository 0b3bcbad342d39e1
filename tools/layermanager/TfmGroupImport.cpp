/*
 * The list widget is the only storage for the file names: SetFiles turns strings into rows and
 * Files turns the rows back into strings, in row order.
 */
#include "tools/layermanager/TfmGroupImport.h"

#include <QListWidget>
#include <QVBoxLayout>

TfmGroupImport::TfmGroupImport(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmGroupImport");
    setWindowTitle(QString::fromUtf8("Импорт группы файлов"));
    lbxImpFiles = new QListWidget(this);
    lbxImpFiles->setObjectName("lbxImpFiles");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbxImpFiles);
}

void TfmGroupImport::SetFiles(const std::vector<std::string>& files)
{
    // Clearing first makes a second call replace the earlier list; an empty vector leaves no rows.
    lbxImpFiles->clear();
    for (const std::string& file : files)
        lbxImpFiles->addItem(QString::fromStdString(file));
}

std::vector<std::string> TfmGroupImport::Files() const
{
    std::vector<std::string> files;
    for (int i = 0; i < lbxImpFiles->count(); ++i)
        files.push_back(lbxImpFiles->item(i)->text().toStdString());
    return files;
}
