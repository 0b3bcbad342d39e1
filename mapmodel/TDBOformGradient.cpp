/*
 * Loads and saves the settings of a colour gradient: a table and field name, a value range, its
 * colours and a scale byte. Both methods must keep the same field order, as the record carries no
 * field tags.
 */
#include "mapmodel/TDBOformGradient.h"

#include "mapmodel/FixedTextField.h"
#include "mapmodel/LayerKindHelpers.h"
#include "platform/Stream.h"

void TDBOformGradient::LoadFromStream(Stream& stream)
{
    TableName = ReadCutVarText(stream, GRADIENT_NAME_CAPACITY);
    FieldName = ReadCutVarText(stream, GRADIENT_NAME_CAPACITY);
    // From here the record has a fixed size of 49 bytes: two doubles (16), eight 32-bit integers
    // (32) and the scale byte.
    MinValue = stream.ReadDouble();
    MaxValue = stream.ReadDouble();
    StartColor = stream.ReadI32();
    EndColor = stream.ReadI32();
    // The reserved values are kept only to be written back in the same place.
    Reserved1 = stream.ReadI32();
    Reserved2 = stream.ReadI32();
    BelowColor = stream.ReadI32();
    AboveColor = stream.ReadI32();
    EmptyColor = stream.ReadI32();
    ErrorColor = stream.ReadI32();
    Scale = stream.ReadU8();
}

void TDBOformGradient::SaveToStream(Stream& stream)
{
    WriteVarText(stream, TableName, GRADIENT_NAME_CAPACITY);
    WriteVarText(stream, FieldName, GRADIENT_NAME_CAPACITY);
    stream.WriteDouble(MinValue);
    stream.WriteDouble(MaxValue);
    stream.WriteI32(StartColor);
    stream.WriteI32(EndColor);
    stream.WriteI32(Reserved1);
    stream.WriteI32(Reserved2);
    stream.WriteI32(BelowColor);
    stream.WriteI32(AboveColor);
    stream.WriteI32(EmptyColor);
    stream.WriteI32(ErrorColor);
    stream.WriteU8(Scale);
}
