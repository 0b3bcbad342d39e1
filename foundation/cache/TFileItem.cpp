/*
 * Opens and closes one read-only descriptor, with -1 marking it closed so that a repeated Close
 * does nothing.
 */
#include "foundation/cache/TFileItem.h"

#include "platform/files/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

void TFileItem::Open()
{
    Close();
    if (!FileExists(FFileName))
        return;
    int fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    FHandle = fd;
    // Read from the descriptor, so the date belongs to the file actually opened even if its name
    // has since been reused.
    FFileDate = FileModStampOfHandle(fd);
}

void TFileItem::Close()
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
}
