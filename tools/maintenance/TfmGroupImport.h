#pragma once
// The dialog "Импорт группы файлов": the exchange files chosen, the group
// that receives their layers, the folder for the files of new layers and
// the four options of the run, which the dialog remembers for the program
// run. "Пуск" runs the import (GroupImport.h); the dialog stays open.

#include "tools/maintenance/GroupImport.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfmGroupImport;
}
class TMapGroup;
class TMapLayer;

class TfmGroupImport : public QDialog {
public:
    explicit TfmGroupImport(QWidget* parent = nullptr);
    ~TfmGroupImport() override;

    // The files to import, shown in lbxImpFiles.
    void SetFiles(const std::vector<std::string>& files);
    std::vector<std::string> Files() const;
    // The group the layers go into (not owned); its full name is shown.
    void SetGroup(TMapGroup* group);
    TMapGroup* Group() const { return BaseGroup; }

    // The options as they start and as the user last left them.
    static GroupImportOptions& RememberedOptions();

    void FormActivate();
    // "Пуск": the run; its errors are shown.
    void ImportFiles();

    // The level of the current user (NoUserLevel: none); the run refuses
    // level 0.
    int UserLevel = -1;
    // Layers whose store the runs replaced, each once.
    const std::vector<TMapLayer*>& RewrittenLayers() const { return FRewritten; }

    std::unique_ptr<Ui::TfmGroupImport> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StoreOptions();

    TMapGroup* BaseGroup = nullptr;
    std::vector<TMapLayer*> FRewritten;
    bool FActivated = false;
};
