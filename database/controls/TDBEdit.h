#pragma once
// A one-line edit bound to a field: shows the field's text in the field's
// alignment, and hands what the user types to the field before the dataset
// posts or leaves the record. Escape drops what was typed.

#include "database/controls/BoundControl.h"

#include <QLineEdit>

class TDBEdit : public QLineEdit, public BoundControl {
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    DataControlRole Role() const override { return DataControlRole::Edit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
