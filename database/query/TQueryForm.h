#pragma once
// "Формирование запроса": composes a query (TQStruct) over one open
// linked-table set. The form owns the query it holds; the main window moves
// the map's query in with SetQuery before showing the form and takes it
// back with TakeQuery afterwards, whatever the result. "Выполнить" closes
// with OK, "Отмена" with Cancel; nothing is checked on closing.
// Layout: forms/TQueryForm.ui.

#include <QDialog>

#include <memory>
#include <string>

class TQPole;
class TQStruct;

namespace Ui {
class TQueryForm;
}

class TQueryForm : public QDialog {
public:
    explicit TQueryForm(QWidget* parent = nullptr);
    ~TQueryForm() override;

    // The name a query made by the form gets.
    static constexpr const char* NEW_QUERY_NAME = "Запрос к базе данных";
    // The filter of the query-file buttons.
    static constexpr const char* QUERY_FILE_FILTER = "Файл запроса (*.qry)|*.qry|Все файлы (*.*)|*.*";

    // Frees the query held, takes the given one (none allowed) and shows it.
    void SetQuery(std::unique_ptr<TQStruct> query);
    // The query held, or none; TakeQuery hands it to the caller.
    TQStruct* Query() const { return FQuery.get(); }
    std::unique_ptr<TQStruct> TakeQuery();
    // The condition being edited, or none.
    TQPole* CurrentCondition() const { return FCurrent; }
    // The condition a line of the conditions list stands for (none outside
    // the list).
    TQPole* LineCondition(int row) const;

    void FormActivate();
    void FillDataBaseList();
    void FillFieldList();
    void LoadFromQuery();
    void FillConditionList();
    void ShowCondition();
    void UpdateFilterControls();

    void cbDBaseListChange();
    void QNameChange();
    void cbNotEmptyClick();
    void cbInSelConturClick();
    void sbAddPoleClick();
    void sbDelQPoleClick();
    void sbUpQPoleClick();
    void sbDownQPoleClick();
    void lbQPoleClick();
    void SortClick(uint8_t order);
    void OptionClick(uint32_t bit, bool on);
    void edTestStrChange();
    void sbNotEquClick();
    void sbMinClick();
    void sbEquClick();
    void sbMaxClick();
    // The query-file buttons: a new query, a query read from its file, the
    // query written to a file. Load and save ask for the name unless one is
    // given; a query that fails to load leaves the held one as it was.
    void sbNewQueryClick();
    void sbLoadQueryClick(const std::string& fileName = {});
    void sbSaveQueryClick(const std::string& fileName = {});

    std::unique_ptr<Ui::TQueryForm> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selected line of the conditions list, or -1.
    int SelectedConditionRow() const;
    void SelectConditionRow(int row);
    void SetOperator(uint8_t op);
    void MoveCondition(int delta);
    // Selects the set of that display name in the chooser (none when it is
    // not listed) without running the chooser's change handler.
    void SelectSetName(const std::string& displayName);

    std::unique_ptr<TQStruct> FQuery;
    TQPole* FCurrent = nullptr;
    // Off while the controls are filled, so that their change handlers
    // write nothing back.
    bool FUpdating = true;
};
