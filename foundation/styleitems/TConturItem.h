#pragma once
// The base of the elements of an area style variant (TFSSymContur): each
// element draws the context's ring in the fill pass (0), the outline pass
// (1) or both.
//
// Header block (30 bytes here, the classes append their own fields):
//   0 21 Name (length byte + 20 characters)   21 1 CIType
//   22 4 Color   26 4 Stat
//
// Stat: 0x100 / 0x200 the override colour replaces the line / fill colour
// (neither: overrides are ignored); 0x10 see TCINorm.
//
// Pen and brush exist between CreateTools (or CreateToolsColored) and
// FreeTools; the element owns them.

#include "foundation/persistence/TObjectList.h"
#include "foundation/styleitems/ElementToolSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Canvas;
class TDrawInfo;
class TFSSymContur;
class TMBrush;
class TMPen;

class TConturItem : public TObjectList {
public:
    static constexpr uint16_t LIST_CODE = 0x1220;
    static constexpr int NAME_CAPACITY = 20;

    explicit TConturItem(TObject* owner = nullptr) : TConturItem(owner, LIST_CODE, 0, "Элемент контура") {}
    ~TConturItem() override;

    // Whether the element draws in info's pass (base: always).
    virtual bool DrawsInPass(const TDrawInfo& info) const;
    // Draws info's ring; variant is the variant holding the element (base:
    // nothing).
    virtual void Draw(TDrawInfo& info, TFSSymContur& variant);
    // Both passes of info's ring (given without its first point again) in
    // one drawing, where the element and the device can; false when the
    // caller must draw the two passes (base: always).
    virtual bool DrawFilledOutline(TDrawInfo& info, TFSSymContur& variant);
    // Tools for one drawing with info's override colour.
    virtual void CreateToolsColored(const TDrawInfo& info, TFSSymContur& variant);
    // The pen and brush, or the stock null ones.
    virtual void SelectTools(Canvas& dc);
    virtual void CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM);
    virtual void FreeTools();

    // 0 the line colour, 1 the fill colour, 2 none.
    uint8_t GetOverrideTarget() const;
    void SetOverrideTarget(uint8_t value);

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 30; }

    const std::string& Name() const { return FName; }
    void SetName(std::string_view value);
    uint8_t CIType() const { return FCIType; }
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value);
    uint32_t Stat() const { return FStat; }
    void SetStat(uint32_t value);

    TMPen* Pen() const { return FPen.get(); }
    TMBrush* Brush() const { return FBrush.get(); }

protected:
    TConturItem(TObject* owner, uint16_t listCode, uint8_t ciType, const char* name);

    // The base brush: solid in Color.
    void MakeSolidBrush();

    std::string FName;
    uint8_t FCIType;
    int32_t FColor = 0xFF0000;
    uint32_t FStat = 0;

    std::unique_ptr<TMPen> FPen;
    std::unique_ptr<TMBrush> FBrush;

private:
    // What the tools of the last CreateToolsColored were made from; a
    // drawing asking for the same keeps them. FreeTools forgets it.
    bool FToolsKept = false;
    ElementToolSource FToolSource;
};
