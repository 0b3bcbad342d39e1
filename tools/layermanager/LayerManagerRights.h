#pragma once
// Who may do what in the layer manager. One table answers for the buttons
// the window hides and for every handler, so that a key, a double click or a
// menu item never reaches a command its button hides.

enum class LayerCommand {
    // Open to every user.
    Reorder,
    Visibility,
    Activity,
    // Level 1 and above: rewrites of a layer's objects that leave its
    // structure as it is (text sizes, callout updates, table optimisation).
    EditObjects,
    // Level 2 and above.
    Create,
    Delete,
    ChooseFile,
    EditName,
    EditCode,
    EditAccessLevel,
    ResetLayerCodes,
    EditStyle,
    DatabaseLink,
    PrintStructure,
    // The parameter dialogs edit names, files and styles, the map's its
    // access and password.
    EditParameters,
    // Level 2: structure loads create, replace and delete elements.
    LoadStructure,
};

// The level of a session without a user.
inline constexpr int NoUserLevel = -1;

// True when a user of the level (NoUserLevel: none, counted as level 0) may
// run the command.
bool LayerCommandAllowed(LayerCommand command, int userLevel);
