#pragma once
// What other programs ask of this one through its command line: open a map,
// open the data view on a table or view, position it on a record, show that
// record's object on the map. Filled by the process's own command line
// before the main window exists, or by a hand-over from a second start at
// any time later; carried out at the first activation of the main window
// and after each hand-over. The requests stay set after they were carried
// out. GUI thread only.

#include <string>
#include <vector>

struct StartupRequests {
    bool MapRequest = false;
    std::string MapFileName;
    bool DataViewRequest = false;
    // Table or view name.
    std::string DataViewName;
    bool RecordRequest = false;
    std::string FieldName;
    std::string FieldValue;
    bool ShowObjectRequest = false;

    bool operator==(const StartupRequests&) const = default;
};

// The program-wide requests (all empty or false at process start).
StartupRequests& Requests();

// Fills `requests` from the process arguments (the program name not among
// them). A map that does not exist as a regular file is reported with the
// error box "Карта <name> отсутствует!" and not requested; a map that does
// is kept under its absolute name, so that a running instance with another
// current folder opens the same file.
void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequests& requests);

// The hand-over file "TmpParam.txt" of the program folder.
std::string HandOverFileName();
// Writes the 8 lines (CR LF, CP1251) of the hand-over file, whole through a
// temporary file; false when it could not be written.
bool WriteHandOverFile(const std::string& fileName, const StartupRequests& requests);
// False when the file does not exist (the requests stay as they are); else
// the 8 lines replace the requests (missing lines read as empty) and true.
bool ReadHandOverFile(const std::string& fileName, StartupRequests& requests);
