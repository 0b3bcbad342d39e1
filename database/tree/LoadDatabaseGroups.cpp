#include "database/tree/LoadDatabaseGroups.h"

#include "database/tree/TIniConfig.h"
#include "database/tree/TMDBGroupList.h"

#include "mapmodel/map/MapSwitches.h"

#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <cstdint>
#include <memory>

namespace {

struct TreeState {
    std::unique_ptr<TMDBGroupList> Root;
    // Made by a load without a file name, written back by the next save.
    std::unique_ptr<TDBConfig> Config;
};

TreeState& State()
{
    static TreeState state;
    return state;
}

} // namespace

void LoadDatabaseGroups(const std::string& fileName)
{
    TreeState& state = State();
    if (!state.Root) {
        state.Root = std::make_unique<TMDBGroupList>(nullptr);
        Switches().DataSets = state.Root.get();
    }
    std::string name = fileName;
    try {
        if (name.empty()) {
            state.Config = TIniConfig::Create<TDBConfig>("");
            // A relative list name is beside databases.ini, in the
            // executable's folder, whatever the current folder is.
            name = state.Config->DatabaseList;
            if (!name.empty() && !IsSeparator(name[0]) && !(name.size() > 1 && name[1] == ':'))
                name = state.Config->ExeFolder() + name;
        }
        state.Root->LoadFromFile(name);
    } catch (...) {
        // The tree keeps what was read; the groups themselves remember a
        // failed read.
    }
    // What was just read is not a change: the end of the run writes the
    // tree back only when something changed since.
    state.Root->SetModified(false);
}

void SaveDatabaseGroups()
{
    TreeState& state = State();
    // A save that fails leaves the old files as they were; the user is told,
    // so that a change is not thought kept when it was not.
    try {
        if (state.Root && !state.Root->FileName().empty())
            state.Root->Save();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    if (state.Config) {
        try {
            state.Config->Save();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
        state.Config.reset();
    }
}

TMDBGroupList* DatabaseGroups()
{
    return State().Root.get();
}

void SaveAndFreeDatabaseGroups()
{
    TreeState& state = State();
    if (state.Root && state.Root->GetModified() && !state.Root->FileName().empty()) {
        try {
            state.Root->Save();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
    }
    FreeDatabaseGroups();
}

void FreeDatabaseGroups()
{
    TreeState& state = State();
    if (Switches().DataSets == state.Root.get())
        Switches().DataSets = nullptr;
    state.Root.reset();
    state.Config.reset();
}

bool IsOlderDatabaseList(const std::string& fileName)
{
    if (fileName.empty() || !FileExists(fileName))
        return false;
    try {
        FileStream stream(fileName, FileMode::OpenRead);
        uint8_t code[2] = {};
        if (stream.Read(code, 2) != 2)
            return false;
        return code[0] == 0x00 && code[1] == 0x12;
    } catch (const Exception&) {
        return false;
    }
}
