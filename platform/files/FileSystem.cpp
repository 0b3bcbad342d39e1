/*
 * Answers questions about files by name and makes small changes to them through POSIX calls,
 * reporting failure in the return value. The stat calls follow symbolic links, so a link is judged
 * by its target.
 */
#include "platform/files/FileSystem.h"

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const std::string& name)
{
    struct stat st;
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name)
{
    struct stat st;
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<double> FileModTime(const std::string& name)
{
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0)
        return std::nullopt;
    // Whole seconds and nanoseconds join into one double, so the finest digits are rounded.
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

bool SetFileModTime(const std::string& name, double unixSeconds)
{
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    // Leaves the access time as it is.
    ts[0].tv_nsec = UTIME_OMIT;
    ts[1].tv_sec = time_t(unixSeconds);
    // The fraction becomes nanoseconds: 12.25 gives 12 s and 250000000 ns.
    ts[1].tv_nsec = long((unixSeconds - double(ts[1].tv_sec)) * 1e9);
    return ::utimensat(AT_FDCWD, name.c_str(), ts, 0) == 0;
}

std::optional<int64_t> FileSizeBytes(const std::string& name)
{
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0)
        return std::nullopt;
    return int64_t(st.st_size);
}

bool RemoveFile(const std::string& name)
{
    return ::unlink(name.c_str()) == 0;
}

bool SameExistingFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // With the error_code overload a missing file gives false instead of an exception.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}
