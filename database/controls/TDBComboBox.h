#pragma once
// A combo box bound to a field, offering a list of values: as a drop-down
// with free text any text may be typed, as a drop-down list only the
// listed values may be chosen (a stored value not in the list shows as no
// choice). The chosen or typed text goes to the field before the dataset
// posts.

#include "database/controls/BoundControl.h"

#include <QComboBox>

class TDBComboBox : public QComboBox, public BoundControl {
public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    ~TDBComboBox() override;

    DataControlRole Role() const override { return DataControlRole::ComboBox; }
    void SetItems(const std::vector<std::string>& items) override;
    void SetOnlyFromList(bool only) override;
    bool OnlyFromList() const { return !isEditable(); }

private:
    void ShowValue();
    void Connect();

    bool FLoading = false;
};
