#pragma once
// A dataset over one table of our engines (a dBASE or Paradox file, chosen by
// its extension): what the program calls a BDE table. Records are the
// table's, in its order; Insert keeps the new record in the dataset's buffer
// and only Post adds it to the file, so an insert cancelled leaves the files
// as they were.

#include "platform/db/DataSet.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"

#include <memory>
#include <string>

// The type number of an engine field kind: each kind gives the number of
// the same name (dBASE N without decimals Integer, with decimals Float).
FieldType FieldTypeOfKind(FieldKind kind);

class TableDataSet : public DataSet {
public:
    // The table file's name with its extension (.dbf, .db).
    explicit TableDataSet(std::string fileName = {});
    ~TableDataSet() override;

    // Taking effect at the next open (EDatabaseError while open).
    const std::string& TableName() const { return FFileName; }
    void SetTableName(const std::string& fileName);
    // Opens the table file exclusively: no other program or dataset may
    // open it meanwhile (EDatabaseError while open).
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool exclusive);
    // The engine of the table file; by default chosen by its extension at
    // each open (EDatabaseError while open). A table that is always of one
    // engine (the notes table) names it, so that any file name opens.
    void SetEngine(TableEngine engine);

    // The table while open; nullptr when closed.
    Table* EngineTable() const { return FTable.get(); }

protected:
    std::vector<FieldDesc> InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override;
    int InternalGoto(int n) override;
    QVariant InternalValue(int field) const override;
    std::string InternalText(int field) const override;
    bool InternalCanModify() const override;
    void InternalEdit() override;
    void InternalCancel(bool inserting) override;
    int InternalPost(const RecordBuffer& buffer, bool inserting) override;
    int InternalDelete() override;
    void InternalRefresh() override;

private:
    void WriteFields(const RecordBuffer& buffer);

    std::string FFileName;
    bool FExclusive = false;
    TableEngine FEngine = TableEngine::None;
    std::unique_ptr<Table> FTable;
    int FCount = 0;
};
