// A second start of the program as far as the hand-over goes: parses its
// arguments into start-up requests and sends them to the instance listening
// under the given name. Exit code 0 when the instance took them, 1 when
// none did, 2 on a usage error.
//
//   HandOverSender <server name> [--uid <user id>] [program arguments...]
//
// --uid switches to another user first (needs root), to show that another
// user's requests are not taken.

#include "app/shell/HandOverChannel.h"
#include "app/shell/StartupRequests.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    std::string serverName = argv[1];
    int first = 2;
    if (argc >= 4 && std::string(argv[2]) == "--uid") {
        auto uid = uid_t(std::strtoul(argv[3], nullptr, 10));
        if (::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0)
            return 2;
        first = 4;
    }
    std::vector<std::string> arguments(argv + first, argv + argc);
    StartupRequests requests;
    ParseCommandLine(arguments, requests);
    return HandOverChannel(serverName).SendRequests(requests) ? 0 : 1;
}
