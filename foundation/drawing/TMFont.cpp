/*
 * Keeps a font description with its colours and makes the canvas font from it on demand. Select
 * creates the font if there is none, puts it into a canvas and sets that canvas's text colour and
 * background; FreeHandle takes the font out again through the weak canvas reference. Changes to
 * the description reach the screen only after CreateHandle or FreeHandle, because Select reuses an
 * existing font. Colour changes show at the next Select, which sets them each time.
 */
#include "foundation/drawing/TMFont.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TFontDesc.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

#include <cmath>

const TMObjectClass& TMFont::StaticClass()
{
    static const TMClassImpl<TMFont, MetaClass> cls("TMFont", &TMObject::StaticClass());
    return cls;
}

TMFont::TMFont(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls)
{
    // Set directly, since SetName would also mark the new object modified.
    FName = "System";
    FLogFont.Weight = FW_NORMAL;
    FLogFont.CharSet = RUSSIAN_CHARSET;
    FLogFont.OutPrecision = 5;
    FLogFont.ClipPrecision = 0;
    FLogFont.Quality = DRAFT_QUALITY;
    FLogFont.FaceName = "System";
}

TMFont::~TMFont()
{
    FreeHandle();
}

namespace {
template <class T>
void Change(TMObject& object, T& field, T value)
{
    if (field == value)
        return;
    field = value;
    object.MarkModified();
}
} // namespace

void TMFont::SetName(const std::string& value)
{
    // The base returns early for an unchanged name, but the face is still set below, which
    // restores it after SetLogFont has put in another one.
    TMObject::SetName(value);
    // The face-name buffer holds 31 characters and the terminating zero.
    FLogFont.FaceName = Utf8Left(value, LogFont::FACE_SIZE - 1);
}

void TMFont::SetColor(int32_t value) { Change(*this, FColor, value); }
void TMFont::SetBackColor(int32_t value) { Change(*this, FBackColor, value); }
void TMFont::SetTransparent(bool value) { Change(*this, FTransparent, value); }

void TMFont::SetLogFont(const LogFont& value)
{
    FLogFont = value;
    MarkModified();
}

void TMFont::SetStyle(uint8_t style)
{
    // All four attributes are replaced, not added to: style 5 gives bold and underline and clears
    // italic and strike-out.
    FLogFont.Weight = (style & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    SetItalic(style & STYLE_ITALIC);
    SetUnderline(style & STYLE_UNDERLINE);
    SetStrikeOut(style & STYLE_STRIKEOUT);
}

void TMFont::SetItalic(bool value) { FLogFont.Italic = value ? 255 : 0; }
void TMFont::SetUnderline(bool value) { FLogFont.Underline = value ? 255 : 0; }
void TMFont::SetStrikeOut(bool value) { FLogFont.StrikeOut = value ? 255 : 0; }

void TMFont::SetAngle(double radians)
{
    // Tenths of a degree counter-clockwise on the screen, so a positive
    // angle turns the text clockwise.
    FLogFont.Escapement = RoundToInt(-radians * 572.9577951308232);
    // The same angle for the characters as for the line, so the letters turn with the text. The
    // factor is 1800 / pi: an angle of pi / 2 gives -900 in both.
    FLogFont.Orientation = FLogFont.Escapement;
}

void TMFont::SetSizePoints(double points, double pixelsPerInch)
{
    // A density this near zero would give a height of 0, so the screen's is used instead. At 96
    // pixels per inch, 12 points give -16.
    if (std::fabs(pixelsPerInch) < 1e-199)
        pixelsPerInch = ScreenPixelsPerInch();
    // Negative: a character height, as a point size means.
    FLogFont.Height = -RoundToInt(points * pixelsPerInch / 72);
}

void TMFont::AssignFontDesc(const TFontDesc& desc)
{
    // With the old font gone, the next Select builds one from the new description.
    FreeHandle();
    SetName(desc.FontName);
    // Taken as the raw LOGFONT height, unconverted.
    FLogFont.Height = desc.FontHeight;
    SetStyle(desc.FontStyle);
    SetColor(desc.ColorText);
    SetBackColor(desc.ColorFon);
    SetTransparent(desc.fTrans != 0);
}

void TMFont::CreateHandle(int32_t callerColor)
{
    // A failed creation leaves the object without a font, not with the old one.
    FreeHandle();
    FCallerColor = callerColor;
    FontHandle font = CanvasFont::Create(FLogFont);
    if (!font)
        throw Exception("Error create FONT handle");
    FHandle = std::move(font);
    FStock = false;
}

FontHandle TMFont::Select(Canvas& dc)
{
    if (!FHandle)
        CreateHandle(FColor);
    FSelectedDC = dc.WeakRef();
    FontHandle old = dc.SelectFont(FHandle);
    // The font returned to the caller restores only the font: text colour, background mode and
    // background colour stay in the canvas as set here.
    dc.SetTextColor(uint32_t(FColor == -1 ? FCallerColor : FColor));
    if (FTransparent) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(PaletteColor(uint32_t(FBackColor)));
    }
    return old;
}

void TMFont::FreeHandle()
{
    // Another font selected into the canvas since then is left there, and a canvas already
    // destroyed is skipped.
    if (FHandle && !FStock) {
        if (auto dc = FSelectedDC.lock())
            if ((*dc)->Font() == FHandle)
                (*dc)->SelectFont(CanvasFont::StockSystem());
    }
    FHandle.reset();
    FSelectedDC.reset();
    FStock = false;
}

int32_t TMFont::GetFieldsSize() const
{
    return TMObject::GetFieldsSize() + int32_t(LogFont::STORED_SIZE) + 9;
}

bool TMFont::ReadFields(TMBlockCursor& cursor)
{
    if (TMObject::ReadFields(cursor))
        return true;
    // The description is read whole or not at all. It bypasses ReadValue, so the room check and
    // the CountOff after it are done by hand.
    if (cursor.Left() < int64_t(LogFont::STORED_SIZE))
        return true;
    FLogFont = LogFont::ReadFrom(cursor.GetStream());
    cursor.CountOff(int64_t(LogFont::STORED_SIZE));
    return ReadValue(cursor, FColor) || ReadValue(cursor, FBackColor) || ReadBool(cursor, FTransparent);
}

void TMFont::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    FLogFont.WriteTo(cursor.GetStream());
    WriteValue(cursor, FColor);
    WriteValue(cursor, FBackColor);
    WriteBool(cursor, FTransparent);
}

void TMFont::Assign(TMObject* source)
{
    // The base copies the name field without calling SetName, so the face name arrives with
    // FLogFont below. The handle is not copied, and this object's own one stays.
    TMObject::Assign(source);
    if (auto* font = dynamic_cast<TMFont*>(source)) {
        FColor = font->FColor;
        FBackColor = font->FBackColor;
        FLogFont = font->FLogFont;
        FTransparent = font->FTransparent;
    }
}
