#pragma once
// A read-only dataset over rows held in memory: the result of a query run
// once (Local SQL, a query through an SQL connection) or a fixed list (the
// alias list, a database's table list). Refresh runs the loader again.

#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

struct SnapshotData {
    std::vector<FieldDesc> Columns;
    // One value per column (missing trailing values read null); each value is
    // converted to its column's QVariant type (CoerceFieldValue) when the
    // dataset takes the rows.
    std::vector<std::vector<QVariant>> Rows;
};

class SnapshotDataSet : public DataSet {
public:
    // Makes the rows at every Open and Refresh; an exception it raises comes
    // out of Open or Refresh, leaving the dataset as it was.
    using Loader = std::function<SnapshotData()>;

    SnapshotDataSet() = default;
    // Fixed rows: Refresh keeps them.
    explicit SnapshotDataSet(SnapshotData data);
    explicit SnapshotDataSet(Loader loader);
    // Closes without running the handlers, whose owners may be gone.
    ~SnapshotDataSet() override { CloseOnDestroy(); }

    // EDatabaseError while open.
    void SetLoader(Loader loader);
    void SetData(SnapshotData data);

    // The rows taken at the last Open or Refresh.
    const SnapshotData& Data() const { return FData; }

protected:
    std::vector<FieldDesc> InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override;
    int InternalGoto(int n) override;
    QVariant InternalValue(int field) const override;
    bool InternalCanModify() const override { return false; }
    int InternalPost(const RecordBuffer& buffer, bool inserting) override;
    int InternalDelete() override;
    // A refresh whose loader answers other column names raises
    // EDatabaseError and keeps the rows it had; values take the types the
    // fields were opened with.
    void InternalRefresh() override;

private:
    static SnapshotData Coerced(SnapshotData data);

    Loader FLoader;
    SnapshotData FData;
    int FCurrent = 0; // 1-based; 0 none
};
