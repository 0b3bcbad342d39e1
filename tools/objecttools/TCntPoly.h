#pragma once
// The dialog "Отбивка контура по линии": it shows and changes the options
// of the contour built along a line. The options record is the main
// window's (not owned, set before the dialog is shown); every change, while
// "Образец" is ticked, asks the owner to rebuild the contour.

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
struct TLineContourParams;

class TCntPoly : public QDialog {
public:
    explicit TCntPoly(QWidget* parent = nullptr);

    void SetParams(TLineContourParams* params) { FParams = params; }
    TLineContourParams* Params() const { return FParams; }
    // Recomputes the contour from the options as they are now.
    std::function<void()> OnRebuild;

    // Owned through Qt parenting.
    QDoubleSpinBox* edWidth = nullptr;
    // Ids 0 "по центру", 1 "слева", 2 "справа".
    QButtonGroup* rgTypeLine = nullptr;
    QCheckBox* cbPreView = nullptr;
    QCheckBox* cbForWidth = nullptr;
    QCheckBox* cbAngleRadius = nullptr;
    QCheckBox* cbContur = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    // Sets the controls from the options, then rebuilds once when the
    // preview is on.
    void showEvent(QShowEvent* event) override;

private:
    void Changed(bool rebuild);

    TLineContourParams* FParams = nullptr;
    // Off while the controls are set from the options: those are not the
    // user's changes.
    bool FActive = false;
};
