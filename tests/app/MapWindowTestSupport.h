#pragma once
// Shared by the tests that drive a real main window: the log-on they stand
// in for and the program-wide objects a window leaves behind.

#include "app/MUser.h"
#include "app/ProgramGlobals.h"
#include "app/TVorlanCfg.h"
#include "app/UsersFile.h"
#include "database/LoadDatabaseGroups.h"
#include "foundation/Palette.h"
#include "platform/ProgramFolder.h"

#include <memory>
#include <string>

// Logs on "ivanov" at the level; the users file need not exist.
inline void LogOnTestUser(const std::string& usersFile, int level)
{
    UsersFileUser record;
    record.Login = "ivanov";
    record.Level = level;
    record.Active = true;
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
