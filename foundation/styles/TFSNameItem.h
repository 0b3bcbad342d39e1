#pragma once
// A tree item with a name (groups and styles). Its header block adds the
// name after the 18 bytes of TFSItem: a length byte and 60 character bytes
// (79 bytes in all); the notes follow the header block in the string list
// form, kept and written back, not interpreted.

#include "foundation/persistence/TStrList.h"
#include "foundation/styles/TFSItem.h"

#include <string>
#include <string_view>

class TFSNameItem : public TFSItem {
public:
    static constexpr int NAME_CAPACITY = 60;

    explicit TFSNameItem(TObject* owner = nullptr) : TFSItem(owner) {}

    const std::string& Name() const { return FName; }
    // Cut to 60 characters.
    void SetName(std::string_view value);
    TStrList& Notes() { return FNotes; }
    const TStrList& Notes() const { return FNotes; }

    std::string GetCaption() const override { return FName; }
    // A plain group: its name; a style: "<code>: <name>".
    virtual std::string GetListText() const;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 79; }
    void LoadHeader(Stream& stream) override;
    void SaveHeader(Stream& stream) override;

protected:
    std::string FName;
    TStrList FNotes;
};
