// The dialog of the contour built along a line: it opens with the options
// record's values, writes the user's changes back, and asks for a rebuild
// only for changes of the geometry while "Образец" is ticked.

#include "tools/objecttools/TCntPoly.h"

#include "tools/objecttools/TLineContourParams.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <gtest/gtest.h>

namespace {

struct Shown {
    TLineContourParams Params;
    TCntPoly Dialog;
    int Rebuilds = 0;

    explicit Shown(const TLineContourParams& params) : Params(params)
    {
        Dialog.SetParams(&Params);
        Dialog.OnRebuild = [this] { ++Rebuilds; };
        Dialog.show();
    }
};

TEST(TCntPoly, OpensWithTheKeptOptionsAndRebuildsOnceWhenThePreviewIsOn)
{
    TLineContourParams kept;
    kept.Width = 7.5;
    kept.Construction = 1;
    kept.ByWidth = false;
    kept.FilletCorners = true;
    kept.OutlineOnly = false;
    Shown shown(kept);
    EXPECT_EQ(shown.Dialog.windowTitle().toStdString(), "Отбивка контура по линии");
    EXPECT_DOUBLE_EQ(shown.Dialog.edWidth->value(), 7.5);
    EXPECT_EQ(shown.Dialog.rgTypeLine->checkedId(), 1);
    EXPECT_TRUE(shown.Dialog.cbPreView->isChecked());
    EXPECT_FALSE(shown.Dialog.cbForWidth->isChecked());
    EXPECT_TRUE(shown.Dialog.cbAngleRadius->isChecked());
    EXPECT_FALSE(shown.Dialog.cbContur->isChecked());
    // Setting the controls changed nothing in the record.
    EXPECT_DOUBLE_EQ(shown.Params.Width, 7.5);
    EXPECT_EQ(shown.Params.Construction, 1);
    EXPECT_FALSE(shown.Params.ByWidth);
    EXPECT_EQ(shown.Rebuilds, 1);

    kept.Preview = false;
    Shown quiet(kept);
    EXPECT_FALSE(quiet.Dialog.cbPreView->isChecked());
    EXPECT_EQ(quiet.Rebuilds, 0);
}

TEST(TCntPoly, ChangesGoToTheOptionsAndRebuildOnlyWithThePreview)
{
    Shown shown(TLineContourParams{});
    TCntPoly& d = shown.Dialog;
    ASSERT_EQ(shown.Rebuilds, 1);

    d.edWidth->setValue(3.25);
    EXPECT_DOUBLE_EQ(shown.Params.Width, 3.25);
    EXPECT_EQ(shown.Rebuilds, 2);
    // The construction already chosen changes nothing.
    d.rgTypeLine->button(2)->click();
    EXPECT_EQ(shown.Rebuilds, 2);
    d.rgTypeLine->button(0)->click();
    EXPECT_EQ(shown.Params.Construction, 0);
    EXPECT_EQ(shown.Rebuilds, 3);
    d.cbForWidth->click();
    d.cbAngleRadius->click();
    d.cbContur->click();
    EXPECT_FALSE(shown.Params.ByWidth);
    EXPECT_TRUE(shown.Params.FilletCorners);
    EXPECT_FALSE(shown.Params.OutlineOnly);
    EXPECT_EQ(shown.Rebuilds, 6);

    // Switching the preview off rebuilds nothing, and later changes are
    // kept without a rebuild: the last contour stays as it was.
    d.cbPreView->click();
    EXPECT_FALSE(shown.Params.Preview);
    d.edWidth->setValue(9);
    d.cbContur->click();
    EXPECT_DOUBLE_EQ(shown.Params.Width, 9);
    EXPECT_TRUE(shown.Params.OutlineOnly);
    EXPECT_EQ(shown.Rebuilds, 6);
    d.cbPreView->click();
    EXPECT_EQ(shown.Rebuilds, 6);
    d.cbAngleRadius->click();
    EXPECT_EQ(shown.Rebuilds, 7);
}

} // namespace
