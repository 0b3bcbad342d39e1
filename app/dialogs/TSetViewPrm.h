#pragma once
// "Настройка параметров просмотра": the zoom factor of the screen, the
// centre cross, and the output scale and build mode that the dialog only
// keeps. Layout: forms/TSetViewPrm.ui.

#include "app/mainwindow/TViewParams.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSetViewPrm;
}
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

class TSetViewPrm : public QDialog {
public:
    explicit TSetViewPrm(QWidget* parent = nullptr);
    ~TSetViewPrm() override;

    // Copies set by the caller before showing and read after OK: the main
    // window's record and its CenterView setting.
    TViewParams ViewParams;
    bool CenterView = false;

    QComboBox* cbxCorrSc() const;
    QCheckBox* cbxCenterView() const;
    QCheckBox* cbFixed() const;
    QComboBox* cbxScaleView() const;
    QToolButton* sbDraft() const;
    QToolButton* sbNorm() const;
    QToolButton* sbPrint() const;
    QPushButton* btOk() const;
    QPushButton* btCancel() const;

    // Takes the controls into the copies and closes with OK; a zoom that is
    // no number above zero is reported and the dialog stays open.
    void btOkClick();

protected:
    // Shows the copies in the controls.
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TSetViewPrm> ui;
};
