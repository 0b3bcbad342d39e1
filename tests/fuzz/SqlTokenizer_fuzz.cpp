#include "platform/db/LocalSql.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string_view>

// The tokenizer and the checks that refuse a query before it runs: any text
// may come in; a refusal (EDatabaseError) is a handled outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const std::vector<SqlToken> tokens = TokenizeSql(text);
        size_t last = 0;
        for (const SqlToken& t : tokens) {
            if (t.Offset < last || t.Offset >= size)
                __builtin_trap(); // tokens go forward and stay inside the text
            last = t.Offset + 1;
        }
        CheckLocalSqlText(tokens);
    });
}
