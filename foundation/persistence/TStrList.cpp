#include "foundation/persistence/TStrList.h"

#include "platform/files/Stream.h"

void TStrList::LoadFromStream(Stream& stream)
{
    BeforeLoad(stream);
    Clear();
    // A negative count loads nothing; every string takes at least its
    // length byte, so a damaged count ends in a read error.
    int32_t n = stream.ReadI32();
    for (int32_t i = 0; i < n; ++i)
        Add(stream.ReadPascalString(CodePage::Ansi));
    AfterLoad(stream);
}

void TStrList::SaveToStream(Stream& stream)
{
    BeforeSave(stream);
    stream.WriteI32(int32_t(Count()));
    for (const std::string& s : FStrings)
        stream.WritePascalString(s, CodePage::Ansi);
    AfterSave(stream);
}
