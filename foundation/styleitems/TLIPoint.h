#pragma once
// Signs at the vertices of the line, turned to the line's direction there
// plus SignAngle. Mode 0: at every breaking vertex; 1: at the start of each
// stretch that is longer than the sign's right extent (and of the last
// stretch); 2: at the end of each run of segments longer than the sign's
// left extent. The sign's bounds come from CalcSymbolBounds.
//
// Header block (79 bytes): the 46 bytes of TLINormLine, then 46 Reserved1
// (double), 54 SignAngle (double), 62 Mode (byte), 63 Reserved2 (double),
// 71 Reserved3 (int32), 75 Reserved4 (int32); the reserved values are kept
// as read. The sign's own list (a TFSSymbol) follows the header block.

#include "foundation/styleitems/TLINormLine.h"

#include <memory>

class TFSSymbol;

class TLIPoint : public TLINormLine {
public:
    explicit TLIPoint(TObject* owner = nullptr);
    ~TLIPoint() override;

    void Draw(TDrawInfo& info) override;
    void CreateTools(double pixelsPerMM) override;
    void FreeTools() override;
    void CalcSymbolBounds() override;
    uint8_t SetEndCap(uint8_t value) override;
    uint8_t SetJoin(uint8_t value) override;

    void LoadHeader(Stream& stream) override;
    void SaveHeader(Stream& stream) override;
    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 79; }

    // Owned; its owner is this element, not a tree item.
    TFSSymbol& Sign() const { return *FSign; }

    double SignAngle = 0; // radians
    uint8_t Mode = 0;
    double Reserved1 = 0;
    double Reserved2 = 0;
    int32_t Reserved3 = 0;
    int32_t Reserved4 = 1;

private:
    std::unique_ptr<TFSSymbol> FSign;
};
