#pragma once
// The shared progress window "Выполнение процесса": one or two lines of a
// text above a progress bar, and the button "Прервать" that asks the running
// operation to stop. Long loops poll StatusAbortFlag between steps while the
// message loop runs; the flag stays set until the button is shown again.
// Layout: forms/TStatusForm.ui (the upper panel and the button panel keep
// their places when the window height changes, the button panel at the
// bottom).

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TStatusForm;
}
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// Program-wide: set by "Прервать", cleared by showing the button.
extern bool StatusAbortFlag;

class TStatusForm : public QDialog {
public:
    explicit TStatusForm(QWidget* parent = nullptr);
    ~TStatusForm() override;

    // 1 or 2 lines: the window height becomes the button panel's height plus
    // 60 or 121 pixels; other counts change nothing.
    void SetLineCount(int count);
    // Text of the first line, painted at once.
    void SetProcessText(const std::string& text);
    void SetMin(int value);
    void SetMax(int value);
    int GetPosition() const;
    void SetPosition(int value);
    // Showing the button clears StatusAbortFlag.
    void SetAbortVisible(bool flag);

    // The controls, for forms that drive the second line themselves.
    QLabel* lbStr1() const;
    QProgressBar* pbProc1() const;
    QLabel* lbStr2() const;
    QProgressBar* pbProc2() const;
    QWidget* pnlButton() const;
    QPushButton* btAbort() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void btAbortClick();

    std::unique_ptr<Ui::TStatusForm> FUi;
};
