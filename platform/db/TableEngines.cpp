/*
 * Maps a table's file name to an engine, and from there to a closed table object or a new file on
 * disk. MakeTable by name and CreateTable both ask TableEngineFor, but an unknown extension gives
 * a null pointer from the first and an ETableError from the second.
 */
#include "platform/db/TableEngines.h"

#include "platform/db/DbfTable.h"
#include "platform/db/ParadoxTable.h"

#include "platform/core/CodePage.h"
#include "platform/files/Path.h"

TableEngine TableEngineFor(const std::string& fileName)
{
    // Lower-cased first, so "A.DBF" matches; the compared extension includes its dot.
    std::string ext = AnsiLowerCase(ExtensionPart(fileName));
    if (ext == ".dbf")
        return TableEngine::Dbase;
    if (ext == ".db")
        return TableEngine::Paradox;
    return TableEngine::None;
}

std::unique_ptr<Table> MakeTable(const std::string& fileName)
{
    return MakeTable(TableEngineFor(fileName), fileName);
}

std::unique_ptr<Table> MakeTable(TableEngine engine, const std::string& fileName)
{
    switch (engine) {
    case TableEngine::Dbase: return std::make_unique<DbfTable>(fileName);
    case TableEngine::Paradox: return std::make_unique<ParadoxTable>(fileName);
    case TableEngine::None: break;
    }
    return nullptr;
}

void CreateTable(const std::string& fileName, const std::vector<FieldDef>& fields)
{
    switch (TableEngineFor(fileName)) {
    case TableEngine::Dbase: DbfTable::Create(fileName, fields); return;
    case TableEngine::Paradox: ParadoxTable::Create(fileName, fields); return;
    case TableEngine::None: break;
    }
    throw ETableError("Неизвестный вид таблицы: " + fileName, fileName);
}
