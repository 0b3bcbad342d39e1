#pragma once
// A label that shows a field's text (never edits it); numbers may stand to
// the right.

#include "database/controls/BoundControl.h"

#include <QLabel>

class TDBTextExt : public QLabel, public BoundControl {
public:
    explicit TDBTextExt(QWidget* parent = nullptr);
    ~TDBTextExt() override;

    DataControlRole Role() const override { return DataControlRole::TextLabel; }
    void SetRightAligned(bool right) override;
};
