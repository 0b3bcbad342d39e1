/*
 * Builds stamps from the modification time that stat or fstat reports. Both entry points share
 * StampOf, so a stamp taken by name compares equal to one taken from a descriptor of the same
 * unchanged file.
 */
#include "foundation/cache/FileModStamp.h"

#include <sys/stat.h>

namespace {

FileModStamp StampOf(const struct stat& st)
{
    return FileModStamp{int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

} // namespace

std::optional<FileModStamp> FileModStampOf(const std::string& fileName)
{
    struct stat st;
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<FileModStamp> FileModStampOfHandle(int handle)
{
    struct stat st;
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return std::nullopt;
    return StampOf(st);
}
