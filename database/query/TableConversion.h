#pragma once
// Applying an edited field list to a linked table: the decision whether the
// table must be rebuilt, the creation of a new table, and the conversion of
// an existing one record by record. All three table kinds: the own format
// through TDataFile, dBASE and Paradox through CreateTable of platform/db.
//
// Column types of dBASE and Paradox by field type code:
//   2 String(size); 3 dBASE N(size, decimals), Paradox number; 4 date;
//   5 Paradox time, dBASE C(8); 6 Paradox timestamp, dBASE C(19);
//   7 logical; 8 memo, 10 Paradox formatted memo, dBASE memo;
//   9 String(250); 1, 11 and 12 no column.
// A field the user left alone (same source column, name, type code and size)
// keeps the old column's engine definition exactly. A keyed Paradox table
// keeps its primary key: its leading key columns must stay first, in order,
// untouched; anything else is refused before a file is written.
//
// A conversion never loses records:
//   (1) the new table is built beside the old one under a free temporary
//       name in the same folder ("temp.qz&" when free, else numbered);
//   (2) the records are copied in order, so record numbers (the object
//       codes) stay; each field takes its values from the column it came
//       from, cut to the new size;
//   (3) the new table is reopened and its record count checked;
//   (4) the new ".set" is written to a temporary file;
//   (5) one checked swap moves the old table to "<name>.bak", its
//       companions (.dbt; .mb, .px) to their backups "<name>.~<ext>", and
//       puts the new files and the ".set" in their places.
// Any failure before the swap completes leaves the old files byte for byte,
// removes the temporary ones and raises the error.
//
// No windows: the structure editor asks and shows; tests call this directly.

#include "platform/core/Exception.h"

#include <functional>
#include <string>
#include <unordered_map>

class TDataBaseSet;
class TDBPole;

// The column of the set's current table each field of the working copy
// takes its values from. A field not listed (added in the editor) starts
// empty. Renaming a field's column ("в базе:") does not change its entry.
using SourceColumns = std::unordered_map<const TDBPole*, std::string>;

// Every field of the working copy mapped to its own column name: what the
// editor holds right after binding or loading a description.
SourceColumns SourceColumnsOf(const TDataBaseSet& work);

// A conversion or creation refused before anything was written (a change
// of a Paradox key); the message is the warning to show.
class ETableConversionRefused : public Exception {
public:
    using Exception::Exception;
};

// True when the table must be rebuilt: some field of the working copy that
// has a column in the table (by the table's kind) has no source column in
// the set, a column name other than its source's, or a type code or size
// other than the set's field of that column. Decimals, display names, order,
// removed fields and forms need no conversion.
bool ConversionNeeded(const TDataBaseSet& set, const TDataBaseSet& work, const SourceColumns& sources);

// The warning that refuses the conversion (a keyed Paradox table whose
// leading key columns would change), or empty when it may go ahead. Opens
// the set's table when it is closed.
std::string ConversionRefusal(TDataBaseSet& set, const TDataBaseSet& work, const SourceColumns& sources);

struct TableConversionProgress {
    // Before the copy: the record count; then after each record its number.
    std::function<void(int total)> Start;
    std::function<void(int record)> Record;
};

enum class TableConversionOutcome {
    Done,
    // A user of level 0 (or none): nothing done.
    Refused,
};

struct TableConversionResult {
    TableConversionOutcome Outcome = TableConversionOutcome::Refused;
    int Records = 0;
    // The name the old table went to (empty for a creation).
    std::string Backup;
};

// The conversion, steps (1)-(5) above; then the set takes the working
// copy's description and forms (the default form rebuilt), is pointed at
// its table file again and marked modified; its ".set" is already written.
// The set's table is left closed. ETableConversionRefused for a key change,
// the table's and files' own errors for a failure (every file as it was).
TableConversionResult ConvertSetTable(TDataBaseSet& set, TDataBaseSet& work, const SourceColumns& sources,
                                      int userLevel, const TableConversionProgress& progress = {});

// The new-table case: creates the set's table file from the working copy's
// fields (own format: a 'C' column "Pole<i>" for each field of code 2-7 and
// 9, i its position from 0, the long name its column name, table name
// "DBStruct"; dBASE and Paradox by the type table above) through a temporary
// file put in place without replacing an existing file, attaches the set to
// it and gives it the working copy's description. The ".set" is left to the
// caller. Refused for level 0.
TableConversionOutcome CreateSetTable(TDataBaseSet& set, TDataBaseSet& work, int userLevel);

// For tests: the temporary table name a conversion of this table file would
// use now (its companions and its ".set" beside it are free too).
std::string ConversionTemporaryName(const std::string& tableFileName);
