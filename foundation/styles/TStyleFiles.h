#pragma once
// The registry of the style files the user lists in the program options:
// the file names (the string list itself, saved as the ".stl" list: int32
// count, then each name as a length byte and its characters) and, index for
// index, one style file object per name. The position of an entry is its
// number as a style source of map elements.
//
// The style files are held shared: closing an entry or reloading the list
// frees the registry's hold, while a map drawing with one (CurrentStyleFile)
// or a KeptStyleVariant keeps it valid or notices it went.
//
// Change the names only through the operations declared here, which keep
// names and objects paired.

#include "foundation/persistence/TStrList.h"

#include <memory>
#include <string>
#include <vector>

class TStyleFile;

class TStyleFiles : public TStrList {
public:
    TStyleFiles() = default;
    ~TStyleFiles() override;

    // The registered file of that name; else, when the file exists, a new
    // style file loaded from it and registered; else null. A load error
    // registers nothing and passes on.
    std::shared_ptr<TStyleFile> OpenFile(const std::string& fileName);
    // Index outside the registry: ERangeError.
    std::shared_ptr<TStyleFile> GetFile(int index) const;
    // The object of the first name equal to fileName (case-sensitive).
    std::shared_ptr<TStyleFile> FindByName(const std::string& fileName) const;
    // Removes name and file; an index outside the registry is ignored.
    void CloseFile(int index);
    // Reloads every registered file that exists and whose date changed
    // since it was loaded. All are tried; the first error passes on.
    void RefreshChanged();
    // Moves an entry, its name and its file together.
    void Move(int currentIndex, int newIndex);

    // Keep the objects paired with the names: a name added here gets an
    // empty style file until the list is loaded again.
    int Add(std::string_view s) override;
    void Insert(int index, std::string_view s);
    void Delete(int index) { CloseFile(index); }
    void Clear();
    void Exchange(int i, int j);

    // A failed read leaves the registry empty (names and files) and passes
    // the error on.
    void LoadFromStream(Stream& stream) override;
    // Frees all style files and makes one per name, in order: loaded when
    // the file exists, empty (and still registered) when it does not. A
    // file that fails to load stays registered as an empty style file bound
    // to its name; after all entries are made the first error passes on.
    void AfterLoad(Stream& stream) override;

private:
    static std::shared_ptr<TStyleFile> EmptyFile(const std::string& fileName);

    std::vector<std::shared_ptr<TStyleFile>> FFiles;
    bool FListRead = false;
};
