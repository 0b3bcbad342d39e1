/*
 * Keeps a query result or fixed list in memory and walks it with a 1-based position, 0 meaning no
 * record. Rows come from SetData, the constructor or a loader, and pass through Coerced before
 * they replace FData, so InternalValue can index a row by column without checking its length.
 * Posting and deleting raise EDatabaseError.
 */
#include "platform/db/SnapshotDataSet.h"

#include <algorithm>

SnapshotDataSet::SnapshotDataSet(SnapshotData data) : FData(Coerced(std::move(data))) {}

SnapshotDataSet::SnapshotDataSet(Loader loader) : FLoader(std::move(loader)) {}

void SnapshotDataSet::SetLoader(Loader loader)
{
    if (Active())
        throw EDatabaseError("Нельзя сменить источник открытого набора данных");
    FLoader = std::move(loader);
}

void SnapshotDataSet::SetData(SnapshotData data)
{
    if (Active())
        throw EDatabaseError("Нельзя сменить источник открытого набора данных");
    FLoader = nullptr;
    FData = Coerced(std::move(data));
}

SnapshotData SnapshotDataSet::Coerced(SnapshotData data)
{
    const size_t columns = data.Columns.size();
    for (std::vector<QVariant>& row : data.Rows) {
        // Pads a short row with nulls and cuts a long one, so the loop below has a value for each
        // column.
        row.resize(columns);
        for (size_t i = 0; i < columns; ++i)
            row[i] = CoerceFieldValue(data.Columns[i].Type, row[i]);
    }
    return data;
}

std::vector<FieldDesc> SnapshotDataSet::InternalOpen()
{
    // The loader finishes before anything is assigned, so one that throws leaves the old rows in
    // place.
    if (FLoader)
        FData = Coerced(FLoader());
    FCurrent = 0;
    std::vector<FieldDesc> columns = FData.Columns;
    for (FieldDesc& c : columns)
        c.ReadOnly = true;
    return columns;
}

void SnapshotDataSet::InternalClose()
{
    FCurrent = 0;
}

int SnapshotDataSet::InternalRecordCount() const
{
    return static_cast<int>(FData.Rows.size());
}

int SnapshotDataSet::InternalGoto(int n)
{
    const int count = InternalRecordCount();
    // With 5 rows, 0 goes to 1 and 9 to 5; an empty set is handled apart because std::clamp needs
    // its low bound not above its high one.
    FCurrent = count == 0 ? 0 : std::clamp(n, 1, count);
    return FCurrent;
}

QVariant SnapshotDataSet::InternalValue(int field) const
{
    if (FCurrent <= 0 || field < 0 || field >= static_cast<int>(FData.Columns.size()))
        return {};
    return FData.Rows[static_cast<size_t>(FCurrent - 1)][static_cast<size_t>(field)];
}

int SnapshotDataSet::InternalPost(const RecordBuffer&, bool)
{
    throw EDatabaseError("Результат запроса изменять нельзя");
}

int SnapshotDataSet::InternalDelete()
{
    throw EDatabaseError("Результат запроса изменять нельзя");
}

void SnapshotDataSet::InternalRefresh()
{
    if (!FLoader)
        return;
    SnapshotData fresh = FLoader();
    // The fields were made at open: a column typed by its values may come
    // back typed otherwise (all null now), so the values take the types the
    // fields have; other column names mean another query.
    bool same = fresh.Columns.size() == FData.Columns.size();
    for (size_t i = 0; same && i < fresh.Columns.size(); ++i)
        same = fresh.Columns[i].Name == FData.Columns[i].Name;
    if (!same)
        throw EDatabaseError("Состав полей результата запроса изменился; откройте запрос заново");
    fresh.Columns = FData.Columns;
    fresh = Coerced(std::move(fresh));
    FData = std::move(fresh);
    // Stays on the same row number, or moves to the last row when fewer came back; an emptied set
    // gives 0.
    FCurrent = std::min(FCurrent, InternalRecordCount());
}
