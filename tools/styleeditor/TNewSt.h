#pragma once
// "Создать новый стиль": the name and the kind of a style the style editor
// adds. Layout: forms/TNewSt.ui.

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TNewSt;
}

class TNewSt : public QDialog {
public:
    explicit TNewSt(QWidget* parent = nullptr);
    ~TNewSt() override;

    // Presses the button of a kind filter: 0 and 1 polygon, 2 line, 3 text,
    // 5 point; other values press nothing new.
    void SetKind(int kind);
    // 1 polygon, 2 line, 3 text, else 5 point.
    int GetKind() const;
    // The typed name (the editor cuts it to the name's capacity).
    std::string StyleName() const;

    Ui::TNewSt& Form() const { return *ui; }

private:
    std::unique_ptr<Ui::TNewSt> ui;
};
