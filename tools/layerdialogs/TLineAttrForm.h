#pragma once
// "Настройка линии сноски": the leader line of a callout-note layer. The
// program makes one after the log-on and keeps it to the end; the callout
// layer dialog fills its fields, shows it modally and after OK copies them
// back into the layer.

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TLineAttrForm;
}
class ColorCombo;
class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;

class TLineAttrForm : public QDialog {
public:
    explicit TLineAttrForm(QWidget* parent = nullptr);
    ~TLineAttrForm() override;

    // The program's instance: the first one made, until it is destroyed.
    static TLineAttrForm* Resident();

    // Fields into the controls; runs on every show.
    void FormActivate();
    // Controls into the fields, then the dialog closes with OK (also after a
    // width that is not a whole number, which is reported).
    void btnOKClick();

    // The leader line as the layer keeps it.
    uint32_t Color = 0;
    uint8_t Style = 0;
    uint16_t Width = 50;
    uint8_t PenMode = 4;
    double StemHeight = 10.0;
    double StemWidth = 10.0;
    double ArrowSize = 5.0;

    ColorCombo* cbColor = nullptr;
    QComboBox* cbStyle = nullptr;
    QLineEdit* EdWidth = nullptr;
    QSpinBox* udWidth = nullptr;
    QComboBox* cbType = nullptr;
    QSpinBox* edStemHeight = nullptr;
    QSpinBox* edStemWidth = nullptr;
    QSpinBox* edArrowSize = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TLineAttrForm> FUi;
};
