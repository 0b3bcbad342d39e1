#pragma once
// Independent readers of dBASE III files for the cross-check tests: dbfread
// (through /usr/bin/python3 and dbf_dump.py) and the dbview program. A
// missing tool fails the test that asked for it.

#include <string>

// The table as dbf_dump.py prints it; the reader must exit with status 0.
std::string DbfreadDump(const std::string& fileName);

// dbview's view of the table in dbf_dump.py's layout: "field" lines, the
// record count, then each record's values as dbview shows them (trimmed;
// dates as yyyymmdd, logicals as the stored letter, memos as block numbers).
// dbview reads through a copy named ".dbf", whatever the table's extension.
std::string DbviewDump(const std::string& fileName);

// Stdout and stderr of a shell command; status receives the exit status.
std::string RunCommand(const std::string& command, int& status);
