#pragma once
// The dialog "Импорт группы файлов": imports several exchange files into
// layers of a group. A least form until the import is built: it keeps the
// file list and the group it is given, and imports nothing.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class TMapItem;

class TfmGroupImport : public QDialog {
public:
    explicit TfmGroupImport(QWidget* parent = nullptr);

    // The files to import, shown in lbxImpFiles.
    void SetFiles(const std::vector<std::string>& files);
    std::vector<std::string> Files() const;
    // The group the files go into (not owned).
    void SetGroup(TMapItem& group) { FGroup = &group; }
    TMapItem* Group() const { return FGroup; }

    QListWidget* lbxImpFiles = nullptr;

private:
    TMapItem* FGroup = nullptr;
};
