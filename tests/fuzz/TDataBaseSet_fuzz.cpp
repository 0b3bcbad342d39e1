#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TFormList.h"
#include "tests/fuzz/FuzzSupport.h"

// The table settings file: read as the set reads it (the list code taken
// over), then the forms and fields walked and the description written back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TDataBaseSet set;
        set.LoadFromStream(stream, false);
        for (int i = 0; i < set.Forms().Count(); ++i)
            (void)set.GetForm(i)->GetPoleMapCount();
        (void)set.GetCurrentForm();
        set.CreateDefaultForm();
        MemoryStream out;
        set.SaveToStream(out);
        TDataBaseSet copy;
        copy.CopyFrom(set);
    });
}
