/*
 * Keeps a grid of plan sheets in one flat list and holds sheet bounds, raster folder and modified
 * flag in step with the grid's settings. Setters store through Change, and those for origin, tile
 * size and scale go on to RecomputeRows or RecomputeColumns, which work out a sheet's place from
 * its list index. GetSheet applies the same column-by-column numbering in reverse, so the three
 * must agree. LoadHeader fills the fields directly and so recomputes no bounds.
 */
#include "mapmodel/raster/TRastr.h"

#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <cstring>

namespace {

// Black, solid, 1 pixel (width in the high 16 bits), copy mode.
TMPen::PenRec DefaultPen()
{
    TMPen::PenRec pen;
    pen.Color = 0;
    pen.StyleWidth = 1 << 16;
    pen.Mode = TMPen::MODE_COPY;
    return pen;
}

void WritePen(Stream& stream, const TMPen::PenRec& pen)
{
    stream.WriteI32(pen.Color);
    stream.WriteI32(pen.StyleWidth);
    stream.WriteI32(pen.Mode);
}

TMPen::PenRec ReadPen(Stream& stream)
{
    TMPen::PenRec pen;
    pen.Color = stream.ReadI32();
    pen.StyleWidth = stream.ReadI32();
    pen.Mode = stream.ReadI32();
    return pen;
}

// Copies the first N bytes of the stream's memory without a length check, so the caller must have
// written at least N.
template <size_t N>
std::array<uint8_t, N> BytesOf(MemoryStream& stream)
{
    std::array<uint8_t, N> bytes{};
    std::memcpy(bytes.data(), stream.Data().data(), N);
    return bytes;
}

} // namespace

TRastr::TRastr()
{
    FFramePen = DefaultPen();
    FGridPen = DefaultPen();
    // The 20 bytes are one 12-byte pen and two 4-byte integers; what is written here must fill the
    // whole count given to BytesOf.
    MemoryStream subgrid;
    WritePen(subgrid, DefaultPen());
    subgrid.WriteI32(0xFF0000);
    subgrid.WriteI32(0);
    FSubgridParams = BytesOf<20>(subgrid);
    SetLabelFont(DefaultFontDesc());
    FRecompute = true;
}

std::unique_ptr<TObjList> TRastr::Create() const
{
    return std::make_unique<TRastr>();
}

std::unique_ptr<TObject> TRastr::NewItem()
{
    auto plan = std::make_unique<TPlan>();
    plan->SetBaseFolder(FFolder);
    return plan;
}

// An item that is not a TPlan is passed on unchanged, yet Plans casts without a check, so only
// sheets belong in this list.
int TRastr::Add(std::unique_ptr<TObject> item)
{
    if (auto* plan = dynamic_cast<TPlan*>(item.get()))
        plan->SetBaseFolder(FFolder);
    return TObjList::Add(std::move(item));
}

void TRastr::SaveHeader(Stream& stream)
{
    stream.WriteShortString(FName, NAME_CAPACITY);
    stream.WriteI16(FRowCount);
    stream.WriteI16(FColCount);
    stream.WriteDouble(FTopX);
    stream.WriteDouble(FLeftY);
    stream.WriteDouble(FTileSizeX);
    stream.WriteDouble(FTileSizeY);
    stream.WriteDouble(FScale);
    stream.WriteShortString(FText2, NAME_CAPACITY);
    FStrings.SaveToStream(stream);
    stream.WriteU16(FFlags);
    WritePen(stream, FFramePen);
    WritePen(stream, FGridPen);
    stream.WriteBuffer(FSubgridParams.data(), FSubgridParams.size());
    stream.WriteI16(FLabelPosition);
    stream.WriteBuffer(FLabelFont.data(), FLabelFont.size());
}

// Must read in exactly the order and widths SaveHeader writes, since the fixed-width fields carry
// no tags that would reveal a shift.
void TRastr::LoadHeader(Stream& stream)
{
    FName = stream.ReadShortString(NAME_CAPACITY);
    FRowCount = stream.ReadI16();
    FColCount = stream.ReadI16();
    FTopX = stream.ReadDouble();
    FLeftY = stream.ReadDouble();
    FTileSizeX = stream.ReadDouble();
    FTileSizeY = stream.ReadDouble();
    FScale = stream.ReadDouble();
    FText2 = stream.ReadShortString(NAME_CAPACITY);
    FStrings.LoadFromStream(stream);
    FFlags = stream.ReadU16();
    FFramePen = ReadPen(stream);
    FGridPen = ReadPen(stream);
    stream.ReadBuffer(FSubgridParams.data(), FSubgridParams.size());
    FLabelPosition = stream.ReadI16();
    stream.ReadBuffer(FLabelFont.data(), FLabelFont.size());
}

void TRastr::LoadFromStream(Stream& stream, bool checkCode)
{
    TObjList::LoadFromStream(stream, checkCode);
    for (int i = 0; i < PlanCount(); ++i)
        Plans(i)->RefreshRasterPresent();
}

void TRastr::LoadFromFile(const std::string& fileName)
{
    // Set before reading, because NewItem gives a new sheet the folder held at that moment. If the
    // load throws, the new folder stays.
    SetFolder(FolderPart(fileName));
    TObjList::LoadFromFile(fileName);
}

TPlan* TRastr::GetSheet(int row, int column) const
{
    if (row < 0 || column < 0 || row >= FRowCount || column >= FColCount)
        return nullptr;
    // With 4 rows, row 1 of column 2 is item 2 × 4 + 1 = 9.
    int64_t index = int64_t(column) * FRowCount + row;
    if (index >= Count())
        return nullptr;
    return Plans(int(index));
}

void TRastr::SetFolder(const std::string& folder)
{
    FFolder = folder;
    for (int i = 0; i < PlanCount(); ++i)
        Plans(i)->SetBaseFolder(folder);
}

void TRastr::SetName(const std::string& name)
{
    Change(FName, name);
}

// The row count is also the stride in GetSheet, so a new value makes cells point at other items;
// the list itself is not reordered.
void TRastr::SetRowCount(int16_t count)
{
    Change(FRowCount, count);
}

void TRastr::SetColCount(int16_t count)
{
    Change(FColCount, count);
}

void TRastr::RecomputeRows()
{
    // A zero row count would make the remainder below a division by zero.
    if (!FRecompute || FRowCount <= 0)
        return;
    double height = GetSheetHeight();
    for (int i = 0; i < PlanCount(); ++i) {
        TPlan* plan = Plans(i);
        // With 4 rows item 9 is in row 1; with a top of 1000 and the default height 0.1 × 5 × 500
        // = 250 it spans 750 down to 500.
        int row = i % FRowCount;
        plan->TopX = FTopX - row * height;
        plan->BottomX = plan->TopX - height;
        plan->SetModified(true);
    }
}

void TRastr::RecomputeColumns()
{
    if (!FRecompute || FRowCount <= 0)
        return;
    double width = GetSheetWidth();
    for (int i = 0; i < PlanCount(); ++i) {
        TPlan* plan = Plans(i);
        // Whole division gives the column: item 9 with 4 rows is in column 2.
        int column = i / FRowCount;
        plan->LeftY = FLeftY + column * width;
        plan->RightY = plan->LeftY + width;
        plan->SetModified(true);
    }
}

void TRastr::SetTopX(double value)
{
    if (Change(FTopX, value))
        RecomputeRows();
}

void TRastr::SetLeftY(double value)
{
    if (Change(FLeftY, value))
        RecomputeColumns();
}

void TRastr::SetTileSizeX(double value)
{
    if (Change(FTileSizeX, value))
        RecomputeRows();
}

void TRastr::SetTileSizeY(double value)
{
    if (Change(FTileSizeY, value))
        RecomputeColumns();
}

void TRastr::SetScale(double value)
{
    if (Change(FScale, value)) {
        RecomputeRows();
        RecomputeColumns();
    }
}

void TRastr::SetFlags(uint16_t flags)
{
    Change(FFlags, flags);
}

void TRastr::SetShowSubgrid(bool on)
{
    SetFlags(on ? uint16_t(FFlags | FLAG_SUBGRID) : uint16_t(FFlags & ~FLAG_SUBGRID));
}

void TRastr::SetFramePen(const TMPen::PenRec& pen)
{
    Change(FFramePen, pen);
}

void TRastr::SetGridPen(const TMPen::PenRec& pen)
{
    Change(FGridPen, pen);
}

void TRastr::SetLabelPosition(int16_t position)
{
    Change(FLabelPosition, position);
}

TFontDesc TRastr::LabelFont() const
{
    MemoryStream stream(FLabelFont.data(), FLabelFont.size());
    return TFontDesc::ReadFrom(stream);
}

void TRastr::SetLabelFont(const TFontDesc& font)
{
    // The font is compared in its stored form, so one that encodes to the same bytes counts as no
    // change.
    MemoryStream stream;
    font.WriteTo(stream);
    Change(FLabelFont, BytesOf<TFontDesc::STORED_SIZE>(stream));
}
