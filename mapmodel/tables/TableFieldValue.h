#pragma once
// The text of a field in the current record of a table named by a record
// condition: first among the open linked-table sets (by display name), then
// among the datasets of the database object tree (by full name,
// "database.dataset"). Empty when neither has the table or the field.
//
// The last set and the last dataset found are kept between calls. They leave
// the cache when they are freed (the destructors of LinkedTableSet and
// MapDataSet see to it), so the cache never holds a freed one. GUI thread
// only, like the registry and the tree.

#include <string>

class LinkedTableSet;
class MapDataSet;

std::string GetTableFieldValue(const std::string& tableName, const std::string& fieldName);

// Empties the caches (tests, and the shell when it replaces the registry or
// the tree).
void ClearTableFieldCache();
