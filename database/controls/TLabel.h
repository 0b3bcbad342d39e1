#pragma once
// A plain caption on a generated form where a field is not shown by a
// data-aware control: it binds to nothing.

#include "database/tree/DataControl.h"

#include <QLabel>

class TLabel : public QLabel, public DataControl {
public:
    explicit TLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    DataControlRole Role() const override { return DataControlRole::Label; }
    void SetDataSource(DataSource*) override {}
    void SetDataField(const std::string&) override {}
};
