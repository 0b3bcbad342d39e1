/*
 * Computes a typed arithmetic expression and shows the result or an error word. The parser reads
 * the text once from left to right, with one method per precedence level and a single position
 * that they all advance. Failure travels upwards as an empty optional, so one bad part makes the
 * whole expression fail. The dialog only passes the text in and formats what comes back.
 */
#include "app/dialogs/TCalculatorDlg.h"

#include "platform/core/TextUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>

namespace {

// Parentheses nest at most this deep: the parser recurses once per level,
// and a typed expression needs no more.
constexpr int MAX_DEPTH = 64;

// Recursive descent over expression := term {(+|-) term}, term := factor
// {(*|/) factor}, factor := [-|+] (number | "(" expression ")").
class ExpressionParser {
public:
    // Keeps a reference, so the text must outlive the parser.
    explicit ExpressionParser(const std::string& text) : FText(text) {}

    std::optional<double> Parse()
    {
        std::optional<double> value = Expression(0);
        SkipBlanks();
        // Leftover text is an error: "2 3" stops after the 2 and gives none. An overflow to
        // infinity is refused here too.
        if (!value || FPos != FText.size() || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }

private:
    void SkipBlanks()
    {
        // The cast matters: isspace is undefined for negative char values, which the bytes of
        // non-ASCII letters can be.
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
    }

    // Skips blanks even when the character does not match, and consumes only a match, so callers
    // can try one character after another.
    bool Take(char c)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    // Folds from the left: "8-2-3" becomes 6, then 3. A failed right side empties the value, which
    // ends the loop.
    std::optional<double> Expression(int depth)
    {
        std::optional<double> value = Term(depth);
        while (value) {
            if (Take('+')) {
                std::optional<double> right = Term(depth);
                value = right ? std::optional<double>(*value + *right) : std::nullopt;
            } else if (Take('-')) {
                std::optional<double> right = Term(depth);
                value = right ? std::optional<double>(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    // Binds tighter than Expression because it takes its factors first: "2+3*4" adds 2 to the
    // finished 12.
    std::optional<double> Term(int depth)
    {
        std::optional<double> value = Factor(depth);
        while (value) {
            if (Take('*')) {
                std::optional<double> right = Factor(depth);
                value = right ? std::optional<double>(*value * *right) : std::nullopt;
            } else if (Take('/')) {
                std::optional<double> right = Factor(depth);
                // Checked before dividing; -0 compares equal to 0 and is refused as well.
                if (!right || *right == 0)
                    return std::nullopt;
                value = *value / *right;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> Factor(int depth)
    {
        // Signs count as levels like parentheses do, so a long run of "-" cannot exhaust the stack
        // either. 64 nested parentheses still pass, the 65th fails.
        if (depth > MAX_DEPTH)
            return std::nullopt;
        // A sign belongs to the factor after it, so "2--3" reads as 2-(-3) and gives 5.
        if (Take('-')) {
            std::optional<double> value = Factor(depth + 1);
            return value ? std::optional<double>(-*value) : std::nullopt;
        }
        if (Take('+'))
            return Factor(depth + 1);
        if (Take('(')) {
            std::optional<double> value = Expression(depth + 1);
            if (!value || !Take(')'))
                return std::nullopt;
            return value;
        }
        SkipBlanks();
        const size_t start = FPos;
        // Takes the longest run of digits and points and leaves its validity to the conversion.
        // Exponents are not read: "2e3" stops at the "e", and Parse then rejects the rest.
        while (FPos < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.'))
            ++FPos;
        double number = 0;
        if (FPos == start || !TryStrToFloat(FText.substr(start, FPos - start), number))
            return std::nullopt;
        return number;
    }

    const std::string& FText;
    size_t FPos = 0;
};

} // namespace

TCalculatorDlg::TCalculatorDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("CalculatorDlg");
    setWindowTitle(QString::fromUtf8("Калькулятор"));
    edExpression = new QLineEdit(this);
    edExpression->setObjectName("edExpression");
    lbResult = new QLabel(this);
    lbResult->setObjectName("lbResult");
    lbResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btCalc = new QPushButton("=", this);
    btCalc->setObjectName("btCalc");
    // Enter in the expression field presses this button instead of closing the dialog.
    btCalc->setDefault(true);
    btClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    btClose->setObjectName("btClose");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btCalc);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edExpression);
    layout->addWidget(lbResult);
    layout->addLayout(buttons);

    connect(btCalc, &QPushButton::clicked, this, [this] { btCalcClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { reject(); });
}

std::optional<double> TCalculatorDlg::Evaluate(const std::string& expression)
{
    return ExpressionParser(expression).Parse();
}

void TCalculatorDlg::btCalcClick()
{
    const std::optional<double> value = Evaluate(edExpression->text().toStdString());
    lbResult->setText(value ? QString::fromStdString(FloatToStr(*value)) : QString::fromUtf8("ошибка"));
}
