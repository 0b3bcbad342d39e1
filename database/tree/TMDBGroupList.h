#pragma once
// The root of the database object tree: the groups of the run, read from and
// written to the group list file. That file is text in the ANSI code page
// with CR LF lines: "[DBGroupList]", then one group file name per line, as
// the group holds it.
//
// One global instance (see LoadDatabaseGroups.h); it is the map model's
// dataset tree.
//
// A group whose file fails to read ends the reading: the groups read so far
// stay, the failed one stays too but is never saved, and the list lines after
// it are kept and written back after the groups, so a damaged group loses
// neither its file nor the groups listed behind it. The failure is
// remembered (LoadFailed), never raised.
//
// The list file is written whole through a temporary file; the file it
// replaces is kept beside it with the extension ".bak".

#include "database/tree/TMDBObject.h"

#include "mapmodel/map/MapSwitches.h"

#include <string>
#include <vector>

class TMDBGroup;
class TMDataSet;
class TMDatabase;
class TStringList;

class TMDBGroupList : public TMDBList, public MapDataSetTree {
public:
    explicit TMDBGroupList(TMObject* owner) : TMDBGroupList(owner, StaticClass()) {}

    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4097; }
        bool ClassHasNote() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    static constexpr const char* LIST_HEADER = "[DBGroupList]";

    TMDBGroup* GetGroup(int index) const;
    // Over the groups in order: the first database with exactly this name.
    TMDatabase* FindDatabase(const std::string& name) const;
    // Over the groups in order: the first dataset with this full name.
    TMDataSet* FindDataSetObject(const std::string& fullName) const;
    // The same search as the map model asks it; null also for a dataset
    // that cannot serve the map.
    MapDataSet* FindDataSet(const std::string& fullName) override;
    // Appends the full names of the datasets, group by group (see
    // TMDBGroup::ListDataSets).
    void ListDataSets(TStringList& strings, int kind) const;

    bool CanOpen() const override { return true; }

    // Reading a missing file changes nothing; otherwise the groups are
    // replaced by those the file lists.
    void ReadFromFile(const std::string& fileName) override;
    // Saves the modified groups to their own files, then the list.
    void WriteToFile(const std::string& fileName) override;

    // The last reading stopped at a group file that could not be read.
    bool LoadFailed() const { return FLoadFailed; }
    // The list lines after the failed group, written back after the groups.
    const std::vector<std::string>& UnreadLines() const { return FUnreadLines; }

protected:
    TMDBGroupList(TMObject* owner, const TMObjectClass& cls);

private:
    bool FLoadFailed = false;
    std::vector<std::string> FUnreadLines;
};
