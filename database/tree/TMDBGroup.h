#pragma once
// A database group: the databases kept together in one group file (".dbg").
// The group's name is its file name without folder and extension and is not
// stored; the record holds the flag word and the note, then the databases,
// each behind its class code (ADO or BDE).
//
// The file is written whole: into a temporary file in the same folder that
// replaces the old one only when the write succeeded. A group whose reading
// failed is never written, so a damaged file is not cut down to what loaded.

#include "database/tree/TMDBObject.h"

#include <string>

class TMDataSet;
class TMDatabase;
class TStringList;

class TMDBGroup : public TMDBList {
public:
    explicit TMDBGroup(TMObject* owner) : TMDBGroup(owner, StaticClass()) {}

    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4098; }
        int ClassImageIndex() const override { return 15; }
        std::string ClassCaption(int kind) const override;
        bool ClassHasName() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Null when the item at the index is not a database.
    TMDatabase* GetDatabase(int index) const;
    // The first database with exactly this name; null when none.
    TMDatabase* FindDatabase(const std::string& name) const;
    // The first dataset whose full name ("database.dataset") is the text,
    // asked only of the databases whose name occurs in it.
    TMDataSet* FindDataSet(const std::string& fullName) const;
    // Appends the full names of the datasets, database by database (tables,
    // then queries). Kind 0 lists every dataset, any other only those linked
    // to the map.
    void ListDataSets(TStringList& strings, int kind) const;

    std::string GetName() const override;
    // Renames the group file within its folder (extension ".dbg"). Raises,
    // changing nothing, when a file of the new name exists already: two
    // groups on one file would overwrite each other.
    void SetName(const std::string& value) override;
    bool HasName() const override { return false; }
    bool CanOpen() const override { return true; }
    bool CanEdit() const override { return true; }
    bool CanDelete() const override { return true; }

    // Set when reading the group file raised; such a group is never saved.
    bool LoadFailed() const { return FLoadFailed; }
    void ReadFromFile(const std::string& fileName) override;
    void WriteToFile(const std::string& fileName) override;

protected:
    TMDBGroup(TMObject* owner, const TMObjectClass& cls);

private:
    bool FLoadFailed = false;
};
