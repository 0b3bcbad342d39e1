#pragma once
// The data module of one map-notes layer: the notes table (a dataset over
// the Paradox file) with the data source the notes window binds its memo
// to, and the window lookup's own reader of the same file. Created by the
// layer and freed with it.
//
// The notes table (Paradox, texts in CP1251), fields in this order:
//   "No" autoincrement (primary key "Key"), "x" and "y" numbers (north and
//   east, map units), "Who" alpha 12, "DateIn" time stamp, "Whu" alpha 40,
//   "WhoEdit" alpha 12, "DateEdit" time stamp, "Type" alpha 40, "Memo" memo
//   keeping 40 bytes of its text in the record.
// The secondary index "Koord" on "x;y" is not written: the lookup scans the
// table, and readers of the table do without the index.
//
// The window lookup runs on every draw of the layer. It is a scan of the
// table with numeric comparisons, on a reader of its own, so it sees what
// the notes table has posted whether that table is active or not.

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/notes/TMemoData.h"
#include "mapmodel/notes/TMemoPoint.h"
#include "platform/db/DataSource.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/TableDataSet.h"

#include <string>

class TDataMapMemo {
public:
    TDataMapMemo();
    ~TDataMapMemo();
    TDataMapMemo(const TDataMapMemo&) = delete;
    TDataMapMemo& operator=(const TDataMapMemo&) = delete;

    TableDataSet& TableMapMemo() { return FTable; }
    DataSource& dsMapMemo() { return FTableSource; }
    ParadoxTable& QueryMapMemo() { return FQuery; }

    // The table's folder with its trailing separator, and its file name
    // without the folder.
    const std::string& DatabaseName() const { return FDatabaseName; }
    const std::string& TableName() const { return FTableName; }
    const std::string& QueryDatabaseName() const { return FQueryDatabaseName; }

    // Activates the notes table of this file.
    void OpenTable(const std::string& fileName);
    // Creates an empty notes table (replacing one of the same name, with its
    // memo and index files); the table stays inactive.
    void CreateTable(const std::string& fileName);
    void CloseTables();

    // Activates the table and appends a note: "WhoEdit" and "DateEdit" take
    // the author and the date written, not the note's last-change fields;
    // "No" is numbered by the table and "Memo" stays empty. An edit under
    // way is posted first; the new note becomes the current record.
    void AppendNote(const TMemoData& note);
    // The current record into the note; nothing while the table is inactive.
    void ReadNote(TMemoData& note);
    // Moves on the notes table (errors on an inactive table reach the
    // caller), then reads the record reached. Prior at the first record and
    // Next at the last stay where they are.
    void First(TMemoData& note);
    void Prior(TMemoData& note);
    void Next(TMemoData& note);
    void Last(TMemoData& note);

    // Empties the list and adds the place of every note whose x lies between
    // the frame's bottom and top X and whose y between its left and right Y,
    // bounds included, in table order. The bounds are taken to two decimals
    // first, as the lookup has always written them.
    void QueryWindow(const TRectDouble& frame, TMemoPointList& list);

private:
    void SetNames(const std::string& fileName);
    std::string TableFile() const;

    ParadoxTable& Engine();

    TableDataSet FTable;
    ParadoxTable FQuery;
    DataSource FTableSource;
    std::string FDatabaseName;
    std::string FTableName;
    std::string FQueryDatabaseName;
};
