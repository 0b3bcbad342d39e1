#pragma once
// Shared by the tests that drive a real main window: the log-on they stand
// in for and the program-wide objects a window leaves behind.

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"

#include <memory>
#include <string>
#include <vector>

// Logs on "ivanov" at the level with the rights; the users file need not
// exist.
inline void LogOnTestUser(const std::string& usersFile, int level, const std::vector<std::string>& rights = {})
{
    UsersFileUser record;
    record.Login = "ivanov";
    record.Level = level;
    record.Active = true;
    record.Rights = rights;
    auto user = std::make_unique<MUser>(usersFile);
    user->Assign(UsersFile{}, record);
    Globals().CurrentUser = std::move(user);
}

// After the window is gone: frees what start-up made, so that the next
// test starts as a fresh program.
inline void ReleaseProgramState()
{
    ReleaseGlobals();
    Globals().CurrentUser.reset();
    Globals().Cfg.reset();
    FreeDatabaseGroups();
    SetProgramPalette(nullptr);
    SetProgramFileName("");
}

// A created main window (the program file `programFile`) showing a new
// empty map in a view of 400 × 300 pixels.
inline std::unique_ptr<TMapWindow> WindowOnEmptyMap(const std::string& programFile)
{
    SetProgramFileName(programFile);
    auto window = std::make_unique<TMapWindow>();
    window->FormCreate();
    window->DMMapView->resize(400, 300);
    window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    return window;
}

// A created, activated main window with the resident windows, a user of
// the level logged on and the map file shown as the program opens it.
inline std::unique_ptr<TMapWindow> WindowOnMapFile(const std::string& programFile, const std::string& usersFile,
                                                   const std::string& mapFile, int level)
{
    auto window = WindowOnEmptyMap(programFile);
    window->FormActivate();
    CreateResidentWindows();
    LogOnTestUser(usersFile, level);
    std::unique_ptr<TMap, OpenMapDeleter> map(new TMap());
    map->LoadFromFile(mapFile);
    window->ShowMap(std::move(map));
    return window;
}
