/*
 * Carries view settings from the caller's copies into the controls and back. Showing the dialog
 * fills the controls from ViewParams and CenterView. OK parses both typed numbers before it writes
 * anything, so the copies change together or not at all, and Cancel closes without touching them.
 */
#include "app/dialogs/TSetViewPrm.h"

#include "app/mainwindow/ViewArithmetic.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"

#include "ui_TSetViewPrm.h"

#include <QShowEvent>

namespace {

// ViewParams.BuildMode of the " Построение " buttons.
constexpr int BUILD_DRAFT = 0;
constexpr int BUILD_NORMAL = 1;
constexpr int BUILD_PRINTER = 2;

} // namespace

TSetViewPrm::TSetViewPrm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSetViewPrm>())
{
    ui->setupUi(this);
    setObjectName("SetViewPrm");
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TSetViewPrm::~TSetViewPrm() = default;

QComboBox* TSetViewPrm::cbxCorrSc() const
{
    return ui->cbxCorrSc;
}

QCheckBox* TSetViewPrm::cbxCenterView() const
{
    return ui->cbxCenterView;
}

QCheckBox* TSetViewPrm::cbFixed() const
{
    return ui->cbFixed;
}

QComboBox* TSetViewPrm::cbxScaleView() const
{
    return ui->cbxScaleView;
}

QToolButton* TSetViewPrm::sbDraft() const
{
    return ui->sbDraft;
}

QToolButton* TSetViewPrm::sbNorm() const
{
    return ui->sbNorm;
}

QToolButton* TSetViewPrm::sbPrint() const
{
    return ui->sbPrint;
}

QPushButton* TSetViewPrm::btOk() const
{
    return ui->btOk;
}

QPushButton* TSetViewPrm::btCancel() const
{
    return ui->btCancel;
}

void TSetViewPrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the system must keep the edits already made in it.
    if (event->spontaneous())
        return;
    // The factor is shown in whole percents: 1.254 appears as 125, and OK later parses that text
    // rather than the original factor.
    ui->cbxCorrSc->setEditText(QString::fromStdString(Format("%.0f", ViewParams.ZoomFactor * 100)));
    ui->cbxCenterView->setChecked(CenterView);
    ui->cbFixed->setChecked(ViewParams.Fixed);
    ui->cbxScaleView->setEditText(QString::number(ViewParams.ScaleView));
    switch (ViewParams.BuildMode) {
    case BUILD_DRAFT:
        ui->sbDraft->setChecked(true);
        break;
    case BUILD_PRINTER:
        ui->sbPrint->setChecked(true);
        break;
    // Any mode other than draft and printer is shown as normal, so one button gets checked for
    // every value.
    default:
        ui->sbNorm->setChecked(true);
        break;
    }
}

void TSetViewPrm::btOkClick()
{
    // Locals hold the results until both conversions succeed; a bad output scale after a good zoom
    // thus leaves ViewParams unchanged.
    double zoom = 0;
    int scaleView = 0;
    try {
        zoom = ZoomFactorFromPercentText(ui->cbxCorrSc->currentText().toStdString());
        scaleView = StrToInt(ui->cbxScaleView->currentText().toStdString());
    } catch (const EConvertError& e) {
        // Stays open for a corrected value; Cancel leaves everything as it was.
        ShowError(e.what());
        return;
    }
    ViewParams.ZoomFactor = zoom;
    ViewParams.ScaleView = scaleView;
    ViewParams.Fixed = ui->cbFixed->isChecked();
    // Normal is the fallback when neither of the other buttons is checked.
    ViewParams.BuildMode = ui->sbDraft->isChecked()   ? BUILD_DRAFT
                           : ui->sbPrint->isChecked() ? BUILD_PRINTER
                                                      : BUILD_NORMAL;
    CenterView = ui->cbxCenterView->isChecked();
    accept();
}
