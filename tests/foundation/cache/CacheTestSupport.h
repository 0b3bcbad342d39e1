#pragma once
// Rewrites a file and gives it back its exact last-write stamp, so that only
// a read served from a cache still sees the old bytes. A date passed through
// a double would round the nanoseconds and make the caches see a change.

#include "foundation/cache/FileModStamp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

inline void RewriteKeepingStamp(const std::string& name, const std::string& bytes)
{
    FileModStamp stamp = *FileModStampOf(name);
    WriteFileBytes(name, bytes);
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(stamp.Seconds), long(stamp.Nanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}
