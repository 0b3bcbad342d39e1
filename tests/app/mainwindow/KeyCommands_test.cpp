/*
 * Checks how keyboard input becomes commands, along two separate paths. A key press goes from Qt
 * key and X11 key code through VirtualKey to KeyDown, which adds Shift and Ctrl and yields a
 * command with a value. A typed character goes from UTF-8 through AnsiCode to a one-byte code,
 * which KeyPress turns into a command with an edit mode. The tables hold Latin and Russian forms
 * of the same key side by side, so that a command cannot depend on the active layout.
 */
#include "app/mainwindow/KeyCommands.h"

#include <Qt>
#include <gtest/gtest.h>

#include <string>

namespace {

// One physical key as each layout reports it: the Qt key and the xkb key
// code that X11 gives with it.
struct KeyCase {
    const char* Name;
    int LatinQtKey;
    // Qt reports a Cyrillic letter key as the Unicode code of its capital, hence the u'Я'
    // literals. Keys that do not change with the layout repeat the Latin value.
    int RussianQtKey;
    uint32_t Keycode;
    bool Shift;
    bool Ctrl;
    KeyCommand Command;
    // The argument of the command, whose meaning depends on the command: the digit for the view
    // commands, 2 or 5 for scaling without or with Ctrl, and 0 where the command needs none.
    int Value;
};

// Rows that share a key differ in their modifiers and show which one wins. Insert gives 0 alone, 1
// with Shift and 2 with Ctrl, and with both held Shift decides, giving 1.
const KeyCase KEY_CASES[] = {
    {"Z", Qt::Key_Z, u'Я', 52, false, false, KeyCommand::AddLinkMark, 1},
    {"S", Qt::Key_S, u'Ы', 39, false, false, KeyCommand::AddLinkMark, 2},
    {"X", Qt::Key_X, u'Ч', 53, false, false, KeyCommand::AddLinkMark, 3},
    {"CtrlZSnaps", Qt::Key_Z, u'Я', 52, false, true, KeyCommand::AddLinkMark, 1},
    {"ShiftZ", Qt::Key_Z, u'Я', 52, true, false, KeyCommand::ClearLinkMarks, 0},
    {"A", Qt::Key_A, u'Ф', 38, false, false, KeyCommand::StepLabelColor, 0},
    {"M", Qt::Key_M, u'Ь', 58, false, false, KeyCommand::MoveObject, 0},
    {"CtrlD", Qt::Key_D, u'В', 40, false, true, KeyCommand::LeaveTyping, 0},
    {"DAlone", Qt::Key_D, u'В', 40, false, false, KeyCommand::None, 0},
    {"Comma", Qt::Key_Comma, u'Б', 59, false, false, KeyCommand::LinkRecord, 0},
    {"Ctrl3", Qt::Key_3, Qt::Key_3, 12, false, true, KeyCommand::GoToView, 3},
    // Shift turns the digit into "#" or "№", one per layout.
    {"CtrlShift3", Qt::Key_NumberSign, 0x2116, 12, true, true, KeyCommand::RememberView, 3},
    {"CtrlShift2", Qt::Key_At, Qt::Key_QuoteDbl, 11, true, true, KeyCommand::RememberView, 2},
    {"CtrlShift0", Qt::Key_ParenRight, Qt::Key_ParenRight, 19, true, true, KeyCommand::RememberView, 0},
    {"DigitWithoutCtrl", Qt::Key_3, Qt::Key_3, 12, false, false, KeyCommand::None, 0},
    {"PageUp", Qt::Key_PageUp, Qt::Key_PageUp, 112, false, false, KeyCommand::ScaleUp, 2},
    {"CtrlPageUp", Qt::Key_PageUp, Qt::Key_PageUp, 112, false, true, KeyCommand::ScaleUp, 5},
    {"CtrlPageDown", Qt::Key_PageDown, Qt::Key_PageDown, 117, false, true, KeyCommand::ScaleDown, 5},
    {"CtrlUp", Qt::Key_Up, Qt::Key_Up, 111, false, true, KeyCommand::NextVertex, 1},
    {"Down", Qt::Key_Down, Qt::Key_Down, 116, false, false, KeyCommand::PreviousVertex, 0},
    {"Insert", Qt::Key_Insert, Qt::Key_Insert, 118, false, false, KeyCommand::Insert, 0},
    {"ShiftInsert", Qt::Key_Insert, Qt::Key_Insert, 118, true, false, KeyCommand::Insert, 1},
    {"CtrlInsert", Qt::Key_Insert, Qt::Key_Insert, 118, false, true, KeyCommand::Insert, 2},
    {"CtrlShiftInsertTakesShift", Qt::Key_Insert, Qt::Key_Insert, 118, true, true, KeyCommand::Insert, 1},
    {"F4", Qt::Key_F4, Qt::Key_F4, 70, false, false, KeyCommand::StartObjectEdit, 0},
    {"CtrlF4", Qt::Key_F4, Qt::Key_F4, 70, false, true, KeyCommand::EditorOff, 0},
    {"ShiftF4", Qt::Key_F4, Qt::Key_F4, 70, true, false, KeyCommand::ChooseNewLayer, 0},
    {"F5ReusesTheLayer", Qt::Key_F5, Qt::Key_F5, 71, false, false, KeyCommand::CopyToLayer, 1},
    {"ShiftF5Asks", Qt::Key_F5, Qt::Key_F5, 71, true, false, KeyCommand::CopyToLayer, 0},
    {"ShiftF6Asks", Qt::Key_F6, Qt::Key_F6, 72, true, false, KeyCommand::MoveToLayer, 0},
    {"F7", Qt::Key_F7, Qt::Key_F7, 73, false, false, KeyCommand::TogglePlanDates, 0},
    {"Enter", Qt::Key_Return, Qt::Key_Return, 36, false, false, KeyCommand::FinishInput, 0},
    {"KeypadEnter", Qt::Key_Enter, Qt::Key_Enter, 104, false, false, KeyCommand::FinishInput, 0},
    {"Backspace", Qt::Key_Backspace, Qt::Key_Backspace, 22, false, false, KeyCommand::DeleteLastChar, 0},
    {"Ctrl", Qt::Key_Control, Qt::Key_Control, 37, false, true, KeyCommand::StartSnapping, 0},
    {"LetterWithoutCommand", Qt::Key_Q, u'Й', 24, false, false, KeyCommand::None, 0},
};

class KeyDownCommands : public ::testing::TestWithParam<KeyCase> {};

// Under X11 the key code decides; without one (other platforms, synthetic
// events) the Qt key of either layout must give the same command.
TEST_P(KeyDownCommands, SameCommandUnderBothLayouts)
{
    const KeyCase& c = GetParam();
    for (int qtKey : {c.LatinQtKey, c.RussianQtKey}) {
        // Two Qt keys times two key codes make four runs per row. The Z row tries Key_Z and Я,
        // first with code 52 and then with 0, which stands for an event without a key code.
        for (uint32_t keycode : {c.Keycode, 0u}) {
            SCOPED_TRACE(testing::Message() << "qt key " << std::hex << qtKey << std::dec << ", keycode " << keycode);
            const KeyAction action = KeyCommands::KeyDown(KeyCommands::VirtualKey(qtKey, keycode), c.Shift, c.Ctrl);
            EXPECT_EQ(action.Command, c.Command);
            EXPECT_EQ(action.Value, c.Value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDownCommands, ::testing::ValuesIn(KEY_CASES),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

TEST(KeyCommands, KeyCodeWinsOverTheCharacterOfAnotherLayout)
{
    // In the Russian layout "," is the shifted Latin "/" key: that is not
    // the comma key, which links a record.
    EXPECT_EQ(KeyCommands::VirtualKey(Qt::Key_Comma, 61), vkOemSlash);
    // Without a key code the character is all there is to go by, so the same Qt key now means the
    // comma key.
    EXPECT_EQ(KeyCommands::VirtualKey(Qt::Key_Comma, 0), vkOemComma);
    EXPECT_EQ(KeyCommands::VirtualKey(Qt::Key_unknown, 0), 0);
}

struct CharCase {
    const char* Name;
    const char* Chars; // blank-separated, UTF-8
    CharCommand Command;
    // Only the EnterEditMode rows name a mode; for the other commands KeyPress must report emNone.
    TMapEditMode Mode;
};

const CharCase CHAR_CASES[] = {
    {"Star", "*", CharCommand::ViewBack, emNone},
    {"C", "C c С с", CharCommand::CentreOnVertex, emNone},
    {"D", "D d В в", CharCommand::SelectObjects, emNone},
    {"V", "V v М м", CharCommand::SelectFragment, emNone},
    {"R", "R r К к", CharCommand::EnterEditMode, emContour},
    {"K", "K k Л л", CharCommand::EnterEditMode, emLine},
    {"N", "N n Т т", CharCommand::EnterEditMode, emText},
    {"S", "S s Ы ы", CharCommand::EnterEditMode, emNote},
    {"P", "P p З з", CharCommand::EnterEditMode, emSymbol},
    {"G", "G g П п", CharCommand::InsertPerpendicular, emNone},
    {"H", "H h Р р", CharCommand::ShowHeightBox, emNone},
    {"UpperJ", "J О", CharCommand::LineContourDialog, emNone},
    {"LowerJ", "j о", CharCommand::LineContourAuto, emNone},
    {"NoCommand", "Z z Я я A Ф x 1 ~ Ё", CharCommand::None, emNone},
};

class KeyPressCommands : public ::testing::TestWithParam<CharCase> {};

// Splits the row at the blanks and sends each character the whole way from UTF-8 to command. "C c
// С с" therefore checks four different codes, although the Latin and Cyrillic letters look alike.
TEST_P(KeyPressCommands, LatinAndRussianLettersOfOneKeyAgree)
{
    const CharCase& c = GetParam();
    const std::string chars = c.Chars;
    size_t start = 0;
    while (start < chars.size()) {
        size_t end = chars.find(' ', start);
        if (end == std::string::npos)
            end = chars.size();
        const std::string ch = chars.substr(start, end - start);
        // Skips the blank. After the last character end equals the size, so start passes it and
        // the loop stops.
        start = end + 1;
        SCOPED_TRACE(ch);
        const int code = KeyCommands::AnsiCode(ch);
        // Must stop the test here: a failed conversion gives -1, which the cast below would turn
        // into 255, the code of "я", and the wrong character would be tested.
        ASSERT_GE(code, 0);
        const CharAction action = KeyCommands::KeyPress(uint8_t(code));
        EXPECT_EQ(action.Command, c.Command);
        EXPECT_EQ(action.Mode, c.Mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Chars, KeyPressCommands, ::testing::ValuesIn(CHAR_CASES),
                         [](const testing::TestParamInfo<CharCase>& info) { return std::string(info.param.Name); });

TEST(KeyCommands, OnlyStarCDAndVWorkWithTheEditorOff)
{
    // Counting over all 256 codes also catches a command that is allowed by mistake, which a list
    // of the expected characters would miss.
    int allowed = 0;
    for (int code = 0; code < 256; ++code) {
        const CharCommand command = KeyCommands::KeyPress(uint8_t(code)).Command;
        // Codes without a command are left out first, so the total does not depend on what
        // WorksWithEditorOff says about None.
        if (command != CharCommand::None && KeyCommands::WorksWithEditorOff(command))
            ++allowed;
    }
    // "*" and the four letters of each of C, D and V.
    EXPECT_EQ(allowed, 1 + 3 * 4);
}

TEST(KeyCommands, TypingSet)
{
    struct Case {
        const char* Char;
        // The code in Windows-1251, where "А" to "я" fill 0xC0 to 0xFF while "Ё" and "ё" lie apart
        // at 0xA8 and 0xB8.
        int Code;
        bool Typed;
    };
    const Case cases[] = {
        {" ", 32, true},        {"~", 126, true},       {"?", 63, true},       {"§", 0xA7, true},
        {"Ё", 0xA8, true},      {"©", 0xA9, true},      {"«", 0xAB, true},     {"®", 0xAE, true},
        {"±", 0xB1, true},      {"ё", 0xB8, true},      {"№", 0xB9, true},     {"»", 0xBB, true},
        {"А", 0xC0, true},      {"я", 0xFF, true},      {"\x7f", 127, false},  {"\t", 9, false},
        {"\x04", 4, false},     {"€", 0x88, false},     {"¤", 0xA4, false},    {"µ", 0xB5, false},
        {"Ђ", 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Char);
        EXPECT_EQ(KeyCommands::AnsiCode(c.Char), c.Code);
        // Takes the code from the table and not from AnsiCode, so a wrong conversion does not hide
        // a wrong answer here.
        EXPECT_EQ(KeyCommands::IsTypingChar(uint8_t(c.Code)), c.Typed);
    }
    int typed = 0;
    for (int code = 0; code < 256; ++code)
        typed += KeyCommands::IsTypingChar(uint8_t(code)) ? 1 : 0;
    // 95 codes from 32 to 126, the nine single signs listed as typed between 0xA7 and 0xBB, and
    // the 64 letters from 0xC0 to 0xFF: 168 in all. A change to the set must change this sum as
    // well.
    EXPECT_EQ(typed, 95 + 9 + 64);
}

TEST(KeyCommands, CharactersOutsideTheCodePageAreNotTyped)
{
    // The conversion would give "?" for them; they must not become one.
    for (const char* text : {"中", "є̈", "ab", "", "\xff"}) {
        SCOPED_TRACE(text);
        // The result -1 lies outside the byte range, so it cannot be confused with a code. It also
        // covers "ab", which is more than one character, and the byte 0xFF, which cannot occur in
        // UTF-8.
        EXPECT_EQ(KeyCommands::AnsiCode(text), -1);
    }
}

} // namespace
