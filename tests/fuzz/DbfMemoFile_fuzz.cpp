#include "platform/db/DbfMemoFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

// The input is a dBASE IV memo file: its header's block size, then memo
// heads whose lengths claim anything. Every block of the first 64 is read,
// and a memo written after them is read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        DbfMemoFile memo(std::make_unique<MemoryStream>(data, size), "fuzz.dbt", DbfMemoFormat::DBase4, false);
        for (uint32_t block = 0; block < 64; ++block)
            (void)memo.Read(block);
        (void)memo.Read(UINT32_MAX);
        uint32_t at = memo.Write("memo");
        if (memo.Read(at) != "memo")
            __builtin_trap();
    });
}
