#pragma once
// The outline of the area drawn with a line style of the same style file
// (LineCod), in the outline pass only. The line style's variant for the map
// scale is chosen when the tools are made and kept until FreeTools.
// Header block (34 bytes): the 30 bytes of TConturItem, then 30 LineCod.

#include "foundation/styleitems/TConturItem.h"

class TFSSymbolLine;

class TCIGranica : public TConturItem {
public:
    static constexpr uint16_t GRANICA_LIST_CODE = 0x1221;

    explicit TCIGranica(TObject* owner = nullptr) : TConturItem(owner, GRANICA_LIST_CODE, 1, "Граница контура") {}
    ~TCIGranica() override;

    bool DrawsInPass(const TDrawInfo& info) const override;
    void Draw(TDrawInfo& info, TFSSymContur& variant) override;
    void CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM) override;
    void FreeTools() override;

    // The chosen line variant; null without tools.
    TFSSymbolLine* ChosenVariant() const { return FLineVariant; }
    // Forgets the chosen variant without touching it: for a tree being
    // destroyed, where the line style may already be gone (its tools go
    // with it).
    void DropChoice() { FLineVariant = nullptr; }

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 34; }

    int32_t LineCod = 0;

private:
    // Not owned: a variant of a line style in the same file, valid while the
    // tools exist.
    TFSSymbolLine* FLineVariant = nullptr;
};
