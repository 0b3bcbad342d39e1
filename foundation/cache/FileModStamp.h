#pragma once
// A file's last-write time exactly as the file system keeps it (seconds and
// nanoseconds). The caches compare these stamps to notice a rewritten file:
// a date-time double or a value cut to whole seconds would miss a file that
// was rewritten twice within the same second.

#include <cstdint>
#include <optional>
#include <string>

struct FileModStamp {
    int64_t Seconds = 0;
    int64_t Nanoseconds = 0;

    friend bool operator==(const FileModStamp&, const FileModStamp&) = default;
};

// None when the name is empty or the file cannot be examined.
std::optional<FileModStamp> FileModStampOf(const std::string& fileName);
// The stamp of an open file descriptor; none when it cannot be examined.
std::optional<FileModStamp> FileModStampOfHandle(int handle);
