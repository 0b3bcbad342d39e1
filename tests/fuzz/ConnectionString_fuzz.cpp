#include "platform/db/ConnectionString.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

// Besides not crashing, what the parser reads must survive being written
// back: a string we save is read again as the same pairs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        const ConnectionString cs =
            ConnectionString::Parse(std::string(reinterpret_cast<const char*>(data), size));
        const ConnectionString again = ConnectionString::Parse(cs.ToString());
        if (again.Items().size() != cs.Items().size())
            std::abort();
        for (size_t i = 0; i < cs.Items().size(); ++i)
            if (again.Items()[i].Key != cs.Items()[i].Key || again.Items()[i].Value != cs.Items()[i].Value)
                std::abort();
    });
}
