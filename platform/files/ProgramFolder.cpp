/*
 * Finds the executable through /proc/self/exe and derives the program's folder from its name,
 * unless a name set with SetProgramFileName takes its place.
 */
#include "platform/files/ProgramFolder.h"

#include "platform/files/Path.h"

#include <climits>
#include <unistd.h>

namespace {
std::string& Override()
{
    // A static inside the function is built on first use, so initialisers of other globals can
    // already call in here.
    static std::string name;
    return name;
}
} // namespace

std::string ProgramFileName()
{
    if (!Override().empty())
        return Override();
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length has to come from n.
    return std::string(buf, size_t(n));
}

std::string CurrentFolder()
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return "./";
    return IncludeTrailingSeparator(buf);
}

std::string ProgramFolder()
{
    std::string folder = FolderPart(ProgramFileName());
    if (folder.empty())
        return CurrentFolder();
    return IncludeTrailingSeparator(folder);
}

void SetProgramFileName(const std::string& name)
{
    Override() = name;
}
