#include "platform/db/ParadoxTable.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

// The input is a .db file without its memo file: every record is reached and
// every field read, as text and, for numbers and time stamps, as a value. A memo that lives in the missing memo file raises the
// table error for that field only, so the walk goes on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        ParadoxTable table("");
        table.OpenStreams(std::make_unique<MemoryStream>(data, size), nullptr, true);
        int count = table.RecordCount();
        for (int n = count; n >= 1; --n) {
            table.GotoRecord(n);
            for (int i = 0; i < table.FieldCount(); ++i) {
                try {
                    (void)table.FieldText(i);
                    FieldKind kind = table.Field(i).Kind;
                    if (kind == FieldKind::Float || kind == FieldKind::Currency)
                        (void)table.FieldNumber(i);
                    else if (kind == FieldKind::DateTime)
                        (void)table.FieldDateTime(i);
                } catch (const ETableError&) {
                }
            }
        }
    });
}
