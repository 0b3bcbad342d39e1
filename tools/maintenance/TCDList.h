#pragma once
// The folder list of the change of file paths: every distinct folder the
// collected files live in, with how many files it holds and the folder that
// is to replace it. Folders are compared without regard to letter case and
// kept spelled as first met; only whole folders match, so a file in a
// subfolder keeps its name unless the subfolder has an item of its own.

#include "tools/layermanager/LayerFileNames.h"

#include <memory>
#include <string>
#include <vector>

struct TCDItem {
    // Everything up to and including the last backslash of a file name.
    std::string OldPath;
    std::string NewPath;
    // "заменять на".
    bool Replace = false;
    int Count = 0;
};

class TCDList : public FileNameReplacement {
public:
    void AddFile(const std::string& fileName) override;
    // NewPath (with a backslash added when it is not empty and lacks one)
    // and the file's own name, when the file's folder has an item with
    // Replace set; the name itself otherwise.
    std::string ReplacePath(const std::string& fileName) override;

    int IndexOfPath(const std::string& folder) const;
    TCDItem* GetItem(int index) const;
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::unique_ptr<TCDItem>> FItems;
};
