/*
 * Takes stored file names apart and maps them to files of this system. The name parts are cut as
 * plain text at the index NameStart finds, without touching the disk. The mapping splits a name
 * into components and walks down from "/" or the base folder, looking at the disk at each step to
 * correct the letter case. ResolveStoredPath builds on ExactStoredPath and adds a second try in
 * the base folder.
 */
#include "platform/files/Path.h"

#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"

#include <dirent.h>
#include <vector>

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

namespace {

// Index where the last component begins, or the size when the path ends in a separator. A colon
// stops the scan only at index 1: "C:town.map" gives 2, but in "a/b:c" the name is "b:c".
size_t NameStart(std::string_view path)
{
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]) && !(path[i - 1] == ':' && i == 2))
        --i;
    return i;
}

bool HasDrive(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Separators at either end or in a row yield no empty components: "\maps\\town.map" gives "maps"
// and "town.map".
std::vector<std::string> SplitComponents(std::string_view p)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : p) {
        if (IsSeparator(c)) {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

// Joins components under `root`, matching each one without regard to case
// when the exact name is missing.
std::string MatchComponents(std::string root, const std::vector<std::string>& parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string exact = IncludeTrailingSeparator(root) + part;
        if (part == "." || part == ".." || FileExists(exact) || DirectoryExists(exact)) {
            root = exact;
            continue;
        }
        std::string found;
        // The folder is listed only when the exact name is missing. Among names that differ only
        // in case, the first one in directory order wins.
        if (DIR* d = ::opendir(root.empty() ? "." : root.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (AnsiSameText(e->d_name, part)) {
                    found = e->d_name;
                    break;
                }
            }
            ::closedir(d);
        }
        // Without a match the part stays as written and the walk goes on, so a file that is yet to
        // be made still gets a full name.
        root = IncludeTrailingSeparator(root) + (found.empty() ? part : found);
    }
    return root;
}

std::string LocalSeparators(std::string_view p)
{
    std::string s(p);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

} // namespace

std::string FileNamePart(std::string_view path)
{
    return std::string(path.substr(NameStart(path)));
}

std::string FolderPart(std::string_view path)
{
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtensionPart(std::string_view path)
{
    size_t start = NameStart(path);
    size_t dot = path.rfind('.');
    // A dot in a folder name starts no extension: in "maps.old/town" the dot is at 4 and the name
    // starts at 9.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(path.substr(dot));
}

std::string WithoutExtension(std::string_view path)
{
    size_t start = NameStart(path);
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < start)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string ChangeExtension(std::string_view path, std::string_view ext)
{
    return WithoutExtension(path) + std::string(ext);
}

std::string IncludeTrailingSeparator(std::string_view folder)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return std::string(folder);
    return std::string(folder) + "/";
}

std::string ExactStoredPath(std::string_view stored, std::string_view baseFolder)
{
    if (stored.empty())
        return {};
    std::string base = LocalSeparators(baseFolder);
    // The drive is dropped and the rest taken from the root, so "C:\maps\town.map" is looked for
    // as "/maps/town.map".
    if (HasDrive(stored))
        return MatchComponents("/", SplitComponents(stored.substr(2)));
    if (IsSeparator(stored[0]))
        return MatchComponents("/", SplitComponents(stored));
    return MatchComponents(base.empty() ? "." : base, SplitComponents(stored));
}

std::string ResolveStoredPath(std::string_view stored, std::string_view baseFolder)
{
    std::string exact = ExactStoredPath(stored, baseFolder);
    // Leaving here on an empty name also keeps stored[0] below within range.
    if (exact.empty() || FileExists(exact) || DirectoryExists(exact))
        return exact;
    // Absolute names fall back to their file name in the base folder.
    if (HasDrive(stored) || IsSeparator(stored[0])) {
        std::string base = LocalSeparators(baseFolder);
        std::string inBase = MatchComponents(base.empty() ? "." : base, {FileNamePart(stored)});
        if (FileExists(inBase) || DirectoryExists(inBase))
            return inBase;
    }
    return exact;
}

std::string ToStoredPath(std::string_view local)
{
    std::string s(local);
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}
