#include "foundation/persistence/TListString.h"

#include "platform/files/Stream.h"

#include <string>

void TListString::LoadFromStream(Stream& stream)
{
    Clear();
    int count = stream.ReadI16();
    for (int i = 0; i < count; ++i)
        Add(stream.ReadPascalString(CodePage::Ansi));
}

void TListString::SaveToStream(Stream& stream)
{
    // The count is a signed 16-bit field: a longer list could not be read
    // back, so it is refused before anything is written.
    if (Count() > INT16_MAX)
        throw ERangeError("Слишком много строк в списке для записи: " + std::to_string(Count()));
    stream.WriteI16(int16_t(Count()));
    for (const std::string& s : FStrings)
        stream.WritePascalString(s, CodePage::Ansi);
}
