#pragma once
// A fill of the area with a sign style of the same style file (PointCod)
// tiled on a staggered grid: steps StepX, StepY from the origin (OriginX,
// OriginY), each row shifted right by RowShift against the row above
// (millimetres; pixels by the context's densities). Drawn in the fill pass
// only; a sign is drawn where its grid point lies inside the ring.
//
// Only the grid points whose sign can reach the canvas's clip box are
// visited, so a large area zoomed in costs no more than the view holds.
// Steps that round to zero or below draw nothing.
//
// Header block (100 bytes): the 30 bytes of TConturItem, then 30 OriginX,
// 38 OriginY, 46 StepX, 54 StepY, 62 RowShift (doubles), 70 Reserved1
// (double), 78 Reserved2 (16-bit), 80 Reserved3, 88 Reserved4 (doubles),
// 96 PointCod (int32). The reserved values are kept as read.

#include "foundation/styleitems/TConturItem.h"

class TFSSymbol;

class TCISymbol : public TConturItem {
public:
    static constexpr uint16_t SYMBOL_LIST_CODE = 0x1223;

    explicit TCISymbol(TObject* owner = nullptr) : TConturItem(owner, SYMBOL_LIST_CODE, 3, "Заполнение символом") {}
    ~TCISymbol() override;

    bool DrawsInPass(const TDrawInfo& info) const override;
    void Draw(TDrawInfo& info, TFSSymContur& variant) override;
    void CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM) override;
    void FreeTools() override;

    // The chosen sign variant; null without tools.
    TFSSymbol* ChosenVariant() const { return FSignVariant; }
    // Forgets the chosen variant without touching it (see TCIGranica).
    void DropChoice() { FSignVariant = nullptr; }

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 100; }

    double OriginX = 0; // mm
    double OriginY = 0;
    double StepX = 2;
    double StepY = 2;
    double RowShift = 0;
    double Reserved1 = 0;
    int16_t Reserved2 = 0;
    double Reserved3 = 1.0;
    double Reserved4 = 0;
    int32_t PointCod = 0;

private:
    // Not owned: a variant of a sign style in the same file, valid while the
    // tools exist.
    TFSSymbol* FSignVariant = nullptr;
};
