#pragma once
// The what's-new window: the lines of the news file (the FileNews setting)
// as read-only text, with the program's name, version and date. Layout:
// forms/TfmWhatsNew.ui.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfmWhatsNew;
}
class QLabel;
class QPlainTextEdit;

class TfmWhatsNew : public QDialog {
public:
    explicit TfmWhatsNew(QWidget* parent = nullptr);
    ~TfmWhatsNew() override;

    // Lines as UTF-8 text.
    void SetNews(const std::vector<std::string>& lines);
    QPlainTextEdit* mNews() const;
    QLabel* lbAppName() const;
    QLabel* lbNomVersion() const;
    QLabel* lbDateVersion() const;

private:
    std::unique_ptr<Ui::TfmWhatsNew> ui;
};
