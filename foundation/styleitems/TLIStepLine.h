#pragma once
// Signs repeated along the line at a fixed step: the first at DashStart,
// then every DashPeriod millimetres, running on through every vertex, each
// turned to the direction of its segment plus SignAngle. It draws only
// while Continuous is 1; DashLength is kept and not used. Steps below one
// pixel are drawn at one-pixel steps.
//
// Header block (96 bytes): the 71 bytes of TLIDashLine, then 71 SignAngle
// (double), then 17 reserved bytes (written as zero). The sign's own list
// (a TFSSymbol) follows the header block.

#include "foundation/styleitems/TLIDashLine.h"

#include <memory>

class TFSSymbol;

class TLIStepLine : public TLIDashLine {
public:
    explicit TLIStepLine(TObject* owner = nullptr);
    ~TLIStepLine() override;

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
    int32_t HeaderSize() const override { return 96; }

    // Owned; its owner is this element, not a tree item, so references
    // inside it resolve to nothing.
    TFSSymbol& Sign() const { return *FSign; }

    double SignAngle = 0; // radians

private:
    std::unique_ptr<TFSSymbol> FSign;
};
