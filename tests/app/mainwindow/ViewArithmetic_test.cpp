/*
 * Checks the small calculations behind the map view on literal inputs, without opening a window:
 * zoom and scale conversion to and from text, the contents and path of SetMap.dat, the view
 * history and the calculator's evaluator. Zoom and scale text that cannot be read must end in
 * EConvertError, while the calculator answers bad input with an empty value. The path test alone
 * touches the disk, in a temporary folder, because its result depends on which folders exist
 * there.
 */
#include "app/dialogs/TCalculatorDlg.h"
#include "app/mainwindow/ViewArithmetic.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ViewArithmetic, CorrectionShowsTrueSizeAtZoomOne)
{
    // The expected label truncates Zoom * 100, so a zoom added here must survive that product
    // exactly: 0.25 gives 25, but 0.29 would give 28.
    struct Case {
        double Ppi;
        double Zoom;
        double UnitsPerPixelAtScale1;
    } cases[] = {
        {96, 1.0, 25.4 / 96},      // 1:1000: one pixel is 0.2646 m of ground
        {96, 2.0, 25.4 / 96 / 2},  // twice as large: half the units per pixel
        {96, 0.25, 25.4 / 96 * 4}, // a quarter
        {254, 1.0, 0.1},
    };
    for (const Case& c : cases) {
        const double correction = ScaleCorrectionFor(c.Ppi, c.Zoom);
        EXPECT_DOUBLE_EQ(correction, c.UnitsPerPixelAtScale1) << c.Ppi << " " << c.Zoom;
        // The label shows the zoom back from the correction.
        EXPECT_EQ(ZoomPercentText(c.Ppi, correction), std::to_string(int(c.Zoom * 100)) + "%");
    }
}

TEST(ViewArithmetic, ZoomOfZeroOrLessIsRefused)
{
    // NaN compares false with everything, so a check written as zoom <= 0 would let it through.
    for (double zoom : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(ValidZoomFactor(zoom)) << zoom;
        EXPECT_THROW(ScaleCorrectionFor(96, zoom), EConvertError) << zoom;
    }
    EXPECT_DOUBLE_EQ(ZoomFactorFromPercentText(" 150 "), 1.5);
    EXPECT_DOUBLE_EQ(ZoomFactorFromPercentText("12.5"), 0.125);
    for (const char* text : {"0", "-50", "abc", ""})
        EXPECT_THROW(ZoomFactorFromPercentText(text), EConvertError) << text;
}

TEST(ViewArithmetic, ScaleDialogTextIsTheDenominator)
{
    // The scale is the denominator in thousands: 500 / 1000 = 0.5. A ratio or a fraction is
    // refused, not read up to its first odd character.
    EXPECT_DOUBLE_EQ(ScaleFromDenominatorText("500"), 0.5);
    EXPECT_DOUBLE_EQ(ScaleFromDenominatorText("25000"), 25);
    EXPECT_THROW(ScaleFromDenominatorText("1:500"), EConvertError);
    EXPECT_THROW(ScaleFromDenominatorText("1.5"), EConvertError);
    EXPECT_EQ(DenominatorText(0.5), "500");
    EXPECT_EQ(DenominatorText(1.0 / 1.5), "667");
    EXPECT_EQ(DenominatorText(0.0025), "2"); // 2.5 rounds to even
}

TEST(ViewArithmetic, ScaleMenuToleranceIsOneHundredThousandth)
{
    EXPECT_FALSE(ScaleDiffers(1.0, 1.000009));
    EXPECT_TRUE(ScaleDiffers(1.0, 1.00002));
    EXPECT_TRUE(ScaleDiffers(0.5, 0.2));
}

TEST(ViewArithmetic, SetMapFileHasFourCrLfLines)
{
    EXPECT_EQ(SetMapFileText(6000000.124, 300000, 0.5), "6000000.12\r\n300000.00\r\n500.00\r\nEND\r\n");
    // -1.005 has no exact binary form and is held slightly nearer to zero, so it prints as -1.00
    // and not -1.01.
    EXPECT_EQ(SetMapFileText(-1.005, 0, 1), "-1.00\r\n0.00\r\n1000.00\r\nEND\r\n");
}

TEST(ViewArithmetic, SetMapFileGoesToTheProgramFolderWithoutAPath)
{
    TempDir dir;
    const std::string program = dir.File("prog") + "/";
    std::filesystem::create_directories(program + "Link");
    for (const char* setting : {"", "\\", " \\ "})
        EXPECT_EQ(SetMapFileName(setting, program), program + "SetMap.dat") << "'" << setting << "'";
    // A stored relative folder is taken inside the program folder, letter
    // case matched to what exists.
    EXPECT_EQ(SetMapFileName("link\\", program), program + "Link/SetMap.dat");
    // An absolute folder is used as it stands, with the closing backslash turned into a slash.
    EXPECT_EQ(SetMapFileName(dir.File("out") + "\\", program), dir.File("out") + "/SetMap.dat");
}

TEST(ViewHistoryList, StepBackNeedsTwoViews)
{
    ViewHistoryList history;
    TMapViewPoint shown;
    EXPECT_FALSE(history.StepBack(shown));
    history.Add(1, 2, 0.5);
    // A refused step must leave the single view in the list.
    EXPECT_FALSE(history.StepBack(shown));
    EXPECT_EQ(history.Count(), 1);

    history.Add(3, 4, 2);
    history.Add(5, 6, 7);
    // The newest view (5, 6, 7) is dropped; the one before it is returned and stays in the list,
    // so three entries become two.
    ASSERT_TRUE(history.StepBack(shown));
    EXPECT_EQ(history.Count(), 2);
    EXPECT_DOUBLE_EQ(shown.X, 3);
    EXPECT_DOUBLE_EQ(shown.Y, 4);
    EXPECT_DOUBLE_EQ(shown.Scale, 2);
}

TEST(TCalculatorDlg, EvaluatesArithmetic)
{
    // 8/2/2 is 2 only if division groups from the left; from the right it would be 8. In -3--2 the
    // middle minus is the operator and the other two are signs.
    struct Case {
        const char* Text;
        double Value;
    } cases[] = {
        {"2+3*4", 14}, {"(2+3)*4", 20}, {" 10 / 4 ", 2.5}, {"-3--2", -1}, {"8/2/2", 2}, {"0.1*3", 0.3},
    };
    for (const Case& c : cases) {
        const auto value = TCalculatorDlg::Evaluate(c.Text);
        ASSERT_TRUE(value) << c.Text;
        EXPECT_DOUBLE_EQ(*value, c.Value) << c.Text;
    }
}

TEST(TCalculatorDlg, RefusesWhatItCannotCompute)
{
    // Both texts are valid arithmetic and are refused for their depth alone. The 60 brackets below
    // must still pass, so the limit has to lie between the two.
    const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
    const std::string minuses = std::string(500, '-') + "1";
    for (const std::string& text : {std::string("1/0"), std::string("2+"), std::string("(1"), std::string("1)"),
                                    std::string("abc"), std::string(""), std::string("1..2"), deep, minuses})
        EXPECT_FALSE(TCalculatorDlg::Evaluate(text)) << text.substr(0, 20);
    EXPECT_EQ(TCalculatorDlg::Evaluate(std::string(60, '(') + "7" + std::string(60, ')')), 7.0);
}

} // namespace
