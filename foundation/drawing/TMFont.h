#pragma once
// A font as an M-object (class code 1027): a whole LOGFONT description, the
// text and background colours and the transparent flag. It owns one canvas
// font, made lazily from LogFont; selecting it also sets the canvas's text
// colour and background.
//
// LogFont.Height keeps the platform's sign rule: negative is a character
// height (em size), positive a cell height, both in pixels.
//
// Stored fields after the M-object part (69 bytes, visible byte stored):
// LogFont (60 raw bytes), Color i32, BackColor i32, Transparent u8.

#include "foundation/drawing/TMObject.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/LogFont.h"

#include <cstdint>
#include <string>

struct TFontDesc;

class TMFont : public TMObject {
public:
    explicit TMFont(TMObject* owner) : TMFont(owner, StaticClass()) {}
    ~TMFont() override;

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 1027; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Style bits of SetStyle (as TFontDesc.FontStyle).
    static constexpr uint8_t STYLE_BOLD = 1;
    static constexpr uint8_t STYLE_ITALIC = 2;
    static constexpr uint8_t STYLE_UNDERLINE = 4;
    static constexpr uint8_t STYLE_STRIKEOUT = 8;

    const LogFont& GetLogFont() const { return FLogFont; }
    int32_t Color() const { return FColor; }
    int32_t BackColor() const { return FBackColor; }
    bool Transparent() const { return FTransparent; }
    // The caller's colour remembered at the last CreateHandle.
    int32_t CallerColor() const { return FCallerColor; }

    // Also the face name of LogFont, cut to 31 characters.
    void SetName(const std::string& value) override;
    // Each marks the object modified on a real change.
    void SetColor(int32_t value);
    void SetBackColor(int32_t value);
    void SetTransparent(bool value);
    // The whole description; marks the object modified.
    void SetLogFont(const LogFont& value);

    // These change LogFont without marking the object modified: drawing
    // code sets them for one draw.
    // Style bits: weight 700 or 400, italic, underline, strike-out.
    void SetStyle(uint8_t style);
    // 255 or 0 in LogFont.
    void SetItalic(bool value);
    void SetUnderline(bool value);
    void SetStrikeOut(bool value);
    // Radians; a positive angle turns the text clockwise on the screen.
    void SetAngle(double radians);
    // LogFont.Height = -Round(points * density / 72), a character height; a
    // density of (nearly) 0 means the screen's.
    void SetSizePoints(double points, double pixelsPerInch = 0);

    // Frees the handle, then name, LogFont.Height = FontHeight unchanged
    // (taken as the raw LOGFONT height), style, colours and transparency.
    void AssignFontDesc(const TFontDesc& desc);

    // Null until the first creation; null after FreeHandle.
    const FontHandle& Handle() const { return FHandle; }
    bool IsStockHandle() const { return FStock; }

    // Builds the font from LogFont, remembering the caller's colour (the
    // text colour when Color is -1). Raises "Error create FONT handle".
    void CreateHandle(int32_t callerColor);
    // Selects the font (made with its own colour when there is none) and
    // sets the text colour (Color, or the remembered caller's colour when -1,
    // not palette-mapped) and the background (transparent, or opaque in the
    // palette-mapped BackColor); returns the font selected before.
    FontHandle Select(Canvas& dc);
    // Takes an own font out of its canvas (the stock system font goes in)
    // and lets it go.
    void FreeHandle();

    bool StoresVisible() const override { return true; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // The M-object part and, from another font, colour, background, the
    // whole LogFont and the transparent flag.
    void Assign(TMObject* source) override;

protected:
    TMFont(TMObject* owner, const TMObjectClass& cls);

private:
    LogFont FLogFont;
    int32_t FColor = 0;
    int32_t FBackColor = 0xFFFFFF;
    bool FTransparent = true;

    FontHandle FHandle;
    CanvasWeakRef FSelectedDC;
    int32_t FCallerColor = 0;
    bool FStock = false;
};
