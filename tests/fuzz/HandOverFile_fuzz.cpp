#include "app/shell/StartupRequests.h"
#include "platform/files/FileSystem.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

// The hand-over file another start of the program leaves behind. Whatever it
// held must survive being handed over again: once read, written and read
// back, a further write and read changes nothing (names the code page cannot
// carry are allowed to change only on the first pass).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string name = FuzzInputFileName(".txt");
    static const std::string again = FuzzInputFileName("-again.txt");
    WriteFuzzInputFile(name, data, size);
    RunFuzzInput(data, size, [&](Stream&) {
        StartupRequests first;
        if (!ReadHandOverFile(name, first))
            std::abort();
        StartupRequests second;
        if (!WriteHandOverFile(again, first) || !ReadHandOverFile(again, second))
            std::abort();
        StartupRequests third;
        if (!WriteHandOverFile(again, second) || !ReadHandOverFile(again, third))
            std::abort();
        if (!(second == third))
            std::abort();
    });
    RemoveFile(name);
    RemoveFile(again);
    return 0;
}
