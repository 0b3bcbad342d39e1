/*
 * Decides from a few flags and a control's object name whether that control can be used. Enabled
 * sorts the name into a group and derives the flag from the state, while EnabledNames lists the
 * members of the same groups, so a new group has to be added to both. An empty optional tells the
 * caller to leave the control as it is.
 */
#include "app/mainwindow/ActionRules.h"

#include "platform/core/TextUtils.h"

#include <algorithm>

namespace {

// Opening or creating another map, or leaving the program, would pull the
// map away from under the editor.
const char* const NOT_EDITING[] = {"acNewMap", "acOpenMap", "acExit"};

const char* const MAP_OPEN[] = {
    "acSaveAsMap", "acMapProperty", "acPrint",    "acLayerManager", "acTransform", "acDataTable",
    "acDataQuery", "acViewUp",      "acViewDown", "acAllView",      "acUndoView",  "acLinkObject",
    "btLayerMap",  "tbMapCopy",     "btPrintMap", "sbUndoView",     "btMinusPlan", "btPlusPlan",
    "btAllPlan",
};

const char* const EDITOR_BUTTON = "sbEditObj";
const char* const CLOSE_MAP = "acCloseMap";
constexpr int RECENT_COUNT = 10;

// Taking the array by reference keeps its length N, so a name can be added to a list without
// touching a count.
template <size_t N>
bool Among(const char* const (&names)[N], const std::string& name)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

bool IsRecentMap(const std::string& name)
{
    // The number is padded to two digits: 1 gives "acOldFile01" and 10 gives "acOldFile10", while
    // "acOldFile1" does not match.
    for (int i = 1; i <= RECENT_COUNT; ++i) {
        if (name == Format("acOldFile%02d", i))
            return true;
    }
    return false;
}

} // namespace

const std::vector<std::string>& ActionRules::EnabledNames()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all(std::begin(NOT_EDITING), std::end(NOT_EDITING));
        all.insert(all.end(), std::begin(MAP_OPEN), std::end(MAP_OPEN));
        all.emplace_back(EDITOR_BUTTON);
        all.emplace_back(CLOSE_MAP);
        for (int i = 1; i <= RECENT_COUNT; ++i)
            all.push_back(Format("acOldFile%02d", i));
        return all;
    }();
    return names;
}

std::optional<bool> ActionRules::Enabled(const ActionState& state, const std::string& name)
{
    if (state.Closing)
        return std::nullopt;
    // The recent maps follow the open command.
    if (Among(NOT_EDITING, name) || IsRecentMap(name))
        return !state.Editing;
    if (Among(MAP_OPEN, name))
        return state.MapOpen;
    // Editing plays no part here, so the button stays usable while the editor is on.
    if (name == EDITOR_BUTTON)
        return state.MapOpen && state.UserMayEdit;
    if (name == CLOSE_MAP)
        return state.MapOpen && !state.Editing;
    return std::nullopt;
}

std::optional<bool> ActionRules::AddressButtonVisible(const ActionState& state)
{
    if (state.Closing)
        return std::nullopt;
    return state.MapOpen && state.AddressEntries;
}
