#pragma once
// A view field whose value text is given, so that a card is drawn without a
// dataset; it counts how often its value is read.

#include "database/tree/TMViewForm.h"

#include <string>
#include <utility>

class FixedValueField : public TMViewField {
public:
    FixedValueField(TMObject* owner, std::string value) : TMViewField(owner), FValue(std::move(value)) {}
    std::string GetValueText() override
    {
        ++Reads;
        return FValue;
    }
    int Reads = 0;

private:
    std::string FValue;
};
