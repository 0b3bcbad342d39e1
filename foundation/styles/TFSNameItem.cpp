#include "foundation/styles/TFSNameItem.h"

#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSGroup.h"

#include "platform/core/CodePage.h"

#include <typeinfo>

void TFSNameItem::SetName(std::string_view value)
{
    FName = Utf8Left(value, NAME_CAPACITY);
    SetModified();
}

std::string TFSNameItem::GetListText() const
{
    if (typeid(*this) == typeid(TFSGroup))
        return FName;
    return std::to_string(FCod) + ": " + FName;
}

void TFSNameItem::UnpackHeader()
{
    TFSItem::UnpackHeader();
    // A block cut short within the inherited fields has fewer than 8 bytes
    // left, so the name read below reports short as well.
    uint8_t field[NAME_CAPACITY + 1];
    if (!GetBytes(field, sizeof field))
        FName = ShortTextFromBytes(field, NAME_CAPACITY);
}

void TFSNameItem::PackHeader()
{
    TFSItem::PackHeader();
    std::string field = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(field.data(), field.size());
}

void TFSNameItem::LoadHeader(Stream& stream)
{
    TFSItem::LoadHeader(stream);
    FNotes.LoadFromStream(stream);
}

void TFSNameItem::SaveHeader(Stream& stream)
{
    TFSItem::SaveHeader(stream);
    FNotes.SaveToStream(stream);
}
