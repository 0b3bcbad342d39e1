#pragma once
// Which of the main window's actions and plan buttons can be used, from the
// few facts the window's idle update looks at. The window applies the
// answer to the objects of the same names (TMapWindow_Actions.cpp).

#include <optional>
#include <string>
#include <vector>

struct ActionState {
    // The window is closing: the update touches nothing any more, the
    // actions and their targets are being taken apart.
    bool Closing = false;
    bool MapOpen = false;
    // The editor is on with an edit mode in use.
    bool Editing = false;
    // Users below level 1 may not edit: the editor button stays disabled
    // for them, whatever else holds.
    bool UserMayEdit = false;
    // The open map's address index holds entries.
    bool AddressEntries = false;
};

class ActionRules {
public:
    // The names the update sets the enabled flag of, in no particular order;
    // the always-enabled actions are not among them.
    static const std::vector<std::string>& EnabledNames();
    // Enabled flag of the action or button of that name; none when the
    // update leaves it as it is (closing, or a name it does not manage).
    static std::optional<bool> Enabled(const ActionState& state, const std::string& name);
    // Visibility of the address-search button; none while closing.
    static std::optional<bool> AddressButtonVisible(const ActionState& state);
};
