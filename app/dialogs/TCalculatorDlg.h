#pragma once
// "Калькулятор": evaluates an arithmetic expression typed by the user
// (numbers with "." decimals, + - * /, unary minus, parentheses) and shows
// the result.

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TCalculatorDlg : public QDialog {
public:
    explicit TCalculatorDlg(QWidget* parent = nullptr);

    // The value of the expression; none when it cannot be read, divides by
    // zero or nests deeper than the calculator allows.
    static std::optional<double> Evaluate(const std::string& expression);

    QLineEdit* edExpression = nullptr;
    QLabel* lbResult = nullptr;
    QPushButton* btCalc = nullptr;
    QPushButton* btClose = nullptr;

private:
    void btCalcClick();
};
