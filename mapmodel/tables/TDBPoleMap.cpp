/*
 * Sets up a map label with default layouts and stores it as a fixed 676-byte record. Save and load
 * must keep the same member order, because the record carries no tags.
 */
#include "mapmodel/tables/TDBPoleMap.h"

#include "mapmodel/tables/SetFileText.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "platform/files/Stream.h"

TDBPoleMap::TDBPoleMap() : FieldName("Поле на карте")
{
    InitControlLayout(NameLayout);
    InitControlLayout(ValueLayout);
}

void TDBPoleMap::SaveToStream(Stream& stream)
{
    WriteKeptText(stream, FieldName, FORM_FIELD_NAME_CAPACITY, FFieldNameRaw);
    NameLayout.Write(stream);
    ValueLayout.Write(stream);
    stream.WriteI16(Flags);
    WriteKeptText(stream, LabelText, FORM_FIELD_NAME_CAPACITY, FLabelTextRaw);
}

void TDBPoleMap::LoadFromStream(Stream& stream)
{
    // 61 + 276 + 276 + 2 + 61 bytes, required together before any member changes.
    stream.Require(int64_t(STORED_SIZE));
    FieldName = ReadKeptText(stream, FORM_FIELD_NAME_CAPACITY, FFieldNameRaw);
    NameLayout.Read(stream);
    ValueLayout.Read(stream);
    Flags = stream.ReadI16();
    LabelText = ReadKeptText(stream, FORM_FIELD_NAME_CAPACITY, FLabelTextRaw);
}
