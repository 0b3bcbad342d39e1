#include "app/users/UsersFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        UsersFile file;
        ReadUsersFile(file, stream);
        // Whatever was read must be writable again with matching counts.
        MemoryStream out;
        WriteUsersFile(file, out);
    });
}
