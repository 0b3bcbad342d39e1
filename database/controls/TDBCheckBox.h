#pragma once
// A check box bound to a field: checked when the field reads true (an empty
// field reads unchecked); a click hands the new state to the field before
// the dataset posts. Read-only, it takes no clicks.

#include "database/controls/BoundControl.h"

#include <QCheckBox>

class TDBCheckBox : public QCheckBox, public BoundControl {
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    ~TDBCheckBox() override;

    DataControlRole Role() const override { return DataControlRole::CheckBox; }
    void FitWidthToHeight() override;
};
