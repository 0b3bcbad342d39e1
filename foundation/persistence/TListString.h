#pragma once
// A string list with the older family's binary form: signed 16-bit count,
// then per string one length byte and that many CP1251 bytes. No list code.
// Texts longer than 255 bytes in CP1251 are cut to 255 when written.

#include "platform/core/TStringList.h"

class TListString : public TStringList {
public:
    // Replaces the strings with those read; a count of 0 or less reads none.
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;
};
