/*
 * Checks small helpers for character sets, unit conversion, paths, file dates and message boxes.
 * The tests are independent of each other; those that need files or dialogs use a temporary
 * directory or a recording user interface.
 */
#include "foundation/drawing/MObjectHelpers.h"

#include "platform/core/TStringList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(MObjectHelpers, CharsetTable)
{
    EXPECT_EQ(CharsetToIndex(204), 2);
    EXPECT_EQ(CharsetToIndex(0), 0);
    EXPECT_EQ(CharsetToIndex(255), 18);
    // An unknown charset gives -1, while an index outside 0 to 18 falls back to charset 1.
    EXPECT_EQ(CharsetToIndex(3), -1);
    EXPECT_EQ(IndexToCharset(19), 1);
    EXPECT_EQ(IndexToCharset(-1), 1);
    EXPECT_EQ(IndexToCharset(4), 77);
    for (int i = 0; i < CHARSET_COUNT; ++i)
        EXPECT_EQ(CharsetToIndex(IndexToCharset(i)), i);

    TStringList names;
    // This entry must be gone afterwards: GetCharsetNames replaces the list, so positions match
    // the charset indices.
    names.Add("лишнее");
    GetCharsetNames(names);
    ASSERT_EQ(names.Count(), 19);
    EXPECT_EQ(names[1], "стандатный набор символов");
    EXPECT_EQ(names[2], "русский набор символов");
    EXPECT_EQ(names[15], "прибалтийский ");
    EXPECT_EQ(names[18], "набор символов OEM (dos)");
}

TEST(MObjectHelpers, MillimetresAndPixels)
{
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The way back does not
    // round.
    EXPECT_EQ(MMToPixels(2.5, 1), 2);
    EXPECT_EQ(MMToPixels(3.5, 1), 4);
    EXPECT_EQ(MMToPixels(10, 3.78), 38);
    EXPECT_DOUBLE_EQ(PixelsToMM(38, 4), 9.5);
}

TEST(MObjectHelpers, TrailingBackslash)
{
    // An empty path stays empty, as a lone backslash would mean the root.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("C:\\maps"), "C:\\maps\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\maps\\"), "C:\\maps\\");
}

TEST(MObjectHelpers, FileDateOfAMissingFileIsZero)
{
    TempDir dir;
    EXPECT_EQ(GetFileDateTime(dir.File("none")), 0);
    WriteFileBytes(dir.File("f"), "x");
    EXPECT_GT(GetFileDateTime(dir.File("f")), 40000);
}

TEST(MObjectHelpers, MessageBoxesGoThroughTheUiHooks)
{
    RecordingUi ui;
    InfoBox("и", 0);
    WarningBox("п", 5);
    ErrorBox("о", 0);
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Information);
    EXPECT_EQ(ui.Messages[1].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[2].Kind, MessageKind::Error);
    // Answers are used in order: Ok makes the first question true, Cancel the second false.
    ui.Answers = {DialogResult::Ok, DialogResult::Cancel};
    EXPECT_TRUE(ConfirmOkCancel("Удалить?", 0));
    EXPECT_FALSE(ConfirmOkCancel("Удалить?", 0));
}
