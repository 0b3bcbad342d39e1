#pragma once
// The start-up log-on of the program.

#include <string>

inline constexpr const char* LOGON_PROMPT = "Вход в программу Vorlan";
// The right a user needs to work in the program at all.
inline constexpr const char* LOGON_RIGHT = "Vorlan";

// The users file to log on against: the PathUsers setting cut to 250
// characters, or "users.bin" in the program folder when no file of that name
// exists.
std::string UsersFileNameFromSettings(const std::string& pathUsers);

// Asks who is working, checks the users file, fills Globals().CurrentUser and
// sets the access mask and the user login of the map model. False (after a
// warning box) when nobody may work; the program then ends.
bool LogOnUser();
