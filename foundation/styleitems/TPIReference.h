#pragma once
// A reference from a sign to another sign style of the same style file (by
// Cod; -1 = none), placed at (X, Y) mm, turned by Angle degrees and scaled
// by Scale. Header block (78 bytes): the 42 bytes of TPointItem, then
// 42 X, 50 Y, 58 Angle, 66 Scale (doubles), 74 Cod (int32).
//
// CreateTools resolves the code and copies the referenced variant into the
// reference's own sign (the copy, owned here); FreeTools empties it. Cod is
// never changed by resolving, so a save after drawing writes the code that
// was loaded. Chains of references that lead back to a style are cut by
// StyleReferenceGuard.

#include "foundation/styleitems/TPointItem.h"

#include <memory>

class TFSSymbol;

class TPIReference : public TPointItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1209;

    explicit TPIReference(TObject* owner = nullptr);
    ~TPIReference() override;

    void DrawBody(TDrawInfo& info) override;
    // The copy is made only by CreateTools: a drawing makes no tools here.
    void CreateToolsColored(int32_t color, double pixelsPerMM) override;
    void CreateTools(double pixelsPerMM) override;
    void FreeTools() override;
    // Every index reads and writes (X, Y).
    double GetX(int i) const override { return X; }
    double GetY(int i) const override { return Y; }
    void SetX(int i, double value) override { X = value; }
    void SetY(int i, double value) override { Y = value; }
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 78; }

    // The resolved copy (empty outside CreateTools ... FreeTools).
    TFSSymbol& Copy() const { return *FCopy; }

    int32_t Cod = -1;
    double X = 0;
    double Y = 0;
    double Angle = 0;
    double Scale = 1.0;

private:
    std::unique_ptr<TFSSymbol> FCopy;
};
