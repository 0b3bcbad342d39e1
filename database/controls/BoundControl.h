#pragma once
// What every data-aware control shares: its field data link, the binding
// calls of the field objects, and the guarantee about typed values (a
// control posts what was typed before it is rebound or freed).

#include "database/tree/DataControl.h"
#include "platform/db/FieldDataLink.h"

#include <string>

class BoundControl : public DataControl {
public:
    // Both post a value typed on the old binding first (errors raise and
    // the binding stays).
    void SetDataSource(DataSource* source) override;
    void SetDataField(const std::string& name) override;
    DataSource* GetDataSource() const { return FLink.GetDataSource(); }
    const std::string& DataFieldName() const { return FLink.FieldName(); }

    // Writes a typed value into its record and posts it (see FieldDataLink).
    void UpdateRecord() { FLink.UpdateRecord(); }
    // The control's own read-only switch.
    void SetControlReadOnly(bool readOnly) { FLink.SetReadOnly(readOnly); }
    FieldDataLink& Link() { return FLink; }

protected:
    BoundControl() = default;
    // For the widgets' destructors: a last post of a typed value (errors
    // cannot be shown from there and are dropped), then the link lets go.
    void PostOnDestroy() noexcept;
    // The user changed the value: the dataset enters the edit state; an
    // error of that is shown, and the value is kept.
    void UserModified();

    FieldDataLink FLink;
};
