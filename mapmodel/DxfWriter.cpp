/*
 * Writes DXF text as pairs of lines, a group code and then its value, each converted to the ANSI
 * code page and ended with CR LF.
 */
#include "mapmodel/DxfWriter.h"

#include "platform/CodePage.h"
#include "platform/Stream.h"
#include "platform/TextUtils.h"

void DxfWriter::WriteLine(std::string_view text)
{
    FStream.WriteBytes(Utf8ToBytes(text, CodePage::Ansi));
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
