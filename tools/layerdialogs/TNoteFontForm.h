#pragma once
// "Параметры текста для слоя сносок": the note text of a callout-note layer.
// The program makes one after the log-on and keeps it to the end; the
// callout layer dialog fills its fields, shows it modally and after OK
// copies them back into the layer. Every control writes its field as soon
// as it changes.

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TNoteFontForm;
}
class ColorCombo;
class QButtonGroup;
class QCheckBox;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QToolButton;

class TNoteFontForm : public QDialog {
public:
    explicit TNoteFontForm(QWidget* parent = nullptr);
    ~TNoteFontForm() override;

    // The program's instance: the first one made, until it is destroyed.
    static TNoteFontForm* Resident();

    // Fields into the controls; runs on every show.
    void FormActivate();

    // Metres.
    double TextHeight = 10.0;
    // Degrees.
    double TextAngle = 0;
    uint32_t BackColor = 0xFFFFFF;
    uint8_t ShowBack = 0;
    // The platform's text-alignment flags: 0 top, 24 baseline, 8 bottom;
    // 0 left, 6 centre, 2 right.
    int32_t VertAlign = 24;
    int32_t HorzAlign = 0;

    QSpinBox* edFontSize = nullptr;
    QSpinBox* edFontAngle = nullptr;
    QCheckBox* sBackColor = nullptr;
    ColorCombo* ccbBackColor = nullptr;
    QToolButton* sbLeftTA = nullptr;
    QToolButton* sbCenterTA = nullptr;
    QToolButton* sbRightTA = nullptr;
    QToolButton* sbTopTA = nullptr;
    QToolButton* sbBaseLineTA = nullptr;
    QToolButton* sbBottomTA = nullptr;
    QCheckBox* cbTextHeight = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetBackShown(bool shown);

    std::unique_ptr<Ui::TNoteFontForm> FUi;
    QButtonGroup* FHorzButtons = nullptr;
    QButtonGroup* FVertButtons = nullptr;
    // Loading sets the controls without writing the fields back.
    bool FLoading = false;
};
