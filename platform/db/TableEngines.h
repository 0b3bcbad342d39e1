#pragma once
// The engine of a table file, chosen by its extension (letter case ignored):
// ".dbf" dBASE III, ".db" Paradox. The system's own ".qz&" tables go through
// TDataFile instead and are no engine of this list.

#include "platform/db/Table.h"

#include <memory>
#include <string>
#include <vector>

enum class TableEngine { None, Dbase, Paradox };

TableEngine TableEngineFor(const std::string& fileName);

// A closed table object of the file's engine (Open() it); none for a file of
// no known engine.
std::unique_ptr<Table> MakeTable(const std::string& fileName);
// A closed table object of that engine, whatever the file's extension; none
// for TableEngine::None.
std::unique_ptr<Table> MakeTable(TableEngine engine, const std::string& fileName);

// Creates (or replaces) an empty table of the file's engine with these
// fields, memo files included. ETableError for a file of no known engine, a
// field kind the engine cannot store, an empty, duplicate or over-long field
// name, a size the engine cannot store, or a record longer than the engine
// allows; nothing is written then.
void CreateTable(const std::string& fileName, const std::vector<FieldDef>& fields);
