/*
 * Parses the input as ini text straight from memory, then asks for every listed value as an
 * integer, whatever text it holds.
 */
#include "platform/files/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        IniFile ini("");
        ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const std::string& s : ini.ReadSections())
            for (const auto& kv : ini.ReadSectionValues(s))
                (void)ini.ReadInteger(s, kv.first, 0);
    });
}
