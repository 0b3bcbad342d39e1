#pragma once
// The parameter dialog of a picture layer, caption "Параметры изображения":
// the base fields, then the link mode and link points A to D on the page
// "Привязка", the draw type and unloading on "Режим отображения". Its
// "Установить на растре" sets the pixels of A and B in the link-point
// window, which lives only while it is shown.
//
// The pixels taken from the window reach the layer on OK; a picture the
// user loaded in the window becomes the layer's file at once. Fields act
// only when the item is a picture layer.

#include "tools/layerdialogs/TMapItemParam.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TfrmLinkPoint;

namespace Ui {
class TfmMapImageParam;
}

class TfmMapImageParam : public TMapItemParam {
public:
    explicit TfmMapImageParam(QWidget* parent = nullptr);
    ~TfmMapImageParam() override;

    void LoadItem() override;
    // Stores the four points (hidden frames too), the mode, the draw type
    // and the unload switch, then lets the layer place itself.
    void StoreItem() override;

    // Checks the radio button of mode 0..3 (another value changes nothing)
    // and shows the frames of that mode.
    void ShowLinkMode(int mode);
    // The mode of the checked radio button.
    uint8_t LinkMode() const;
    // C in modes 2 and 3, D in mode 3, each with its label; A and B always.
    void UpdateLinkFrames();

    void rbDoublePointClick() { UpdateLinkFrames(); }
    void rbDoublePointVectorClick() { UpdateLinkFrames(); }
    void rbTreePointClick() { UpdateLinkFrames(); }
    void rbFourPointClick() { UpdateLinkFrames(); }
    // "Установить на растре".
    void BitBtn1Click();

    // Shows a window modally; tests replace it to work the link-point
    // window headless. Unset: QDialog::exec.
    std::function<int(QDialog&)> ShowDialog;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsLink = nullptr;
    QWidget* tsDraw = nullptr;
    QRadioButton* rbDoublePoint = nullptr;
    QRadioButton* rbDoublePointVector = nullptr;
    QRadioButton* rbTreePoint = nullptr;
    QRadioButton* rbFourPoint = nullptr;
    TfrmLinkPoint* frmLP_A = nullptr;
    TfrmLinkPoint* frmLP_B = nullptr;
    TfrmLinkPoint* frmLP_C = nullptr;
    TfrmLinkPoint* frmLP_D = nullptr;
    QLabel* lbLP_A = nullptr;
    QLabel* lbLP_B = nullptr;
    QLabel* lbLP_C = nullptr;
    QLabel* lbLP_D = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QGroupBox* rgDrawType = nullptr;
    // The draw type radio buttons, id = draw type 0..7.
    QButtonGroup* rgDrawTypeItems = nullptr;
    QCheckBox* cbUnloadFile = nullptr;

protected:
    // The base activation, then the page "Привязка".
    void showEvent(QShowEvent* event) override;

private:
    // A, B, C, D, in the order of the layer's link points.
    std::array<TfrmLinkPoint*, 4> LinkFrames() const;

    std::unique_ptr<Ui::TfmMapImageParam> FUi;
};
