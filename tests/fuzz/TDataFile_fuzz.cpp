#include "mapmodel/tables/TDataFile.h"
#include "platform/files/FileSystem.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

// Each input becomes a ".qz&" file, read from the file and from a memory
// copy: structure, every record and every value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string name = FuzzInputFileName(".qz&");
    WriteFuzzInputFile(name, data, size);
    for (bool inMemory : {false, true}) {
        RunFuzzInput(data, size, [&](Stream&) {
            TDataFile t(name);
            t.Open(inMemory);
            int count = t.GetRecordCount();
            for (int i = 0; i < t.DescCount(); ++i)
                (void)t.FieldIndex(t.GetFieldName(i));
            (void)t.TableName();
            t.ReadRecord(0);
            for (int n = 1; n <= count && n <= 1000; ++n) {
                t.ReadRecord(n);
                for (int i = 0; i < t.DescCount(); ++i)
                    (void)t.GetValue(i);
            }
            t.Close();
        });
    }
    RemoveFile(name);
    return 0;
}
