#include "app/dialogs/TFormMapSave.h"

#include "mapmodel/map/TMap.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormMapSave::TFormMapSave(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormMapSave");
    setWindowTitle("Сохранить карту");
    edFileName = new QLineEdit(this);
    edFileName->setObjectName("edFileName");
    lbDir = new QLabel(this);
    lbDir->setObjectName("lbDir");
    btBrowse = new QPushButton("...", this);
    btBrowse->setObjectName("btBrowse");
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    BitBtn3 = new QPushButton("Отмена", this);
    BitBtn3->setObjectName("BitBtn3");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edFileName, 1);
    nameRow->addWidget(btBrowse);
    auto* fields = new QFormLayout;
    fields->addRow("Имя файла: ", nameRow);
    fields->addRow("Путь:", lbDir);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { reject(); });
    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    // A map without a file name is saved in the current folder.
    SetFolder(CurrentFolder());
    SetMap(nullptr);
}

void TFormMapSave::SetMap(TMap* map)
{
    FMap = map;
    edFileName->setEnabled(map != nullptr);
    if (map)
        SetFileName(map->FileName());
}

void TFormMapSave::SetFileName(const std::string& fullName)
{
    if (Trim(fullName).empty()) {
        edFileName->clear();
        return;
    }
    edFileName->setText(QString::fromStdString(FileNamePart(WithoutExtension(fullName))));
    SetFolder(FolderPart(fullName));
}

void TFormMapSave::SetFolder(const std::string& folder)
{
    FFolder = IncludeTrailingSeparator(folder);
    lbDir->setText(QString::fromStdString(FFolder));
}

std::string TFormMapSave::GetFileName() const
{
    std::string name = Trim(edFileName->text().toStdString());
    if (ExtensionPart(name).empty())
        name += ".map";
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    return FFolder + name;
}

void TFormMapSave::btBrowseClick()
{
    QString chosen = QFileDialog::getSaveFileName(this, windowTitle(), QString::fromStdString(GetFileName()),
                                                  "Файлы карты (*.map);;Все файлы (*.*)");
    if (!chosen.isEmpty())
        SetFileName(chosen.toStdString());
}
