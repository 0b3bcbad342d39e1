#pragma once
// A data-aware edit with a button at its right end (dates, times, link
// texts and the like): the edit is a TDBEdit; what the button does is its
// owner's (OnButtonClick).

#include "database/controls/TDBEdit.h"

#include <functional>

class QAction;

class TRxDBComboEdit : public TDBEdit {
public:
    explicit TRxDBComboEdit(QWidget* parent = nullptr);

    DataControlRole Role() const override { return DataControlRole::ComboEdit; }
    QAction* Button() const { return FButton; }
    std::function<void()> OnButtonClick;

private:
    QAction* FButton;
};
