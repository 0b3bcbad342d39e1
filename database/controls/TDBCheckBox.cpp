#include "database/controls/TDBCheckBox.h"

#include "platform/db/DataSet.h"

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setEnabled(false);
    FLink.OnDataChange = [this] {
        DataField* field = FLink.Field();
        bool checked = false;
        try {
            checked = field && !field->IsNull() && field->AsBoolean();
        } catch (const EDatabaseError&) {
            // a stored text that is no yes/no shows unchecked
        }
        setChecked(checked);
    };
    FLink.OnUpdateData = [this](DataField& field) { field.SetAsBoolean(isChecked()); };
    FLink.OnEditingChange = [this] { setEnabled(FLink.CanModify()); };
    // clicked comes from the user only, never from setChecked.
    connect(this, &QCheckBox::clicked, this, [this] { UserModified(); });
}

TDBCheckBox::~TDBCheckBox()
{
    disconnect(this, &QCheckBox::clicked, this, nullptr);
    PostOnDestroy();
}

void TDBCheckBox::FitWidthToHeight()
{
    resize(height() + 1, height());
}
