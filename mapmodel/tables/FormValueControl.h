#pragma once
// The value control that the record view makes for a field placed on an
// input form. The model only moves texts in and out of it; the record view
// owns the control and detaches it (SetValueControl(nullptr)) before freeing.

#include <string>

class FormValueControl {
public:
    virtual ~FormValueControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};
