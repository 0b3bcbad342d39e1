/*
 * Feeds arbitrary bytes to the table reader through real files, then reads the fields, texts and
 * blobs it reports.
 */
#include "platform/db/DbfTable.h"
#include "platform/files/FileSystem.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

// Each input becomes a ".dbf" file and, so that memo references lead
// somewhere, its ".dbt" file too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once per process, so every input overwrites the same pair of files.
    static const std::string name = FuzzInputFileName(".dbf");
    WriteFuzzInputFile(name, data, size);
    WriteFuzzInputFile(DbfTable::MemoFileName(name), data, size);
    RunFuzzInput(data, size, [&](Stream&) {
        DbfTable t(name);
        t.Open();
        for (int i = 0; i < t.FieldCount(); ++i)
            (void)t.FieldIndex(t.Field(i).Name);
        // Records count from 1. The cap bounds the work when an input yields a huge record count.
        for (int n = 1; n <= t.RecordCount() && n <= 1000; ++n) {
            t.GotoRecord(n);
            for (int i = 0; i < t.FieldCount(); ++i) {
                (void)t.FieldText(i);
                (void)t.Blob(i);
            }
        }
        t.Close();
    });
    // The table went out of scope with the lambda, so it no longer uses the files.
    RemoveFile(name);
    RemoveFile(DbfTable::MemoFileName(name));
    return 0;
}
