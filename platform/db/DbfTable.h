#pragma once
// dBASE III, IV and V tables (.dbf) with their memo files (.dbt, see
// DbfMemoFile.h), through the table interface. Field kinds and texts: see
// Table.h. Texts are in the OEM page.
//
// Version bytes: 0x03 for a table without memo fields (all three levels),
// 0x83 for dBASE III with memos, 0x8B for dBASE IV and V with memos (bit 3
// marks the dBASE IV memo file); other programs' variants with bit 3 set
// (0x7B, 0xCB) read as dBASE IV. The level shows in the fields too: F is a
// dBASE IV type, B (binary) and G (OLE) came with dBASE V.
//
// Record numbers count only records not flagged deleted, in file order: the
// old engine hid deleted records, and map objects were linked to the numbers
// it showed. A position map (record number -> record in the file) is built
// when the table opens, so GotoRecord costs one seek and one read (while
// reads are held, a share of a window of records read once); records other
// programs append later are seen after the table is reopened.
//
// The record count is the header's, limited to the whole records the file
// actually holds: a table cut short reads as far as it goes, and a file
// shorter than its header is empty. Records are as long as the header says:
// bytes past the last field (other programs pad records) are read, written
// back unchanged and blank in appended records.
//
// The table is updated in place: Post rewrites the current record, Append
// writes a blank record at the end (moving the end-of-file mark after it)
// and then the header. Memo texts are written to new blocks at the end of
// the .dbt file; the blocks of a replaced text are left unused, as dBASE III
// itself does.

#include "platform/db/DbfLayout.h"
#include "platform/db/Table.h"

#include <memory>
#include <string>
#include <vector>

class DbfMemoFile;
class FileStream;

enum class DbfLevel { DBase3 = 3, DBase4 = 4, DBase5 = 5 };

class DbfTable : public Table {
public:
    explicit DbfTable(std::string fileName);
    ~DbfTable() override;

    // Creates (or replaces) an empty table; see CreateTable in TableEngines.h.
    // The level is raised to what the fields need (Blob and DBaseOle fields:
    // dBASE V). From dBASE IV on Float fields are stored as F and memos in
    // the dBASE IV memo file.
    static void Create(const std::string& fileName, const std::vector<FieldDef>& fields,
                       DbfLevel level = DbfLevel::DBase3);
    // The level of the open table, as far as its bytes tell: dBASE V with B
    // or G fields, dBASE IV with F fields or a dBASE IV memo file, else
    // dBASE III.
    DbfLevel Level() const;
    uint8_t Version() const { return FHeader.Version(); }

    void Open() override;
    void Close() override;
    bool Active() const override { return FStream != nullptr; }
    bool ReadOnly() const override { return FReadOnly; }
    int FieldCount() const override { return int(FFields.size()); }
    const FieldDef& Field(int index) const override;
    int RecordCount() override { return int(FPositions.size()); }
    int GotoRecord(int n) override;
    std::string FieldText(int index) override;
    void SetFieldText(int index, const std::string& text) override;
    std::string Blob(int index) override;
    void SetBlob(int index, const std::string& bytes) override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    int Append() override;
    // Flags the record deleted ("*") in the file; it then takes no record
    // number, as such records never do. The file keeps its length.
    void Delete() override;

    // The memo file beside a table: same name, extension ".dbt" (in the
    // letter case of the table's extension).
    static std::string MemoFileName(const std::string& tableName);
    // The table has a production index (the header's flag) or .mdx/.ndx
    // files of its name beside it.
    static bool HasSecondaryIndexes(const std::string& tableName, const DbfHeader& header);

private:
    void RequireOpen() const;
    void RequireWritable() const;
    void RequireCurrent() const;
    void CheckIndex(int index) const;
    void ReadPositions(int64_t physicalCount);
    int64_t RecordsPerChunk() const; // of the open-time scan and the held windows
    int64_t RecordOffset(uint32_t physical) const;
    void ReadCurrent();
    void OpenMemo();
    std::string ReadMemo(const std::string& blockText);
    void StoreField(int index, const std::string& bytes);
    void LockCurrentRecord();
    void CatchUpAppends();
    void WriteHeaderBytes();

    std::unique_ptr<FileStream> FStream;
    std::unique_ptr<DbfMemoFile> FMemo;    // opened with the table when it has memo fields
    bool FReadOnly = false;
    DbfHeader FHeader;
    std::vector<DbfDescriptor> FDescriptors;
    std::vector<FieldDef> FFields;
    std::vector<int> FOffsets;             // of each field inside the record
    std::vector<uint32_t> FPositions;      // 0-based record in the file of each record number - 1
    uint32_t FPhysicalCount = 0;           // records in the file, deleted ones included
    std::string FBuffer;                   // the current record
};
