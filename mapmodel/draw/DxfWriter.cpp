#include "mapmodel/draw/DxfWriter.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <string>

void DxfWriter::WriteLine(std::string_view text)
{
    // A DXF value is one line: a line break inside a name or text would end
    // the value early and let the rest be read as group codes, so each one
    // becomes a blank.
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    FStream.WriteBytes(Utf8ToBytes(line, CodePage::Ansi));
    FStream.WriteBytes("\r\n");
}

void DxfWriter::WritePair(int groupCode, std::string_view value)
{
    WriteLine(std::to_string(groupCode));
    WriteLine(value);
}

void DxfWriter::WriteNumber(int groupCode, double value)
{
    WritePair(groupCode, FloatToStr(value));
}
