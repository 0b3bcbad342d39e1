#pragma once
// The plan-date file (RastrDate.set): date classes (TDateItem, owned as the
// list's items) in ascending Date order, as the tool that writes the file
// keeps them. The program only reads it.
//
// Stored form: uint16 list code 0; int32 header size 12 and the 12-byte
// header block (two colours, a byte each after them, two more bytes; kept as
// read, unused by drawing); a string list (int32 count, length byte +
// characters each), kept as read; int32 item count; per item int32 size 19
// and its field block. Items carry no class codes.

#include "foundation/persistence/TObjectListF.h"
#include "foundation/persistence/TStrList.h"
#include "mapmodel/raster/TDateItem.h"

#include <array>
#include <cstdint>

class TPlanDateFile : public TObjectListF {
public:
    static constexpr int32_t HEADER_SIZE = 12;

    TPlanDateFile();

    int32_t HeaderSize() const override { return HEADER_SIZE; }
    void PackHeader() override;
    void UnpackHeader() override;
    // The header block and then the string list.
    void LoadHeader(Stream& stream) override;
    void SaveHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;

    TDateItem* Dates(int index) const { return static_cast<TDateItem*>(Items(index)); }
    // The first item, in list order, whose Date is later than date; the last
    // item when none is; none for an empty list.
    TDateItem* FindByDate(TDateTime date) const;

    TStrList& Strings() { return FStrings; }
    const std::array<uint8_t, HEADER_SIZE>& HeaderBytes() const { return FHeader; }

private:
    std::array<uint8_t, HEADER_SIZE> FHeader{};
    TStrList FStrings;
};

// The program-wide plan-date file; empty until the shell loads one.
TPlanDateFile& PlanDateFile();
