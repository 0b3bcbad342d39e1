#pragma once
// A string list with its own stream form: int32 N, then per string one
// length byte and that many CP1251 bytes. A string longer than 255 bytes in
// CP1251 is stored as its first 255 (at a character boundary of the page,
// which is one byte per character). No list code.

#include "platform/core/TStringList.h"

class TStrList : public TStringList {
public:
    TStrList() = default;

    // Reading adds through Add, so a sorted list stays sorted and applies
    // its duplicate rule.
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;

    virtual void AfterLoad(Stream& stream) {}
    virtual void AfterSave(Stream& stream) {}
    virtual void BeforeLoad(Stream& stream) {}
    virtual void BeforeSave(Stream& stream) {}
};
