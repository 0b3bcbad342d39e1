// Loads the attribute-search settings (DBFindSet.bin) from bytes; a list that
// loads is written, read and written again, and both writes must give the
// same bytes.

#include "database/search/TDBFindList.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TDBFindList list;
        list.LoadFromStream(stream);
        MemoryStream first;
        list.SaveToStream(first);
        MemoryStream reread(first.Bytes());
        TDBFindList again;
        again.LoadFromStream(reread);
        MemoryStream second;
        again.SaveToStream(second);
        if (first.Bytes() != second.Bytes())
            std::abort();
    });
}
