// Loads a query file (.qry) from bytes; a query that loads is written, read
// and written again, and both writes must give the same bytes. Each loaded
// condition is then prepared and tested against its own value as a field of
// every comparing kind, the conversion errors counting as handled.

#include "database/query/TQStruct.h"
#include "mapmodel/tables/TDBPole.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TQStruct query;
        query.LoadFromStream(stream);
        MemoryStream first;
        query.SaveToStream(first);
        MemoryStream reread(first.Bytes());
        TQStruct again;
        again.LoadFromStream(reread);
        MemoryStream second;
        again.SaveToStream(second);
        if (first.Bytes() != second.Bytes())
            std::abort();
        for (uint8_t kind : {POLE_STRING, POLE_NUMBER, POLE_DATETIME}) {
            TDBPole field;
            field.Kind = kind;
            for (int i = 0; i < query.ConditionCount(); ++i) {
                TQPole* condition = query.GetCondition(i);
                condition->SetField(&field);
                condition->Options |= QPOLE_FILTER;
                try {
                    condition->Prepare();
                    condition->Test(condition->Value());
                } catch (const EConvertError&) {
                }
                condition->SetField(nullptr);
            }
        }
    });
}
