#include "app/users/LogOn.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/PasswordDigest.h"

#include "mapmodel/map/MapSwitches.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/Stream.h"

namespace {

constexpr size_t USERS_FILE_NAME_CAPACITY = 250;

// The administrator of a default users file gets this digest. It is a
// setting, not a password built into the program, so that a site can give
// new default files a password of its own; stored as a digest, never as the
// password itself. Missing, it is the digest of the empty password.
const char* const DEFAULT_DIGEST_SECTION = "Main";
const char* const DEFAULT_DIGEST_KEY = "DefaultUserDigest";

std::string CutName(const std::string& name)
{
    return BytesToUtf8(EncodeFieldText(name, USERS_FILE_NAME_CAPACITY));
}

int32_t DefaultAdminDigest()
{
    const int32_t emptyPassword = UserPasswordDigest("");
    if (!Globals().Cfg)
        return emptyPassword;
    IniFile ini(Globals().Cfg->FileName());
    return ini.ReadInteger(DEFAULT_DIGEST_SECTION, DEFAULT_DIGEST_KEY, emptyPassword);
}

} // namespace

std::string UsersFileNameFromSettings(const std::string& pathUsers)
{
    const std::string configured = CutName(pathUsers);
    if (!configured.empty()) {
        const std::string local = ResolveStoredPath(configured, CurrentFolder());
        if (FileExists(local))
            return local;
    }
    return CutName(ProgramFolder() + "users.bin");
}

bool LogOnUser()
{
    const std::string pathUsers = Globals().Cfg ? Globals().Cfg->PathUsers : std::string();
    auto user = std::make_unique<MUser>(UsersFileNameFromSettings(pathUsers));
    try {
        user->SetDefaultAdminDigest(DefaultAdminDigest());
        if (!user->LogOn(LOGON_PROMPT)) {
            ShowWarning("Пользователь не определен!");
            return false;
        }
    } catch (const Exception& e) {
        // A users file that cannot be read admits nobody.
        ShowError(e.Message());
        return false;
    }
    if (!user->HasRight(LOGON_RIGHT)) {
        ShowWarning("Прав доступа к программе нет!");
        return false;
    }
    SetAccessMask(user->Level());
    Switches().UserLogin = user->Login();
    Globals().CurrentUser = std::move(user);
    return true;
}
