#pragma once
// "Выбор таблицы базы данных": chooses a Paradox or dBASE table by its file
// (page 0: a folder tree, a file list under one of five filters) or through
// a database alias (page 1: the aliases of DBAliases.ini, the tables of the
// chosen alias and the chosen table's file facts), with a preview grid of
// the chosen table below both. Made at start-up when the UseBDE setting is
// on and kept to the end of the program.
//
// The choices react only while the form is visible. An alias or folder that
// cannot be opened reports the data-access error through the platform's
// error message when the preview or the table list opens.

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class DataSetNavigator;
class DataSetTableModel;
class DataSourceLink;
class DataSource;
class SnapshotDataSet;
class TableDataSet;

namespace Ui {
class TfmOpenBase;
}

// A path names a table of our table engines: not empty after trimming, and
// its extension (in capitals) ".DB" or ".DBF".
bool IsBDETableFile(const std::string& path);

class TfmOpenBase : public QDialog {
public:
    explicit TfmOpenBase(QWidget* parent = nullptr);
    ~TfmOpenBase() override;

    // Shows or hides the new-table name box and its label; off at start.
    void SetNewTableMode(bool on);
    bool GetNewTableMode() const { return FNewTableMode; }

    // Results after OK: database name and table name, and the page they
    // came from (0 file, 1 alias).
    std::string OpenDatabaseName;
    std::string OpenTableName;
    int32_t OpenType = 0;

    // The folder the file page shows (absolute, without a trailing "/"), and
    // moving it; the file list is read again.
    std::string CurrentFolder() const { return FFolder; }
    void SetFolder(const std::string& folder);
    // The file-type filter (0..4, the order of the filter box).
    void SetFilterIndex(int index);
    // The full path of the file chosen in the file list; empty when none.
    std::string ChosenFile() const;
    // Chooses a file of the list by name (as the user's click); false when
    // the list has no such file.
    bool ChooseFile(const std::string& name);
    // Shows page 0 or 1 (as the speed buttons).
    void ShowPage(int page);

    // The preview's dataset (closed when nothing is chosen), the alias list
    // and the table list of the chosen alias.
    TableDataSet& PreviewData() const { return *FPreview; }
    SnapshotDataSet& AliasData() const { return *FAliases; }
    SnapshotDataSet& TableListData() const { return *FTables; }

    void btOkClick();

    Ui::TfmOpenBase& Form() const { return *ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillFolderTree();
    void FillFileList();
    void FileListChange();
    void AliasChange();
    void TableChange();
    void ShowTableFacts();
    void ShowPreviewStatus();
    void OpenPreview(const std::string& databaseName, const std::string& tableName);
    // Runs a handler; an error of the data layer goes to the error message.
    template <class F> void Guarded(F handler);

    std::unique_ptr<Ui::TfmOpenBase> ui;
    bool FNewTableMode = false;
    std::string FFolder;
    std::string FTableDatabaseName;

    std::unique_ptr<TableDataSet> FPreview;
    std::unique_ptr<DataSource> FPreviewSource;
    std::unique_ptr<SnapshotDataSet> FAliases;
    std::unique_ptr<DataSource> FAliasSource;
    std::unique_ptr<SnapshotDataSet> FTables;
    std::unique_ptr<DataSource> FTableSource;
    DataSetTableModel* FPreviewModel = nullptr;
    DataSetTableModel* FAliasModel = nullptr;
    DataSetTableModel* FTableModel = nullptr;
    DataSetNavigator* FNavigator = nullptr;
    // Declared after the sources, so that they let go first.
    std::unique_ptr<DataSourceLink> FAliasLink;
    std::unique_ptr<DataSourceLink> FTableLink;
    std::unique_ptr<DataSourceLink> FPreviewLink;
};
