#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TImpFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

// An exchange text file from memory, read object by object to its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        TImpFile file;
        file.OpenStream(std::make_unique<MemoryStream>(data, size), "fuzz-input");
        while (auto object = file.ReadObject()) {
            (void)object->GetCode();
            (void)object->GetXMin();
            (void)object->Text();
        }
        (void)file.GetPosition();
    });
}
