#pragma once
// A drawing element of a line or area style variant held as its stored
// bytes: the list code it was stored under, the header size and header
// block as read, and for the line elements that carry a sign (element class
// codes 2 and 3) that sign, read as a TFSSymbol. It saves exactly what it
// read and draws nothing. The variants make one per stored element
// (CreateItemByCode) and write its element class code back (ItemClassCode),
// so the element classes can take its place there without any change to
// the file format code.
//
// Like the element classes it stands for, it holds no items: a stored item
// count other than 0 fails the load with code 4.

#include "foundation/TObjectList.h"

#include <cstdint>
#include <memory>
#include <string>

class TFSSymbol;

class StyleElementPlaceholder : public TObjectList {
public:
    // listCode: the code the element class stores and checks; withSign: a
    // sign list follows the header block.
    StyleElementPlaceholder(TObject* owner, int32_t elementCode, uint16_t listCode, bool withSign);
    ~StyleElementPlaceholder() override;

    int32_t ElementCode() const { return FElementCode; }
    int32_t StoredHeaderSize() const { return FHeaderSize; }
    const std::string& HeaderBytes() const { return FHeader; }
    // The element's sign, null for elements without one.
    TFSSymbol* Sign() const { return FSign.get(); }

    void LoadHeader(Stream& stream) override;
    void SaveHeader(Stream& stream) override;

private:
    int32_t FElementCode;
    int32_t FHeaderSize = 0;
    std::string FHeader;
    // Owned; its owner is this element, not a tree item, so references
    // inside it resolve to nothing.
    std::unique_ptr<TFSSymbol> FSign;
};
