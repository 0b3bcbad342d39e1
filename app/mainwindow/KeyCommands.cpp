/*
 * Translates keyboard input into commands and leaves carrying them out to the caller. Input takes
 * one of two paths. A pressed key goes through VirtualKey, which reduces it to a virtual key code,
 * and then KeyDown, which adds Shift and Ctrl. A typed character goes through AnsiCode, which
 * reduces it to one byte for IsTypingChar and KeyPress. Both paths accept the Latin and the
 * Russian layout, and a default-constructed action stands for input without a command.
 */
#include "app/mainwindow/KeyCommands.h"

#include "platform/core/CodePage.h"

#include <Qt>
#include <array>
#include <string>
#include <utility>

namespace {

// xkb key codes (evdev code + 8) of the keys whose character depends on the
// layout, with the virtual key of the physical key.
constexpr std::array<std::pair<uint32_t, int>, 47> XKB_KEYS{{
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, vkOemComma},
    {60, vkOemPeriod}, {61, vkOemSlash}, {20, vkOemMinus}, {21, vkOemPlus}, {34, vkOemOpenBracket},
    {35, vkOemCloseBracket}, {47, vkOemSemicolon}, {48, vkOemQuote}, {49, vkOemTilde}, {51, vkOemBackslash},
}};

// The Russian layout: the upper-case Cyrillic letter on each Latin letter
// key and on the comma and period keys ("Ж", "Х", "Ъ", "Э" and "Ё" lie on
// keys no command uses). Qt reports a Cyrillic letter key by the code of
// its upper-case letter.
constexpr std::array<std::pair<char16_t, int>, 28> RUSSIAN_LETTER_KEYS{{
    {u'А', 'F'}, {u'Б', vkOemComma}, {u'В', 'D'}, {u'Г', 'U'}, {u'Д', 'L'}, {u'Е', 'T'}, {u'З', 'P'},
    {u'И', 'B'}, {u'Й', 'Q'}, {u'К', 'R'}, {u'Л', 'K'}, {u'М', 'V'}, {u'Н', 'Y'}, {u'О', 'J'}, {u'П', 'G'},
    {u'Р', 'H'}, {u'С', 'C'}, {u'Т', 'N'}, {u'У', 'E'}, {u'Ф', 'A'}, {u'Ц', 'W'}, {u'Ч', 'X'}, {u'Ш', 'I'},
    {u'Щ', 'O'}, {u'Ы', 'S'}, {u'Ь', 'M'}, {u'Ю', vkOemPeriod}, {u'Я', 'Z'},
}};

// Without key codes, Ctrl+Shift+digit arrives as the shifted character of
// the digit key: the US layout's, then the Russian layout's where it
// differs ("№" and the like).
constexpr std::array<std::pair<int, int>, 15> SHIFTED_DIGITS{{
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'}, {Qt::Key_QuoteDbl, '2'}, {0x2116, '3'},
    {Qt::Key_Semicolon, '4'}, {Qt::Key_Colon, '6'}, {Qt::Key_Question, '7'},
}};

// Works from Qt's key code alone. Ranges come first, then single keys, then the two layout tables;
// 0 means that no virtual key is known.
int VirtualKeyOfQtKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt's codes of Latin letters and digits are ASCII
    // Relies on both sets of function key codes being consecutive: F5 lies 4 after F1 in each.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return vkF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Tab:
        return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Shift:
        return vkShift;
    case Qt::Key_Control:
        return vkControl;
    case Qt::Key_Alt:
        return vkMenu;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_PageUp:
        return vkPrior;
    case Qt::Key_PageDown:
        return vkNext;
    case Qt::Key_End:
        return vkEnd;
    case Qt::Key_Home:
        return vkHome;
    case Qt::Key_Left:
        return vkLeft;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_Right:
        return vkRight;
    case Qt::Key_Down:
        return vkDown;
    case Qt::Key_Insert:
        return vkInsert;
    case Qt::Key_Delete:
        return vkDelete;
    case Qt::Key_Comma:
        return vkOemComma;
    case Qt::Key_Period:
        return vkOemPeriod;
    default:
        break;
    }
    for (const auto& [letter, key] : RUSSIAN_LETTER_KEYS)
        if (qtKey == letter)
            return key;
    for (const auto& [shifted, digit] : SHIFTED_DIGITS)
        if (qtKey == shifted)
            return digit;
    return 0;
}

} // namespace

// The physical key is tried first, so the layout does not matter: code 38 gives 'A' whether Qt
// reports "A" or "Ф". Keys outside the table, such as the arrows and function keys, and calls with
// a code of 0 fall through to Qt's key code.
int KeyCommands::VirtualKey(int qtKey, uint32_t xkbKeycode)
{
    if (xkbKeycode != 0)
        for (const auto& [code, key] : XKB_KEYS)
            if (code == xkbKeycode)
                return key;
    return VirtualKeyOfQtKey(qtKey);
}

// The number in an action is the argument of its command. Some letters have a command here and
// another in KeyPress: S adds a link mark here and enters the note mode there, so a change to a
// letter needs a look at both.
KeyAction KeyCommands::KeyDown(int virtualKey, bool shift, bool ctrl)
{
    using enum KeyCommand;
    switch (virtualKey) {
    case vkBack:
        return {DeleteLastChar};
    case vkReturn:
        return {FinishInput};
    case vkControl:
        return {StartSnapping};
    case vkEscape:
        return {Escape};
    case vkSpace:
        return {CentreAtCursor};
    case vkPrior:
        return {ScaleUp, ctrl ? 5 : 2};
    case vkNext:
        return {ScaleDown, ctrl ? 5 : 2};
    case vkUp:
        return {NextVertex, ctrl ? 1 : 0};
    case vkDown:
        return {PreviousVertex, ctrl ? 1 : 0};
    case vkInsert:
        // Shift is tested before Ctrl, so Ctrl+Shift+Insert gives 1.
        return {Insert, shift ? 1 : ctrl ? 2 : 0};
    case vkDelete:
        return {DeleteSelected};
    case 'A':
        return {StepLabelColor};
    case 'S':
        return {AddLinkMark, 2};
    case 'X':
        return {AddLinkMark, 3};
    case 'Z':
        return shift ? KeyAction{ClearLinkMarks} : KeyAction{AddLinkMark, 1};
    // Function keys are counted from F1, so vkF1 + 1 is F2 and vkF1 + 6 is F7.
    case vkF1 + 1:
        return {LayerManager};
    case vkF1 + 2:
        return {DataView};
    case vkF1 + 3:
        // Ctrl is tested before Shift, so Ctrl+Shift+F4 turns the editor off.
        return ctrl ? KeyAction{EditorOff} : shift ? KeyAction{ChooseNewLayer} : KeyAction{StartObjectEdit};
    case vkF1 + 4:
        return {CopyToLayer, shift ? 0 : 1};
    case vkF1 + 5:
        return {MoveToLayer, shift ? 0 : 1};
    case vkF1 + 6:
        return {TogglePlanDates};
    case vkOemComma:
        return {LinkRecord};
    case 'D':
        // D without Ctrl has no command here; as a typed character it selects objects in KeyPress.
        return ctrl ? KeyAction{LeaveTyping} : KeyAction{};
    case 'M':
        return {MoveObject};
    default:
        break;
    }
    // Digits count only with Ctrl: Ctrl+3 goes to view 3 and Ctrl+Shift+3 remembers it. A plain
    // digit gives an empty action.
    if (ctrl && virtualKey >= '0' && virtualKey <= '9')
        return {shift ? RememberView : GoToView, virtualKey - '0'};
    return {};
}

// The result is an int so that -1, for "no single ANSI character", stays apart from the byte 255,
// which is "я" in CP1251.
int KeyCommands::AnsiCode(std::string_view utf8Char)
{
    if (utf8Char.empty())
        return -1;
    size_t pos = 0;
    const char32_t cp = Utf8Next(utf8Char, pos);
    // Utf8Next moves pos past the character it read, so a pos short of the end means that the text
    // holds more than one.
    if (pos != utf8Char.size() || cp == 0xFFFD)
        return -1;
    const std::string bytes = Utf8ToBytes(utf8Char, CodePage::Ansi);
    // The conversion writes "?" for what the page lacks.
    if (bytes.size() != 1 || (bytes[0] == '?' && cp != U'?'))
        return -1;
    // Where char is signed, codes from 128 up would come out negative without the cast.
    return uint8_t(bytes[0]);
}

bool KeyCommands::IsTypingChar(uint8_t ansiCode)
{
    // CP1251 codes of "§Ё©«®±ё№»".
    constexpr std::array<uint8_t, 9> SIGNS{0xA7, 0xA8, 0xA9, 0xAB, 0xAE, 0xB1, 0xB8, 0xB9, 0xBB};
    // From 192 up CP1251 holds the Russian letters "А" to "я"; "Ё" and "ё" lie below that and so
    // stand among the signs. Control codes such as Backspace (8) and Enter (13) are refused.
    if ((ansiCode >= 32 && ansiCode <= 126) || ansiCode >= 192)
        return true;
    for (uint8_t sign : SIGNS)
        if (ansiCode == sign)
            return true;
    return false;
}

CharAction KeyCommands::KeyPress(uint8_t ansiCode)
{
    using enum CharCommand;
    // The Russian letter of each pair is the one on the same key.
    const std::string letter = BytesToUtf8(std::string(1, char(ansiCode)), CodePage::Ansi);
    // The Latin letter must be passed in upper case, because the lower-case code is derived from
    // it. Russian letters are compared as UTF-8 strings, since each takes two bytes there: the
    // byte 0xD1 becomes "С" and matches the C command. Many of these letters look like Latin ones
    // but are different characters: the Russian "К" lies on the R key and starts a contour, while
    // the Latin K starts a line.
    auto is = [&](char latin, const char* russianUpper, const char* russianLower) {
        return ansiCode == uint8_t(latin) || ansiCode == uint8_t(latin - 'A' + 'a') || letter == russianUpper ||
               letter == russianLower;
    };
    if (ansiCode == '*')
        return {ViewBack};
    if (is('C', "С", "с"))
        return {CentreOnVertex};
    if (is('D', "В", "в"))
        return {SelectObjects};
    if (is('V', "М", "м"))
        return {SelectFragment};
    if (is('R', "К", "к"))
        return {EnterEditMode, emContour};
    if (is('K', "Л", "л"))
        return {EnterEditMode, emLine};
    if (is('N', "Т", "т"))
        return {EnterEditMode, emText};
    if (is('S', "Ы", "ы"))
        return {EnterEditMode, emNote};
    if (is('P', "З", "з"))
        return {EnterEditMode, emSymbol};
    if (is('G', "П", "п"))
        return {InsertPerpendicular};
    if (is('H', "Р", "р"))
        return {ShowHeightBox};
    // Upper and lower case differ only here: the dialog or the automatic
    // build.
    if (ansiCode == 'J' || letter == "О")
        return {LineContourDialog};
    if (ansiCode == 'j' || letter == "о")
        return {LineContourAuto};
    return {};
}

// A command not named here counts as needing the editor, so a new one that should work without it
// has to be added.
bool KeyCommands::WorksWithEditorOff(CharCommand command)
{
    return command == CharCommand::ViewBack || command == CharCommand::CentreOnVertex ||
           command == CharCommand::SelectObjects || command == CharCommand::SelectFragment;
}
