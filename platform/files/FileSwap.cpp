#include "platform/files/FileSwap.h"

#include "platform/files/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileSwapRenameHook GRenameHook;

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

bool NameTaken(const std::string& name)
{
    struct stat st;
    // lstat: a dangling link still holds the name.
    return ::lstat(name.c_str(), &st) == 0;
}

// Renames without ever replacing an existing `to`; 0 or the errno.
int RenameNoReplaceUnhooked(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // A file system without the no-replace rename: a hard link cannot
    // replace a name either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return 0;
        int err = errno;
        ::unlink(to.c_str());
        return err;
    }
    if (errno == EEXIST)
        return EEXIST;
    // Nor links: check, then rename (the only case with a window between).
    if (NameTaken(to))
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The same, through the test hook: the renames of a swap.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (GRenameHook) {
        if (int err = GRenameHook(from, to))
            return err;
    }
    return RenameNoReplaceUnhooked(from, to);
}

std::string RenameFailure(const std::string& from, const std::string& to, int err)
{
    return "Не удалось переименовать файл " + from + " в " + to + ": " + ErrnoText(err);
}

// Flushes the folder so that the renames in it survive a power loss; a
// file system that cannot flush a folder has nothing to wait for.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Moves `count` bytes, repeating short transfers; false on a failure.
bool WriteAll(int fd, const char* data, size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        count -= size_t(n);
    }
    return true;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : FFd(fd) {}
    ~FdCloser()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    // Closes now; false when the close reports a failed write.
    bool Close()
    {
        int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

} // namespace

void SetFileSwapRenameHook(FileSwapRenameHook hook)
{
    GRenameHook = std::move(hook);
}

std::string NumberedFileName(const std::string& wanted, int number)
{
    if (number == 0)
        return wanted;
    std::string ext = ExtensionPart(wanted);
    return wanted.substr(0, wanted.size() - ext.size()) + std::to_string(number) + ext;
}

std::string FreeFileName(const std::string& wanted, const std::vector<std::string>& reserved)
{
    std::set<std::string> taken(reserved.begin(), reserved.end());
    for (int n = 0;; ++n) {
        std::string name = NumberedFileName(wanted, n);
        if (!taken.count(name) && !NameTaken(name))
            return name;
    }
}

std::vector<std::string> SwapFiles(const std::vector<FileSwapItem>& items, bool keepBackups)
{
    // Everything that can be checked is checked before the first rename.
    std::vector<std::string> backups;
    std::vector<std::string> reserved;
    for (const FileSwapItem& item : items) {
        if (!item.Replacement.empty() && !NameTaken(item.Replacement))
            throw EFileSwapError("Не найден файл " + item.Replacement, true);
        if (NameTaken(item.Original)) {
            backups.push_back(FreeFileName(item.Backup, reserved));
            reserved.push_back(backups.back());
        } else {
            backups.emplace_back();
        }
    }

    struct Move {
        std::string From;
        std::string To;
    };
    std::vector<Move> done;
    auto undo = [&](const std::string& failure) {
        std::string message = failure;
        bool restored = true;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (int err = RenameNoReplace(it->To, it->From)) {
                restored = false;
                message += "\nНе удалось вернуть файл " + it->To + " на место " + it->From + ": " + ErrnoText(err);
            }
        }
        throw EFileSwapError(message, restored);
    };
    auto move = [&](const std::string& from, const std::string& to) {
        if (int err = RenameNoReplace(from, to))
            undo(RenameFailure(from, to, err));
        done.push_back({from, to});
    };
    // Every original goes aside before any replacement comes in, so that a
    // failure half-way never leaves a mix of old and new files in place.
    for (size_t i = 0; i < items.size(); ++i)
        if (!backups[i].empty())
            move(items[i].Original, backups[i]);
    for (const FileSwapItem& item : items)
        if (!item.Replacement.empty())
            move(item.Replacement, item.Original);

    std::set<std::string> folders;
    for (const FileSwapItem& item : items)
        folders.insert(FolderPart(item.Original));
    for (const std::string& folder : folders)
        SyncFolder(folder);
    if (!keepBackups) {
        // The new files are in place; a backup that cannot be removed is
        // only a file too many, not a failed swap.
        for (std::string& backup : backups) {
            if (!backup.empty() && ::unlink(backup.c_str()) == 0)
                backup.clear();
        }
    }
    return backups;
}

void TemporaryFiles::RemoveAll() noexcept
{
    for (const std::string& name : FNames)
        ::unlink(name.c_str());
    FNames.clear();
}

void SettleBackups(const std::vector<FileSwapItem>& items, const std::vector<std::string>& used)
{
    for (size_t i = 0; i < items.size() && i < used.size(); ++i) {
        if (used[i].empty() || used[i] == items[i].Backup)
            continue;
        if (::unlink(items[i].Backup.c_str()) == 0 || errno == ENOENT)
            RenameNoReplaceUnhooked(used[i], items[i].Backup);
    }
}

void CopyFileExclusive(const std::string& source, const std::string& target)
{
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw EFOpenError(source, ErrnoText(errno));
    FdCloser inCloser(in);
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(source, "это не файл");
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0)
        throw EFOpenError(target, ErrnoText(errno));
    FdCloser outCloser(out);
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(out, buffer.data(), size_t(n))) {
            ok = false;
            break;
        }
    }
    // The umask may have narrowed the bits given to open; the copy takes
    // the original's place later and must keep its permissions and, where
    // this process may set them, its owner.
    if (ok)
        ok = ::fchmod(out, st.st_mode & 07777) == 0;
    if (ok && ::fchown(out, st.st_uid, st.st_gid) != 0) {
        // Only a user who may write anything can give files away.
    }
    if (ok)
        ok = ::fsync(out) == 0;
    if (!outCloser.Close())
        ok = false;
    if (!ok) {
        ::unlink(target.c_str());
        throw EWriteError(target);
    }
}

void SyncFile(const std::string& name)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EWriteError(name);
    FdCloser closer(fd);
    if (::fsync(fd) != 0 && errno != EINVAL)
        throw EWriteError(name);
}

bool WriteProtected(const std::string& name)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || ::access(name.c_str(), W_OK) != 0;
}
