/*
 * Checks the scale dialog and the view settings dialog by setting their public values, showing
 * them, working the controls and reading the values back. Both convert between stored numbers and
 * shown text: a scale value is the denominator divided by 1000, and a zoom factor is shown in
 * percent. They treat bad input differently: the scale dialog reports it and closes as rejected,
 * while the view dialog reports it and stays open. The values must be set before Show, which is
 * when the controls are filled.
 */
#include "app/dialogs/TSetScaleDlg.h"
#include "app/dialogs/TSetViewPrm.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The dialogs fill their controls when shown; tests show them without
// running a modal loop.
template <class D> void Show(D& dialog)
{
    dialog.show();
    // Handles the events that show has queued, so that the controls are ready before a test
    // touches them.
    QCoreApplication::processEvents();
}

TEST(TSetScaleDlg, ShowsTheDenominatorAndTakesTheTypedOne)
{
    RecordingUi ui;
    TSetScaleDlg dialog;
    dialog.ScaleValue = 0.5;
    Show(dialog);
    EXPECT_EQ(dialog.edScale()->text().toStdString(), "500");

    dialog.edScale()->setText("2000");
    dialog.OKBtn()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 2000 divided by 1000 gives 2, just as the given 0.5 was shown as 500.
    EXPECT_DOUBLE_EQ(dialog.ScaleValue, 2);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(TSetScaleDlg, ListClickCopiesAndDoubleClickIsOk)
{
    TSetScaleDlg dialog;
    dialog.ScaleValue = 1;
    Show(dialog);
    QListWidget& list = *dialog.ScaleList();
    ASSERT_EQ(list.count(), 13);
    EXPECT_EQ(list.item(7)->text().toStdString(), "15000");

    // The signals are emitted directly, so no mouse position or visible row is needed. A single
    // click only copies the text and leaves the dialog open.
    emit list.itemClicked(list.item(2));
    EXPECT_EQ(dialog.edScale()->text().toStdString(), "500");
    EXPECT_TRUE(dialog.isVisible());
    emit list.itemDoubleClicked(list.item(12));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Item 12 therefore has to stand for 500000.
    EXPECT_DOUBLE_EQ(dialog.ScaleValue, 500);
}

// The step buttons act on the scale the dialog was given, whatever edScale
// holds by then.
TEST(TSetScaleDlg, StepButtonsScaleTheGivenValue)
{
    const struct {
        int Button;
        const char* Caption;
        double Scale;
    } cases[] = {
        {1, " x1.5", 1.5}, {2, " x3", 3},     {3, " x5", 5},     {4, " x10", 10},
        {5, " :1.5", 1 / 1.5}, {6, " :3", 1 / 3.}, {7, " :5", 0.2}, {8, " :10", 0.1},
    };
    for (const auto& c : cases) {
        TSetScaleDlg dialog;
        dialog.ScaleValue = 1;
        Show(dialog);
        // Reading this text by mistake would give 0.777, which matches none of the expected
        // scales.
        dialog.edScale()->setText("777");
        EXPECT_EQ(dialog.StepButton(c.Button)->text().toStdString(), c.Caption);
        dialog.StepButton(c.Button)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.Caption;
        EXPECT_DOUBLE_EQ(dialog.ScaleValue, c.Scale) << c.Caption;
    }
}

TEST(TSetScaleDlg, TextThatIsNoIntegerIsReportedAndKeepsTheScale)
{
    RecordingUi ui;
    TSetScaleDlg dialog;
    dialog.ScaleValue = 0.5;
    Show(dialog);
    dialog.edScale()->setText("1:500");
    dialog.OKBtn()->click();
    // Rejected is also the result of a dialog never closed, so the visibility check below is what
    // proves that it has closed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(dialog.ScaleValue, 0.5);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "'1:500' - неверное целое число");
}

TEST(TSetViewPrm, ShowsAndTakesTheWholeRecord)
{
    TSetViewPrm dialog;
    // Shown as 125 percent; the 50 entered later must come back as 0.5.
    dialog.ViewParams.ZoomFactor = 1.25;
    dialog.ViewParams.Fixed = true;
    dialog.ViewParams.ScaleView = 2000;
    dialog.ViewParams.BuildMode = 2;
    dialog.CenterView = true;
    Show(dialog);
    EXPECT_EQ(dialog.cbxCorrSc()->currentText().toStdString(), "125");
    EXPECT_TRUE(dialog.cbxCenterView()->isChecked());
    EXPECT_TRUE(dialog.cbFixed()->isChecked());
    EXPECT_EQ(dialog.cbxScaleView()->currentText().toStdString(), "2000");
    // sbPrint stands for build mode 2 and sbDraft for 0, as the last check of this test shows.
    EXPECT_TRUE(dialog.sbPrint()->isChecked());

    dialog.cbxCorrSc()->setEditText("50");
    dialog.cbxCenterView()->setChecked(false);
    dialog.cbFixed()->setChecked(false);
    dialog.cbxScaleView()->setEditText("500");
    dialog.sbDraft()->click();
    dialog.btOk()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.ViewParams.ZoomFactor, 0.5);
    EXPECT_FALSE(dialog.CenterView);
    EXPECT_FALSE(dialog.ViewParams.Fixed);
    EXPECT_EQ(dialog.ViewParams.ScaleView, 500);
    EXPECT_EQ(dialog.ViewParams.BuildMode, 0);
}

// A zoom that is no number above zero would make the view divide by it:
// the dialog reports it, stays open and changes nothing.
TEST(TSetViewPrm, BadZoomIsReportedAndTheDialogStaysOpen)
{
    // One text that is no number, then zero and a negative number, which are numbers but not above
    // zero.
    for (const char* text : {"abc", "0", "-25"}) {
        RecordingUi ui;
        TSetViewPrm dialog;
        Show(dialog);
        dialog.cbxCorrSc()->setEditText(text);
        dialog.btOk()->click();
        EXPECT_TRUE(dialog.isVisible()) << text;
        // 1.0 is the value a new dialog starts with, as the test sets none.
        EXPECT_DOUBLE_EQ(dialog.ViewParams.ZoomFactor, 1.0) << text;
        ASSERT_EQ(ui.Messages.size(), 1u) << text;
        EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
        dialog.btCancel()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
