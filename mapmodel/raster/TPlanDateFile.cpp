/*
 * Moves the 12-byte header block and the string list behind it through the base list's load and
 * save, and finds the item for a date by a scan that relies on ascending order.
 */
#include "mapmodel/raster/TPlanDateFile.h"

TPlanDateFile::TPlanDateFile()
{
    SetListCode(0);
    SetCodeMode(0);
    // 0x00FF00, 6, 0xFFFFFF, 1, 0, 0.
    FHeader = {0x00, 0xFF, 0x00, 0x00, 6, 0xFF, 0xFF, 0xFF, 0x00, 1, 0, 0};
}

void TPlanDateFile::PackHeader()
{
    PutBytes(FHeader.data(), FHeader.size());
}

void TPlanDateFile::UnpackHeader()
{
    std::array<uint8_t, HEADER_SIZE> bytes = FHeader;
    // A shorter block keeps the defaults of the fields it lacks.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (GetBytes(&bytes[i], 1))
            break;
    FHeader = bytes;
}

void TPlanDateFile::LoadHeader(Stream& stream)
{
    TObjectListF::LoadHeader(stream);
    FStrings.Clear();
    FStrings.LoadFromStream(stream);
}

void TPlanDateFile::SaveHeader(Stream& stream)
{
    TObjectListF::SaveHeader(stream);
    FStrings.SaveToStream(stream);
}

std::unique_ptr<TObject> TPlanDateFile::NewItem()
{
    return std::make_unique<TDateItem>(this);
}

TDateItem* TPlanDateFile::FindByDate(TDateTime date) const
{
    if (Count() == 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        // The comparison is strict, so a date equal to an item's own passes to the next: with
        // dates 10, 20 and 30, 20 gives the third item, and so does 35.
        if (Dates(i)->Date > date)
            return Dates(i);
    }
    return Dates(Count() - 1);
}

TPlanDateFile& PlanDateFile()
{
    static TPlanDateFile file;
    return file;
}
