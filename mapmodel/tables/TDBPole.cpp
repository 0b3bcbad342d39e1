/*
 * Moves a table field's description to and from a fixed 384-byte record and renames its column.
 * Save and load visit the members in the same order, and the raw texts filled by a load are passed
 * back at the next save. A rename also reaches the linked column descriptor, when there is one.
 */
#include "mapmodel/tables/TDBPole.h"

#include "mapmodel/tables/SetFileText.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

// The order differs from the codes, so look an entry up by Kind, not by index; POLE_UNKNOWN and
// POLE_AUTOINC have no entry.
const std::array<PoleKindName, 11> POLE_KIND_NAMES = {{
    {POLE_STRING, "Строка"},
    {POLE_NUMBER, "Число"},
    {POLE_DATE, "Дата"},
    {POLE_TIME, "Время"},
    {POLE_DATETIME, "Дата и время"},
    {POLE_SYSTEM, "Внутренний"},
    {POLE_BOOLEAN, "Да/Нет"},
    {POLE_TEXT, "Текст"},
    {POLE_FORMATTED_TEXT, "Форматированный текст"},
    {POLE_PICTURE, "Картинка"},
    {POLE_COMPUTED, "Вычисляемое"},
}};

void TDBPole::SaveToStream(Stream& stream)
{
    WriteKeptText(stream, Name, POLE_NAME_CAPACITY, FNameRaw);
    WriteKeptText(stream, ColumnName, POLE_COLUMN_CAPACITY, FColumnNameRaw);
    stream.WriteU8(Kind);
    stream.WriteI16(Size);
    stream.WriteI16(Decimals);
    WriteKeptText(stream, AutoInputText, POLE_AUTO_INPUT_CAPACITY, FAutoInputRaw);
    for (double value : Reserved)
        stream.WriteDouble(value);
    stream.WriteI32(Flags);
}

void TDBPole::LoadFromStream(Stream& stream)
{
    // Asked for before the first member changes, so a short record does not leave the field half
    // loaded.
    stream.Require(int64_t(STORED_SIZE));
    Name = ReadKeptText(stream, POLE_NAME_CAPACITY, FNameRaw);
    ColumnName = ReadKeptText(stream, POLE_COLUMN_CAPACITY, FColumnNameRaw);
    Kind = stream.ReadU8();
    Size = stream.ReadI16();
    Decimals = stream.ReadI16();
    AutoInputText = ReadKeptText(stream, POLE_AUTO_INPUT_CAPACITY, FAutoInputRaw);
    for (double& value : Reserved)
        value = stream.ReadDouble();
    Flags = stream.ReadI32();
}

void TDBPole::RenameColumn(const std::string& text)
{
    ColumnName = CutKeptText(text, POLE_COLUMN_CAPACITY);
    if (!HasDescriptor())
        return;
    if (TDeskObj* desk = FDataFile->GetDesk(FDescriptor)) {
        // The descriptor gets the text already cut to 30 characters, converted from UTF-8 to the
        // OEM code page.
        std::string oem = Utf8ToBytes(ColumnName, CodePage::Oem);
        SetDeskName(*desk, oem);
        SetDeskLongName(*desk, oem);
    }
}
