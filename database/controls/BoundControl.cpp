/*
 * Posts a pending value through the field link before the source or field changes, so it reaches
 * the old binding first.
 */
#include "database/controls/BoundControl.h"

#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

void BoundControl::SetDataSource(DataSource* source)
{
    FLink.UpdateRecord();
    FLink.SetDataSource(source);
}

void BoundControl::SetDataField(const std::string& name)
{
    FLink.UpdateRecord();
    FLink.SetFieldName(name);
}

void BoundControl::PostOnDestroy() noexcept
{
    try {
        FLink.UpdateRecord();
    } catch (...) {
    }
    // Cleared before Release, so that letting go of the link cannot call back into a
    // half-destroyed control.
    FLink.OnDataChange = nullptr;
    FLink.OnUpdateData = nullptr;
    FLink.OnEditingChange = nullptr;
    try {
        FLink.Release();
    } catch (...) {
    }
}

void BoundControl::UserModified()
{
    try {
        FLink.Modified();
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}
