/*
 * Keeps a list of aliases in memory, loaded from an INI file, and turns database and table names
 * into folders and files. Reload fills the list, Add and Remove change it in memory, and the file
 * keeps its old content until Save is called. DatabaseFolder asks Find for an alias before it
 * tries the name as a folder. The folder it returns can go to DatabaseTableFiles, which reads the
 * directory once in its constructor and answers from that list. The free functions at the end
 * build such an object for a single question.
 */
#include "platform/db/DbAliases.h"

#include "platform/core/CodePage.h"
#include "platform/db/SnapshotDataSet.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

const char* const ALIAS_TYPES[] = {"STANDARD", "PARADOX", "DBASE"};

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Strips blanks and tabs at both ends but leaves line breaks, so HasLineBreak still finds one at
// the end of a trimmed name.
std::string Trimmed(std::string_view text)
{
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const size_t e = text.find_last_not_of(" \t");
    return std::string(text.substr(b, e - b + 1));
}

// The checks that keep an alias from breaking the file it is saved to: a
// name becomes a "[section]" line, the values single lines.
void CheckAlias(const DbAlias& alias)
{
    // The tests run on the trimmed name because that is what Add stores: "  ;x" is refused for its
    // leading ";" although the raw text starts with a blank.
    const std::string name = Trimmed(alias.Name);
    if (name.empty() || name.front() == ';' || HasLineBreak(name)
        || name.find_first_of("[]") != std::string::npos)
        throw ETableError("Недопустимое имя псевдонима: \"" + alias.Name + "\"");
    const std::string type = AnsiUpperCase(Trimmed(alias.Type));
    if (std::find(std::begin(ALIAS_TYPES), std::end(ALIAS_TYPES), type) == std::end(ALIAS_TYPES))
        throw ETableError("Неизвестный тип базы данных: \"" + alias.Type + "\"");
    if (HasLineBreak(alias.Path) || HasLineBreak(alias.Description))
        throw ETableError("Параметры псевдонима " + name + " не могут содержать перевод строки");
}

bool IsTableExtension(std::string_view fileName)
{
    const std::string ext = AnsiUpperCase(ExtensionPart(fileName));
    return ext == ".DB" || ext == ".DBF";
}

FieldDesc TextColumn(const char* name)
{
    FieldDesc c;
    c.Name = name;
    c.Type = FieldType::String;
    c.Size = 255;
    return c;
}

} // namespace

std::string DbAliases::DefaultFileName()
{
    return ProgramFolder() + "DBAliases.ini";
}

DbAliases::DbAliases(std::string iniFileName) : FFileName(std::move(iniFileName))
{
    Reload();
}

// Types read here are put in capitals but not checked against ALIAS_TYPES, so an unknown type in
// the file is kept as it stands. A section without a type counts as STANDARD.
void DbAliases::Reload()
{
    FAliases.clear();
    const IniFile ini(FFileName);
    for (const std::string& section : ini.ReadSections()) {
        DbAlias alias;
        alias.Name = section;
        alias.Type = AnsiUpperCase(Trimmed(ini.ReadString(section, "Type", "")));
        if (alias.Type.empty())
            alias.Type = "STANDARD";
        alias.Path = ini.ReadString(section, "Path", "");
        alias.Description = ini.ReadString(section, "Description", "");
        FAliases.push_back(std::move(alias));
    }
}

// Both sides are trimmed, since Reload keeps section names as read. The pointer leads into
// FAliases, so it must not be used after Add, Remove or Reload.
const DbAlias* DbAliases::Find(std::string_view name) const
{
    const std::string key = Trimmed(name);
    for (const DbAlias& alias : FAliases)
        if (AnsiSameText(Trimmed(alias.Name), key))
            return &alias;
    return nullptr;
}

void DbAliases::Add(const DbAlias& alias)
{
    // Checked before anything is touched, so a throw leaves the list as it was.
    CheckAlias(alias);
    DbAlias kept = alias;
    kept.Name = Trimmed(alias.Name);
    kept.Type = AnsiUpperCase(Trimmed(alias.Type));
    for (DbAlias& existing : FAliases)
        if (AnsiSameText(Trimmed(existing.Name), kept.Name)) {
            // The new entry takes over the old one's position, and its spelling of the name
            // replaces the old: adding "STREETS" over "Streets" leaves one alias, "STREETS".
            existing = std::move(kept);
            return;
        }
    FAliases.push_back(std::move(kept));
}

bool DbAliases::Remove(std::string_view name)
{
    const std::string key = Trimmed(name);
    const auto it = std::find_if(FAliases.begin(), FAliases.end(),
        [&](const DbAlias& a) { return AnsiSameText(Trimmed(a.Name), key); });
    if (it == FAliases.end())
        return false;
    FAliases.erase(it);
    return true;
}

void DbAliases::Save()
{
    // Starts from the file's present content, not an empty one, so keys other than the three
    // written below survive in the kept sections.
    IniFile ini(FFileName);
    for (const std::string& section : ini.ReadSections())
        if (!Find(section))
            ini.EraseSection(section);
    for (const DbAlias& alias : FAliases) {
        ini.WriteString(alias.Name, "Type", alias.Type);
        ini.WriteString(alias.Name, "Path", alias.Path);
        ini.WriteString(alias.Name, "Description", alias.Description);
    }
    ini.UpdateFile();
}

std::unique_ptr<SnapshotDataSet> DbAliases::AliasList() const
{
    SnapshotData data;
    data.Columns = {TextColumn("NAME"), TextColumn("DBTYPE"), TextColumn("PHYNAME"),
        TextColumn("DESCRIPTION")};
    // The values follow the order of Columns above. They are copies, so later changes to the
    // aliases do not show in a list already handed out.
    for (const DbAlias& alias : FAliases)
        data.Rows.push_back({QString::fromStdString(alias.Name), QString::fromStdString(alias.Type),
            QString::fromStdString(alias.Path), QString::fromStdString(alias.Description)});
    auto list = std::make_unique<SnapshotDataSet>(std::move(data));
    list->Open();
    return list;
}

std::string DbAliases::DatabaseFolder(std::string_view databaseName) const
{
    // An alias hides a folder of the same name, and one without a path is an error, not a reason
    // to try the folder.
    if (const DbAlias* alias = Find(databaseName)) {
        // An empty path would quietly make the program folder the database.
        if (Trimmed(alias->Path).empty())
            throw ETableError("Для псевдонима " + alias->Name + " не задан путь к базе данных");
        return IncludeTrailingSeparator(ResolveStoredPath(alias->Path, ProgramFolder()));
    }
    const std::string name(databaseName);
    // A blank name is refused before the disk is asked.
    if (!Trimmed(name).empty() && DirectoryExists(name))
        return IncludeTrailingSeparator(name);
    throw ETableError("Неизвестная база данных: " + name);
}

DatabaseTableFiles::DatabaseTableFiles(const std::string& folder)
    : FFolder(IncludeTrailingSeparator(folder))
{
    // With an error code in place of exceptions, a folder that can't be opened skips the loop and
    // leaves the list empty.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A folder named "old.db" is no table. If the type of an entry can't be read, just that
        // entry is skipped, because increment sets ec anew before the loop tests it.
        if (IsTableExtension(name) && it->is_regular_file(ec))
            FNames.push_back(name);
    }
    std::sort(FNames.begin(), FNames.end(), [](const std::string& a, const std::string& b) {
        const int c = AnsiCompareText(a, b);
        // Names that differ only in letter case compare equal as text; the byte comparison gives
        // them a fixed order, whatever order the directory returned.
        return c != 0 ? c < 0 : a < b;
    });
}

std::string DatabaseTableFiles::Find(std::string_view tableName) const
{
    // Refusing separators keeps a table name from reaching outside the folder.
    if (tableName.empty() || tableName.find_first_of("/\\") != std::string_view::npos)
        return {};
    // The exact spelling first, then any spelling of the same letters.
    const auto lookup = [&](const std::string& fileName) -> std::string {
        // The exact pass matters where "Roads.db" and "ROADS.DB" lie side by side: each can then
        // be reached by its own spelling.
        for (const std::string& n : FNames)
            if (n == fileName)
                return FFolder + n;
        for (const std::string& n : FNames)
            if (AnsiSameText(n, fileName))
                return FFolder + n;
        return {};
    };
    const std::string name(tableName);
    if (IsTableExtension(name))
        return lookup(name);
    // Any other extension counts as part of the name: "a.b" is looked up as "a.b.db", then as
    // "a.b.dbf".
    std::string file = lookup(name + ".db");
    return file.empty() ? lookup(name + ".dbf") : file;
}

std::vector<std::string> DatabaseTableNames(const std::string& folder)
{
    return DatabaseTableFiles(folder).Names();
}

std::unique_ptr<SnapshotDataSet> DatabaseTableList(const std::string& folder)
{
    SnapshotData data;
    data.Columns = {TextColumn("NAME")};
    for (const std::string& name : DatabaseTableNames(folder))
        data.Rows.push_back({QString::fromStdString(name)});
    auto list = std::make_unique<SnapshotDataSet>(std::move(data));
    list->Open();
    return list;
}

// Reads the directory again on each call; for many names, keep one DatabaseTableFiles and call its
// Find.
std::string DatabaseTableFile(const std::string& folder, std::string_view tableName)
{
    return DatabaseTableFiles(folder).Find(tableName);
}
