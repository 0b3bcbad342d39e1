#pragma once
// A stroke with one gap in each stretch between breaking vertices: the gap
// of GapLength millimetres is centred at GapPos (a fraction of the
// stretch's length). Where a piece beside the gap would be shorter than a
// pixel, a dot in the pen's width marks the stretch end instead.
// Header block (62 bytes): the 46 bytes of TLINormLine, then 46 GapPos,
// 54 GapLength (doubles).
//
// The part of a line after its last breaking vertex counts as one more
// stretch ending at the line's last point.

#include "foundation/styleitems/TLINormLine.h"

class TMBrush;

class TLISpaceLine : public TLINormLine {
public:
    explicit TLISpaceLine(TObject* owner = nullptr);
    ~TLISpaceLine() override;

    void Draw(TDrawInfo& info) override;
    void CreateTools(double pixelsPerMM) override;
    void FreeTools() override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 62; }

    double GapPos = 0.5;
    double GapLength = 3; // mm

    // The brush of the end dots; null without tools.
    TMBrush* Brush() const { return FBrush.get(); }

private:
    std::unique_ptr<TMBrush> FBrush;
};
