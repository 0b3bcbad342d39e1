/*
 * Fills the street list from one of two table formats and finds a street's code by name. Both
 * readers pass their records through Add, which trims and cuts the texts and drops nameless
 * streets, so an item's index need not match its record number.
 */
#include "mapmodel/map/TStreetList.h"

#include "mapmodel/tables/TDataFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/db/TableEngines.h"

#include <algorithm>

namespace {

std::string StreetText(const std::string& text)
{
    return Utf8Left(Trim(text), STREET_TEXT_LENGTH);
}

bool IsOwnTable(const std::string& fileName)
{
    return AnsiLowerCase(fileName).find(".qz&") != std::string::npos;
}

} // namespace

std::string TStreetItem::ListText() const
{
    return Name + "  (" + Second + ")";
}

void TStreetList::Add(TStreetItem item)
{
    item.Name = StreetText(item.Name);
    if (item.Name.empty())
        return;
    item.Second = StreetText(item.Second);
    item.Third = StreetText(item.Third);
    FItems.push_back(std::move(item));
}

void TStreetList::LoadFromFile(const std::string& fileName)
{
    Clear();
    if (IsOwnTable(fileName)) {
        // The record number is the code, so every record counts, deleted or
        // blank ones included: the house texts were coded by that order.
        TDataFile table(fileName);
        table.Open(true);
        const int count = table.GetRecordCount();
        for (int n = 1; n <= count; ++n) {
            table.ReadRecord(n);
            // Add may drop a blank name, but n still advances: with record 2 blank, the items
            // carry codes 1 and 3.
            Add({table.GetValue(0), n, table.GetValue(1), table.GetValue(2)});
        }
        return;
    }
    std::unique_ptr<Table> table = MakeTable(TableEngine::Dbase, fileName);
    table->Open();
    const int count = table->RecordCount();
    // A column the table lacks reads as empty text, so a missing code becomes 0.
    auto text = [&](int index) { return index < table->FieldCount() ? table->FieldText(index) : std::string(); };
    for (int n = 1; n <= count; ++n) {
        if (table->GotoRecord(n) != n)
            break;
        Add({text(0), StrToIntDef(Trim(text(1)), 0), text(2), text(3)});
    }
}

int32_t TStreetList::FindCode(const std::string& name) const
{
    // The name is not trimmed or cut here, so it must already have the form Add stores.
    const std::string wanted = AnsiUpperCase(name);
    int32_t found = -1;
    for (const TStreetItem& item : FItems) {
        if (AnsiUpperCase(item.Name) != wanted)
            continue;
        if (Trim(item.Second).empty())
            return item.Code;
        // Codes 4 and 9, both with a second text, give 9.
        found = item.Code;
    }
    return found;
}
