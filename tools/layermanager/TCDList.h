#pragma once
// The folder list of the change of file paths: the file names the walk
// collects and the rule that gives each its new name. Until the paths dialog
// edits folders, every name stays as it is.

#include "tools/layermanager/LayerFileNames.h"

#include <string>
#include <vector>

class TCDList : public FileNameReplacement {
public:
    // Each name once, in the order first found.
    void AddFile(const std::string& fileName) override;
    std::string ReplacePath(const std::string& fileName) override;

    const std::vector<std::string>& Files() const { return FFiles; }

private:
    std::vector<std::string> FFiles;
};
