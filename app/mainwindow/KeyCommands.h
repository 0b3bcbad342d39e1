#pragma once
// What a key means to the map window, apart from the window's state: the
// command keys go by virtual-key code, so that a physical key gives the same
// command under the Latin and the Russian layout, and the letter commands by
// the character typed, in the ANSI code page (CP1251), where each Latin
// letter and the Cyrillic letter on the same key of the Russian layout give
// one command. The window (TMapWindow_Keys.cpp) tests its state and runs
// the command.

#include "app/mainwindow/MapEditModes.h"

#include <cstdint>
#include <string_view>

// Virtual-key codes of the keys the map window knows. Letters and digits are
// their upper-case ASCII codes.
enum : int {
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18,
    vkEscape = 27,
    vkSpace = 32,
    vkPrior = 33, // Page Up
    vkNext = 34,  // Page Down
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkInsert = 45,
    vkDelete = 46,
    vkF1 = 112,
    vkF12 = 123,
    vkOemSemicolon = 186,
    vkOemPlus = 187,
    vkOemComma = 188,
    vkOemMinus = 189,
    vkOemPeriod = 190,
    vkOemSlash = 191,
    vkOemTilde = 192,
    vkOemOpenBracket = 219,
    vkOemBackslash = 220,
    vkOemCloseBracket = 221,
    vkOemQuote = 222,
};

enum class KeyCommand {
    None,
    DeleteLastChar,  // Backspace
    FinishInput,     // Enter
    StartSnapping,   // Ctrl
    Escape,
    CentreAtCursor,  // Space
    ScaleUp,         // Page Up: Value is the factor (2, or 5 with Ctrl)
    ScaleDown,       // Page Down: Value is the divisor
    NextVertex,      // Up: Value 1 with Ctrl
    PreviousVertex,  // Down: Value 1 with Ctrl
    Insert,          // Value: 0 plain, 1 Shift, 2 Ctrl (Shift wins)
    DeleteSelected,
    StepLabelColor,  // A
    AddLinkMark,     // S, X, Z: Value is the mark kind (2, 3, 1)
    ClearLinkMarks,  // Shift+Z
    LayerManager,    // F2
    DataView,        // F3
    StartObjectEdit, // F4
    EditorOff,       // Ctrl+F4
    ChooseNewLayer,  // Shift+F4
    CopyToLayer,     // F5: Value 1 when the last target layer may be reused
    MoveToLayer,     // F6: as F5
    TogglePlanDates, // F7
    LinkRecord,      // comma
    GoToView,        // Ctrl+digit: Value is the view number
    RememberView,    // Ctrl+Shift+digit
    LeaveTyping,     // Ctrl+D
    MoveObject,      // M
};

struct KeyAction {
    KeyCommand Command = KeyCommand::None;
    int Value = 0;
};

enum class CharCommand {
    None,
    ViewBack,          // "*"
    CentreOnVertex,    // C
    SelectObjects,     // D
    SelectFragment,    // V
    EnterEditMode,     // R, K, N, S, P: Mode says which
    InsertPerpendicular, // G
    ShowHeightBox,     // H
    LineContourDialog, // "J"
    LineContourAuto,   // "j"
};

struct CharAction {
    CharCommand Command = CharCommand::None;
    TMapEditMode Mode = emNone;
};

class KeyCommands {
public:
    // The virtual-key code of a key event: by the keyboard's key code where
    // the platform gives the xkb one (X11, Wayland: evdev code + 8; 0 where
    // unknown), which does not depend on the layout, else by the Qt key,
    // where a Cyrillic letter counts as the key it lies on in the Russian
    // layout. 0 for a key no command uses.
    static int VirtualKey(int qtKey, uint32_t xkbKeycode);
    static KeyAction KeyDown(int virtualKey, bool shift, bool ctrl);

    // The ANSI (CP1251) code of one character given as UTF-8, or -1 when
    // the code page lacks it or the text is not exactly one character.
    static int AnsiCode(std::string_view utf8Char);
    // Characters that a text or callout note takes when typed: blank to
    // "~", "§Ё©«®±ё№»" and the Cyrillic letters "А" to "я".
    static bool IsTypingChar(uint8_t ansiCode);
    static CharAction KeyPress(uint8_t ansiCode);
    // With the editor off only these letter commands apply.
    static bool WorksWithEditorOff(CharCommand command);
};
