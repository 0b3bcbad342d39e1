/*
 * Implements the parts of a table that do not depend on its file format: finding fields by name,
 * stepping between records, taking locks and listing the files beside it. Stepping relies on the
 * engine's GotoRecord, and a refused lock becomes an ETableError.
 */
#include "platform/db/Table.h"

#include "platform/core/CodePage.h"
#include "platform/files/Path.h"

#include <filesystem>

int Table::FieldIndex(const std::string& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (AnsiSameText(Field(i).Name, name))
            return i;
    return -1;
}

int Table::Next()
{
    int count = RecordCount();
    // On record 5 of 5 this stays at 5 and sets Eof; an empty table has 0 >= 0 and answers 0.
    if (FRecNo >= count) {
        FEof = true;
        return FRecNo;
    }
    int reached = GotoRecord(FRecNo + 1);
    // Set after GotoRecord, so Eof follows the record reached: going from 4 to 5 of 5 leaves it
    // false.
    FEof = reached <= 0;
    return reached;
}

int Table::Prior()
{
    if (FRecNo <= 1) {
        FBof = true;
        return FRecNo;
    }
    int reached = GotoRecord(FRecNo - 1);
    FBof = reached <= 0;
    return reached;
}

std::string Table::FieldTextByName(const std::string& name)
{
    int i = FieldIndex(name);
    return i < 0 ? std::string() : FieldText(i);
}

void Table::SetFieldTextByName(const std::string& name, const std::string& text)
{
    int i = FieldIndex(name);
    if (i >= 0)
        SetFieldText(i, text);
}

void Table::AcquireLock()
{
    if (!FLock.Acquire(FFileName, FExclusive))
        throw ETableError("Таблица занята другим пользователем: " + FFileName, FFileName);
}

void Table::LockRecordRange(int64_t offset, int64_t length)
{
    if (!FLock.LockRecord(offset, length))
        throw ETableError("Запись " + std::to_string(FRecNo) + " заблокирована другим пользователем: " + FFileName,
                          FFileName);
}

std::vector<std::string> SiblingExtensions(const std::string& fileName)
{
    namespace fs = std::filesystem;
    std::vector<std::string> result;
    const fs::path table(fileName);
    fs::path folder = table.parent_path();
    // A bare file name has no parent path, so the current folder is searched.
    if (folder.empty())
        folder = ".";
    const std::string stem = WithoutExtension(FileNamePart(fileName));
    std::error_code ec;
    // Errors go to ec instead of being thrown: a folder that cannot be read ends the loop with the
    // extensions found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (AnsiSameText(WithoutExtension(name), stem))
            result.push_back(AnsiLowerCase(ExtensionPart(name)));
    }
    return result;
}
