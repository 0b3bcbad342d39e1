#pragma once
// "Выбор из списка": picks one line of a list. The caller fills the title and
// the lines, shows the form modally and frees it; a double click on a line
// closes it with OK. The check box "Перенести накладную" is kept hidden and
// is never read.

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;

namespace Ui {
class TListSelect;
}

class TListSelect : public QDialog {
public:
    explicit TListSelect(QWidget* parent = nullptr);
    ~TListSelect() override;

    void SetTitle(const std::string& text);
    void AddLine(const std::string& text);
    // -1 when no line is selected.
    int GetSelectedIndex() const;
    // The selected line; EStringListError (the list's index error) when none
    // is selected, so that a caller's action on it does not happen.
    std::string GetSelectedText() const;

    QLabel* lbTitle() const;
    QListWidget* lbSelect() const;
    QCheckBox* cbMoveBill() const;

private:
    std::unique_ptr<Ui::TListSelect> ui;
};
