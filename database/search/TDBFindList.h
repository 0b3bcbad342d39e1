#pragma once
// The map-search settings ("DBFindSet.bin" in the program folder): made at
// start-up and kept to the end of the program. When the file is missing the
// list stays empty and only keeps the name, for a later save.
//
// Until the search is built the list reads nothing: it only keeps the name.

#include <string>

class TDBFindList {
public:
    TDBFindList() = default;

    void LoadFromFile(const std::string& fileName) { FFileName = fileName; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

private:
    std::string FFileName;
};
