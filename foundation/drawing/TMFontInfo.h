#pragma once
// The font of a data-form field as an M-object (class code 32): the face is
// the object's name, the height is in millimetres and becomes pixels at the
// density of each drawing, the angle is in radians counterclockwise. Its
// visible flag (stored) tells whether the text is drawn at all.
//
// Stored fields after the M-object part (29 bytes): Opaque u8, Angle f64,
// Height f64, BackColor i32, Color i32, Charset u8, Style u8, HorzAlign u8,
// VertAlign u8. Colours are 0x00BBGGRR.

#include "foundation/drawing/TMObject.h"

#include "platform/canvas/CanvasFont.h"
#include "platform/canvas/LogFont.h"
#include "platform/canvas/TRect.h"

#include <cstdint>
#include <string>

class Canvas;

class TMFontInfo : public TMObject {
public:
    explicit TMFontInfo(TMObject* owner) : TMFontInfo(owner, StaticClass()) {}

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 32; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Style bits.
    static constexpr uint8_t STYLE_BOLD = 1;
    static constexpr uint8_t STYLE_ITALIC = 2;
    static constexpr uint8_t STYLE_UNDERLINE = 4;
    static constexpr uint8_t STYLE_STRIKEOUT = 8;

    bool Opaque() const { return FOpaque; }
    double Angle() const { return FAngle; }
    double Height() const { return FHeight; }
    int32_t BackColor() const { return FBackColor; }
    int32_t Color() const { return FColor; }
    uint8_t Charset() const { return FCharset; }
    uint8_t Style() const { return FStyle; }
    // 0 left, 1 centre, 2 right, 3 left.
    uint8_t HorzAlign() const { return FHorzAlign; }
    // 0 top, 1 centre, 2 bottom, 3 centre (in a rectangle).
    uint8_t VertAlign() const { return FVertAlign; }
    void SetOpaque(bool value);
    void SetAngle(double value);
    void SetHeight(double value);
    void SetBackColor(int32_t value);
    void SetColor(int32_t value);
    void SetCharset(uint8_t value);
    void SetStyle(uint8_t value);
    void SetHorzAlign(uint8_t value);
    void SetVertAlign(uint8_t value);
    // Whole points: Round(Height * 72 / 25.4).
    int GetSizePoints() const;
    void SetSizePoints(double points);

    // Drawing. The font is made for each drawing at its pixel density;
    // SelectFont puts it into the canvas and keeps the font it replaced,
    // RestoreFont puts that back and lets the made one go.
    void UpdateLogFont(double pixelsPerMM);
    void SelectFont(Canvas& dc, double pixelsPerMM);
    void RestoreFont(Canvas& dc);
    // Text in the rectangle, aligned by HorzAlign and VertAlign.
    void DrawTextInRect(Canvas& canvas, const std::string& text, double pixelsPerMM, const TRect& rect);
    void DrawTextInRectDC(Canvas& dc, const std::string& text, double pixelsPerMM, TRect rect);
    // Text placed against the point (x, y) by the alignments, turned by Angle.
    void DrawTextAt(Canvas& dc, const std::string& text, double pixelsPerMM, int x, int y);
    // What the last UpdateLogFont computed.
    int32_t PixelHeight() const { return FPixelHeight; }
    const LogFont& GetLogFont() const { return FLogFont; }
    uint32_t DrawFormat() const { return FDrawFormat; }
    uint32_t TextAlignFlags() const { return FTextAlignFlags; }

    bool GetActive() const override { return true; }
    bool StoresVisible() const override { return true; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // The M-object part and, from another font, every font field: the font
    // editor copies fonts in and out with Assign.
    void Assign(TMObject* source) override;

protected:
    TMFontInfo(TMObject* owner, const TMObjectClass& cls);

    bool FOpaque = false;
    double FAngle = 0;
    double FHeight = 10 * 25.4 / 72;
    int32_t FBackColor = 0xFFFFFF;
    int32_t FColor = 0;
    uint8_t FCharset = 204;
    uint8_t FStyle = 0;
    uint8_t FHorzAlign = 0;
    uint8_t FVertAlign = 0;

    // Not stored: the state of the last drawing.
    int32_t FPixelHeight = 0;
    uint32_t FDrawFormat = 0;
    uint32_t FTextAlignFlags = 0;
    LogFont FLogFont;
    FontHandle FFont;
    FontHandle FOldFont;

private:
    void SetColors(Canvas& dc);
};
