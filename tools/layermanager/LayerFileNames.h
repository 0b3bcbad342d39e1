#pragma once
// The change of file paths over part of the element tree: the file names of
// an element's children (and of their database links) are collected into a
// list that the user edits, then every name is replaced by what the list
// makes of it. The list is an interface, so that the paths dialog supplies
// its own and tests a fake.
//
// Elements closed to the current user are neither listed nor changed, nor is
// anything below them; elements without a file name keep having none.

#include <string>
#include <vector>

class TMapObj;

class FileNameReplacement {
public:
    virtual ~FileNameReplacement() = default;
    // A file name found in the walk; names come in walk order and may repeat.
    virtual void AddFile(const std::string& fileName) = 0;
    // The new name of a collected file; the old one when it stays.
    virtual std::string ReplacePath(const std::string& fileName) = 0;
};

struct FileNameOptions {
    // "создавать отсутствующие файлы": a store or table missing under its new
    // name is created there.
    bool CreateMissing = false;
    // "менять пути к базам данных": the links' data files are renamed too.
    bool ChangeDatabasePaths = false;
};

// Walks the element's children in list order, entering plain groups (item
// types 0 and 1) only: each child's file name and, for a layer, the data file
// name of each of its database links. The element's own name is not
// collected.
void CollectFileNames(TMapObj& element, FileNameReplacement& list);

struct FileNamesApplied {
    // Elements and links given a new name.
    int Changed = 0;
    // The messages of the failures, in walk order.
    std::vector<std::string> Failures;
};

// Walks the same elements and gives each the new name of its file (closing it
// first) and, when asked, each link its new data file. A missing file is
// looked for and created at exactly its new name, never over an existing
// file. One element's failure does not stop the others.
FileNamesApplied ApplyFileNames(TMapObj& element, FileNameReplacement& list, const FileNameOptions& options);
