#pragma once
// Root of the system's polymorphic classes: lists that hold items of several
// classes own them through this base and tell them apart with dynamic_cast.

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
