/*
 * Stores a placed form field as a fixed 676-byte record, with both methods using the same order;
 * KeptText and the value control are not written.
 */
#include "mapmodel/tables/TDBPoleForm.h"

#include "mapmodel/tables/SetFileText.h"
#include "platform/files/Stream.h"

void TDBPoleForm::SaveToStream(Stream& stream)
{
    WriteKeptText(stream, FieldName, FORM_FIELD_NAME_CAPACITY, FFieldNameRaw);
    WriteKeptText(stream, PageName, FORM_FIELD_NAME_CAPACITY, FPageNameRaw);
    Caption.Write(stream);
    Value.Write(stream);
    stream.WriteI16(Reserved);
}

void TDBPoleForm::LoadFromStream(Stream& stream)
{
    // 61 + 61 + 276 + 276 + 2 bytes, required before the first member is overwritten.
    stream.Require(int64_t(STORED_SIZE));
    FieldName = ReadKeptText(stream, FORM_FIELD_NAME_CAPACITY, FFieldNameRaw);
    PageName = ReadKeptText(stream, FORM_FIELD_NAME_CAPACITY, FPageNameRaw);
    Caption.Read(stream);
    Value.Read(stream);
    Reserved = stream.ReadI16();
}
