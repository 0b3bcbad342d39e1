#pragma once
// A persisted object of the older stream family: it writes and reads its own
// fields in a fixed order, with no class tag and no size. Lists of these
// objects (TObjList) know which class each stored entry is by their own
// NewItem, never from the stream.

#include "platform/core/TObject.h"

class Stream;

class TStObject : public TObject {
public:
    TStObject() = default;
    ~TStObject() override = default;

    // Set by the subclasses that change the object; this base never sets or
    // clears it, not even when saving or loading.
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    virtual void SaveToStream(Stream& stream);
    virtual void LoadFromStream(Stream& stream);
    // Copies Source through its own stream form, whatever Source's class:
    // the caller pairs compatible classes. Modified is left as it is.
    virtual void Assign(TStObject& source);

protected:
    bool FModified = false;
};
