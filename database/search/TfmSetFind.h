#pragma once
// "Настройка поиска по карте": edits the program's attribute-search settings
// (TDBFindList). Made once after the log-on and kept; the search window
// shows it modally. Changes are made in the list at once: OK writes the
// whole list to its file, "Отмена" only closes, and the changes reach the
// file with the next OK. Layout: forms/TfmSetFind.ui.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class TDBFindItem;
class TDBFindList;

namespace Ui {
class TfmSetFind;
}

class TfmSetFind : public QDialog {
public:
    // The list may be handed later (SetFindList); without one the dialog
    // shows nothing to edit.
    explicit TfmSetFind(TDBFindList* list = nullptr, QWidget* parent = nullptr);
    ~TfmSetFind() override;

    void SetFindList(TDBFindList* list) { FList = list; }
    TDBFindList* FindList() const { return FList; }
    // The setting being edited, or none.
    TDBFindItem* CurrentItem() const { return FCurrent; }

    void FormActivate();
    void btOkClick();
    void sbFindAddClick();
    void sbFindDelClick();
    void edNameItemChange();
    void lbxDBFindItemClick();
    void cbxDBSetChange();
    void sbPoleFindAddClick();
    void sbPoleViewAddClick();
    void sbPoleFindDelClick();
    void sbPoleViewDelClick();

    // Modal showing of the field picker; tests replace it.
    std::function<int(QDialog&)> ShowDialog;

    std::unique_ptr<Ui::TfmSetFind> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowCurrent();
    void SelectItemLine(int row);
    void AddField(std::vector<std::string>& names, QListWidget* box);
    void DeleteField(std::vector<std::string>& names, QListWidget* box);

    TDBFindList* FList;
    TDBFindItem* FCurrent = nullptr;
    // Off while the controls are filled, so that their change handlers do
    // nothing.
    bool FUpdating = true;
    // The display names of the open sets, in the chooser's order.
    std::vector<std::string> FSetNames;
};
