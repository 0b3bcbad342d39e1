/*
 * Works the parameter pages the way a user does and checks what reaches the bound objects and what
 * returns to the screen. Each test starts from a Pages, which binds the widget to fresh
 * parameters, fills it and then makes it live, so that filling is not taken for editing. Edits on
 * the simple page are stored at once, while matrix points wait for StoreMatrixPage or a save. The
 * file buttons ask through the ShowFileDialog hook, and the last file name is shared between
 * widgets through LastParamFile.
 */
#include "tools/transform/TransParamPages.h"

#include "platform/core/TextUtils.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Radians in one degree; the parameters hold the angle in radians whichever form is on screen.
constexpr double DEG = std::numbers::pi / 180;

// Blanks around the text are cut, so the checks compare the figures alone.
std::string Text(const QLineEdit* edit)
{
    return Trim(edit->text().toStdString());
}

// The job's parameter objects with the pages bound to them and live, as the
// dialog has them after its first activation.
struct Pages {
    // The bound objects are declared before Widget, so they are destroyed after it and the widget
    // is not left bound to dead ones.
    TTransParam Params;
    TMatrixTransParam Matrix;
    uint8_t Kind = 0;
    TTransParamPages Widget;

    Pages()
    {
        Widget.Bind(Params, Matrix, Kind);
        Widget.ShowParams();
        Widget.SetLive(true);
        // New parameters report themselves as modified. Clearing that here lets a test see whether
        // an edit set it.
        Params.ClearModified();
    }
};

TEST(TTransParamPages, FillShowsFieldsWithoutStoringThem)
{
    Pages p;
    // Storing the shown value back would round this number, which the exact comparison below would
    // catch.
    p.Params.ScaleX = 1.23456;  // more decimals than the spin edit shows
    p.Params.ShiftY = -2500.5;
    p.Params.Angle = 30 * DEG;
    p.Params.SetAfterRotation(true);
    p.Params.SetAngleInDms(false);
    p.Params.ClearModified();
    p.Widget.ShowParams();

    EXPECT_EQ(p.Params.ScaleX, 1.23456);
    EXPECT_FALSE(p.Params.GetModified());
    EXPECT_TRUE(p.Widget.Live());
    EXPECT_DOUBLE_EQ(p.Widget.sedY->value(), -2500.5);
    EXPECT_TRUE(p.Widget.cbOverAngle->isChecked());
    EXPECT_TRUE(p.Widget.rbtRanian->isChecked());
    // The widget is not shown in these tests, so isVisible would be false throughout; isVisibleTo
    // asks whether the field would appear along with its parent.
    EXPECT_TRUE(p.Widget.edAngle->isVisibleTo(&p.Widget));
    EXPECT_FALSE(p.Widget.edGrad->isVisibleTo(&p.Widget));
    // Both angle forms are written.
    EXPECT_EQ(Text(p.Widget.edAngle), "0.52360");
    // 30 degrees split into 30, 0 and 0.00 even though the radian form is the one on show.
    EXPECT_EQ(Text(p.Widget.edGrad), "30");
    EXPECT_EQ(Text(p.Widget.edMin), "0");
    EXPECT_EQ(Text(p.Widget.edSec), "0.00");
    EXPECT_EQ(p.Widget.currentWidget(), p.Widget.tsBaseTransfor);
}

TEST(TTransParamPages, HandlersStoreOnlyWhileLive)
{
    Pages p;
    p.Widget.SetLive(false);
    p.Widget.seScX->setValue(2.5);
    p.Widget.cbOverAngle->setChecked(true);
    p.Widget.edGrad->setText("45");
    EXPECT_EQ(p.Params.ScaleX, 1.0);
    // Still the default 2, the bit for degrees, minutes and seconds; the bit for shifting after
    // rotation has not been added.
    EXPECT_EQ(p.Params.Flags, 2);
    EXPECT_EQ(p.Params.Angle, 0);
    EXPECT_FALSE(p.Params.GetModified());

    p.Widget.SetLive(true);
    p.Widget.seScY->setValue(0.5);
    p.Widget.sedX->setValue(100.25);
    p.Widget.seAngX->setValue(-7);
    // The box is already checked from the part that was not live, and checking it again would emit
    // no signal. Clearing it first makes the next line a real change.
    p.Widget.cbOverAngle->setChecked(false);
    p.Widget.cbOverAngle->setChecked(true);
    EXPECT_EQ(p.Params.ScaleY, 0.5);
    EXPECT_EQ(p.Params.ShiftX, 100.25);
    EXPECT_EQ(p.Params.CentreX, -7);
    // The default 2 plus 1 for the checked box.
    EXPECT_EQ(p.Params.Flags, 3);
    EXPECT_TRUE(p.Params.GetModified());
}

TEST(TTransParamPages, DegreeTextsAndTheirPartialForms)
{
    Pages p;
    p.Params.Angle = 0.5;
    p.Widget.edGrad->setText("-");
    EXPECT_EQ(p.Params.Angle, 0.5) << "a lone minus stores nothing";
    p.Widget.edGrad->setText("");
    EXPECT_EQ(p.Params.Angle, 0.5);
    EXPECT_FALSE(p.Params.GetModified());

    // Each setText runs the handler by itself, so the angle is checked after the last field has
    // been filled.
    p.Widget.edMin->setText("");
    p.Widget.edSec->setText(".");
    p.Widget.edGrad->setText("10");
    EXPECT_DOUBLE_EQ(p.Params.Angle, 10 * DEG) << "empty minutes and a lone point count as 0";
    EXPECT_TRUE(p.Params.GetModified());

    // Minutes and seconds add to the degrees whatever their sign.
    p.Widget.edGrad->setText("-10");
    // -10 + 30/60 = -9.5 degrees, not -10.5. The 36 seconds below add 36/3600 = 0.01 and give
    // -9.49.
    p.Widget.edMin->setText("30");
    EXPECT_NEAR(p.Params.Angle, -9.5 * DEG, 1e-15);
    p.Widget.edSec->setText("36");
    EXPECT_NEAR(p.Params.Angle, -9.49 * DEG, 1e-15);
}

TEST(TTransParamPages, TextNotANumberIsShownAndAngleKept)
{
    // Created before the pages so that it collects the error messages.
    RecordingUi ui;
    Pages p;
    p.Params.Angle = 0.25;
    p.Widget.edGrad->setText("1x");
    p.Widget.rbtRanian->click();
    // Set afresh, so the check below tells about the second bad text alone.
    p.Params.Angle = 0.25;
    p.Widget.edAngle->setText("abc");
    EXPECT_EQ(p.Params.Angle, 0.25);
    // Two bad texts, two messages; switching the form in between adds none.
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
}

TEST(TTransParamPages, SwitchingAngleFormRefillsFromTheAngle)
{
    Pages p;
    p.Widget.edGrad->setText("-10");
    p.Widget.edMin->setText("30");
    p.Widget.rbtRanian->click();
    EXPECT_FALSE(p.Params.GetAngleInDms());
    EXPECT_TRUE(p.Widget.edAngle->isVisibleTo(&p.Widget));
    EXPECT_FALSE(p.Widget.edMin->isVisibleTo(&p.Widget));
    // -9.5 degrees is -0.165806... radians, shown to five places. Were the rounded text stored
    // back, the angle would move by about 4e-6, far beyond the 1e-15 allowed next.
    EXPECT_EQ(Text(p.Widget.edAngle), "-0.16581");
    EXPECT_NEAR(p.Params.Angle, -9.5 * DEG, 1e-15) << "refilled texts are not stored back";

    p.Widget.rbtGradus->click();
    EXPECT_TRUE(p.Params.GetAngleInDms());
    EXPECT_TRUE(p.Widget.edGrad->isVisibleTo(&p.Widget));
    // A negative angle is shown as its positive turn: -9.5 + 360 = 350.5, so 350 degrees and 30
    // minutes. The stored angle stays negative.
    EXPECT_EQ(Text(p.Widget.edGrad), "350");
    EXPECT_EQ(Text(p.Widget.edMin), "30");
    EXPECT_EQ(Text(p.Widget.edSec), "0.00");
    EXPECT_NEAR(p.Params.Angle, -9.5 * DEG, 1e-15);

    // Typing radians stores them as they stand.
    p.Widget.rbtRanian->click();
    p.Widget.edAngle->setText("1.5");
    EXPECT_EQ(p.Params.Angle, 1.5);
}

// Gives neighbouring fields different values, so a swapped X and Y shows up: with base 100 the
// fields hold 100 to 107, X in the even places and Y in the odd.
void FillSpins(std::array<QDoubleSpinBox*, 8>& spins, double base)
{
    for (size_t i = 0; i < 8; ++i)
        spins[i]->setValue(base + double(i));
}

TEST(TTransParamPages, StoreMatrixPageTakesKindFromThePageShowing)
{
    Pages p;
    FillSpins(p.Widget.seInPoint, 100);
    FillSpins(p.Widget.seOutPoint, 500);
    p.Widget.StoreMatrixPage();
    // The page showing is still the simple one, so the filled matrix fields are passed over.
    EXPECT_EQ(p.Kind, 0);
    EXPECT_EQ(p.Matrix.SourcePoints[0].X, 0) << "the simple page stores no points";

    p.Widget.setCurrentWidget(p.Widget.tsMatrix);
    p.Widget.StoreMatrixPage();
    EXPECT_EQ(p.Kind, 1);
    for (size_t i = 0; i < 4; ++i) {
        // For i = 3 this expects 106 and 107 from the source fields, 506 and 507 from the target
        // fields.
        EXPECT_EQ(p.Matrix.SourcePoints[i].X, 100.0 + double(2 * i));
        EXPECT_EQ(p.Matrix.SourcePoints[i].Y, 101.0 + double(2 * i));
        EXPECT_EQ(p.Matrix.TargetPoints[i].X, 500.0 + double(2 * i));
        EXPECT_EQ(p.Matrix.TargetPoints[i].Y, 501.0 + double(2 * i));
    }
}

TEST(TTransParamPages, GeographicSystemIsShownButNotOffered)
{
    Pages p;
    EXPECT_FALSE(p.Widget.rbInputSystemGeo->isEnabled());
    EXPECT_FALSE(p.Widget.rbOutputSystemGeo->isEnabled());
    EXPECT_TRUE(p.Widget.rbInputSystemOrto->isChecked());

    // A system byte of 1 (kept from earlier in the run) shows the "Geo"
    // page; storing keeps that system's points and takes the other's.
    p.Matrix.SourceSystem = 1;
    // A marker unlike the 100 put in the fields below, so an overwritten point would be noticed.
    p.Matrix.SourcePoints[0].X = 77;
    // ShowParams picks the page from the kind, so it must be 1 for the matrix page to open.
    p.Kind = 1;
    p.Widget.ShowParams();
    EXPECT_EQ(p.Widget.currentWidget(), p.Widget.tsMatrix);
    EXPECT_TRUE(p.Widget.rbInputSystemGeo->isChecked());
    EXPECT_EQ(p.Widget.ndInputData->currentWidget()->objectName(), "Geo");
    EXPECT_EQ(p.Widget.nbOutputData->currentWidget()->objectName(), "Gauss");
    FillSpins(p.Widget.seInPoint, 100);
    FillSpins(p.Widget.seOutPoint, 500);
    p.Widget.StoreMatrixPage();
    EXPECT_EQ(p.Matrix.SourceSystem, 1);
    EXPECT_EQ(p.Matrix.SourcePoints[0].X, 77);
    EXPECT_EQ(p.Matrix.TargetSystem, 0);
    EXPECT_EQ(p.Matrix.TargetPoints[0].X, 500);
}

// Answers every file dialog with `name` and remembers where it started.
void AnswerDialogs(TTransParamPages& pages, const std::string& name, std::string& started, std::string& object)
{
    // The name is copied into the hook, but started and object are held by reference and must live
    // as long as dialogs may be shown.
    pages.ShowFileDialog = [&, name](QFileDialog& dialog) {
        object = dialog.objectName().toStdString();
        // Read before selectFile replaces the selection with the answer.
        started = dialog.selectedFiles().isEmpty() ? "" : dialog.selectedFiles().front().toStdString();
        dialog.selectFile(QString::fromStdString(name));
        return true;
    };
}

TEST(TTransParamPages, ParamFileButtonsSaveAndLoadByPoints)
{
    TempDir dir;
    std::string file = dir.File("points.trp");
    std::string started, object;
    {
        // This block ends the first widget and its parameters, so the second one can learn the
        // points from the file alone.
        Pages p;
        AnswerDialogs(p.Widget, file, started, object);
        p.Widget.setCurrentWidget(p.Widget.tsMatrix);
        FillSpins(p.Widget.seInPoint, 10);
        FillSpins(p.Widget.seOutPoint, 20);
        // Saving takes the points and the kind from the open page by itself; StoreMatrixPage is
        // not called here.
        p.Widget.sbTransParamSave->click();
        EXPECT_EQ(object, "sdTransParam");
        EXPECT_EQ(LastParamFile(), file);
        EXPECT_EQ(p.Kind, 1);
        // 2 bytes of list code, 4 of header length, eight point blocks of 4 + 16, and 4 of item
        // count make 170.
        EXPECT_EQ(ReadFileBytes(file).size(), 170u);
    }
    Pages q;
    // Set to something other than the default, so a load that reset it would be caught at the end.
    q.Matrix.TargetSystem = 1;
    int refills = 0;
    q.Widget.ParamsLoaded = [&refills] { ++refills; };
    AnswerDialogs(q.Widget, file, started, object);
    q.Widget.sbTransParamOpen->click();
    EXPECT_EQ(object, "odTransParam");
    EXPECT_EQ(started, file) << "the dialog starts at the last parameter file";
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(q.Kind, 1);
    EXPECT_EQ(q.Widget.currentWidget(), q.Widget.tsMatrix);
    // The source fields were filled with 10 to 17, and the last of them is Y of the fourth point.
    EXPECT_EQ(q.Matrix.SourcePoints[3].Y, 17);
    EXPECT_EQ(q.Matrix.TargetPoints[0].X, 20);
    EXPECT_DOUBLE_EQ(q.Widget.seInPoint[7]->value(), 17);
    // The system choice is not in the file.
    EXPECT_EQ(q.Matrix.TargetSystem, 1);
}

TEST(TTransParamPages, LoadSetsKindByFirstWordAndFailedLoadChangesNothing)
{
    RecordingUi ui;
    TempDir dir;
    Pages p;
    std::string started, object;
    TTransParam saved;
    saved.ScaleX = 3;
    saved.SaveToFile(dir.File("simple.trp"));
    // Starts from the other kind, so the load itself has to bring it back to 0.
    p.Kind = 1;
    AnswerDialogs(p.Widget, dir.File("simple.trp"), started, object);
    p.Widget.sbTransParamOpen->click();
    EXPECT_EQ(p.Kind, 0);
    EXPECT_EQ(p.Params.ScaleX, 3);
    EXPECT_DOUBLE_EQ(p.Widget.seScX->value(), 3);
    EXPECT_FALSE(p.Params.GetModified());

    std::string bytes = ReadFileBytes(dir.File("simple.trp"));
    // A simple file has 70 bytes; 40 of them end inside the header block, before the parameters
    // are complete.
    WriteFileBytes(dir.File("short.trp"), bytes.substr(0, 40));
    // Set to 1 again, so a load that changed the kind before failing would be seen.
    p.Kind = 1;
    AnswerDialogs(p.Widget, dir.File("short.trp"), started, object);
    p.Widget.sbTransParamOpen->click();
    EXPECT_EQ(p.Kind, 1);
    EXPECT_EQ(p.Params.ScaleX, 3);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);

    // The code is stored low byte first, so this turns 0x3401 into 0x3400.
    bytes[0] = 0x00;  // another list's code
    WriteFileBytes(dir.File("other.trp"), bytes);
    AnswerDialogs(p.Widget, dir.File("other.trp"), started, object);
    p.Widget.sbTransParamOpen->click();
    EXPECT_EQ(p.Kind, 1);
    // The one message is still that of the short file; an unknown list code adds none and leaves
    // the kind alone.
    EXPECT_EQ(ui.Messages.size(), 1u) << "silently";
}

} // namespace
