#pragma once
// A combo box bound to a field whose value is the key of a record of
// another dataset (the lookup source): it lists that dataset's records by
// their display column and stores the chosen record's key column in the
// field. The list is read again when the lookup dataset opens, changes or
// is posted to; reading it leaves the lookup dataset on its record and
// shows nothing of the walk to that dataset's controls.

#include "database/controls/BoundControl.h"

#include <QComboBox>

#include <string>

class TRxDBLookupCombo : public QComboBox, public BoundControl {
public:
    explicit TRxDBLookupCombo(QWidget* parent = nullptr);
    ~TRxDBLookupCombo() override;

    DataControlRole Role() const override { return DataControlRole::LookupCombo; }
    void SetLookupSource(DataSource* source) override;
    void SetLookupField(const std::string& column) override;
    void SetLookupDisplay(const std::string& column) override;
    DataSource* LookupSource() const { return FLookupSource; }
    const std::string& LookupField() const { return FLookupField; }
    const std::string& LookupDisplay() const { return FLookupDisplay; }

private:
    void FillList();
    void ShowValue();

    DataSource* FLookupSource = nullptr;
    int FLookupSubscription = 0;
    std::string FLookupField;
    std::string FLookupDisplay;
    bool FLoading = false;
};
