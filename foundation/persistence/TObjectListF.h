#pragma once
// An object list bound to a file: it remembers the file's name and the
// file's date at the last load or save, so that a copy changed by another
// program instance can be noticed and read again.

#include "foundation/persistence/TObjectList.h"
#include "platform/core/DateTime.h"

#include <string>

class TObjectListF : public TObjectList {
public:
    explicit TObjectListF(TObject* owner = nullptr) : TObjectList(owner) {}

    // Both remember the name before the transfer and the file's date after
    // a successful one.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) override;
    // Saves to the remembered file; nothing without a name.
    void Save();
    // Loads the remembered file again when its date differs from the one
    // remembered; nothing without a name.
    void ReloadIfChanged();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& name) { FFileName = name; }
    TDateTime FileDate() const { return FFileDate; }

protected:
    std::string FFileName;
    TDateTime FFileDate = 0;
};
