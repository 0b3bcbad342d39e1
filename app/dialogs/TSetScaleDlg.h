#pragma once
// "Масштаб карты": picks the view scale from a list, as a typed
// denominator, or as a step of the scale it was given. Layout:
// forms/TSetScaleDlg.ui.

#include <QDialog>

#include <memory>

namespace Ui {
class TSetScaleDlg;
}
class QLineEdit;
class QListWidget;
class QPushButton;

class TSetScaleDlg : public QDialog {
public:
    explicit TSetScaleDlg(QWidget* parent = nullptr);
    ~TSetScaleDlg() override;

    // The view scale (denominator / 1000): set by the caller before
    // showing, read after OK.
    double ScaleValue = 1;

    QLineEdit* edScale() const;
    QListWidget* ScaleList() const;
    QPushButton* OKBtn() const;
    QPushButton* CancelBtn() const;
    // 1..8: x1.5, x3, x5, x10, :1.5, :3, :5, :10.
    QPushButton* StepButton(int number) const;

    void OKBtnClick();

protected:
    // Writes the denominator of ScaleValue into edScale.
    void showEvent(QShowEvent* event) override;

private:
    // The step buttons scale ScaleValue as it was given, not what edScale
    // holds, and close with OK at once.
    void ApplyStep(double factor, bool divide);

    std::unique_ptr<Ui::TSetScaleDlg> ui;
};
