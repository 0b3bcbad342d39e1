#include "foundation/persistence/TIntegerList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        // The first byte picks the list's settings; the rest is the text.
        uint8_t mode = size > 0 ? data[0] : 0;
        if (size > 0)
            stream.SetPosition(1);
        TIntegerList list;
        list.SetSorted(mode & 1);
        list.SetDuplicates(TDuplicates((mode >> 1) % 3));
        try {
            list.LoadFromStream(stream);
        } catch (const EStringListError&) {
            // duplicates refused: what was added before stays
        }
        (void)list.IndexOf(mode);
        list.SetSorted(false);
        list.Sort();
        MemoryStream out;
        list.SaveToStream(out);
    });
}
