/*
 * Converts callout notes between fixed-layout store records and editable objects, and keeps their
 * boxes and layer settings. FillEditObj turns a record's hundredths into map units and
 * StoredObjectFrom turns them back, so the two must change together. CheckStorable and
 * StoredObjectFrom take the box from the object as it stands, which is why AddObject and
 * ReplaceObject run ComputeNoteBox before handing over to the text layer. X is north and Y is east
 * throughout, with angles in radians counter-clockwise from east.
 */
#include "mapmodel/notes/TNoteLayer.h"

#include "foundation/styles/TTextStyle.h"
#include "mapmodel/draw/TextMeasure.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/notes/NoteLines.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Cell height the lines of a note are measured in before they are scaled to
// the note's height: large enough that hinting does not distort the widths
// of small notes, which a font of a few pixels would.
constexpr int MEASURE_HEIGHT = 256;

// Map units to the store's hundredths; the range is checked before.
int32_t ToHundredths(double mapUnits)
{
    // Rounds to the nearest hundredth instead of cutting off: 10.256 becomes 1025.6 and is stored
    // as 1026. Converting a double outside the int32 range is undefined, hence the need for the
    // earlier check.
    return int32_t(std::nearbyint(mapUnits * 100));
}

} // namespace

TNoteLayer::TNoteLayer(TMapObj* owner) : TTextLayer(owner)
{
    // Set after the base constructor so that these values win; they must stay the same pair that
    // RegisterKind registers.
    FItemType = IT_NOTE;
    FListCode = LC_NOTE_LAYER;
    // Notes are drawn only at scales up to 1:25000 unless the user changes it.
    FMaxScale = 25000;
}

void TNoteLayer::RegisterKind()
{
    RegisterMapItemClass(IT_NOTE, LC_NOTE_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TNoteLayer>(owner); });
}

std::unique_ptr<TObjList> TNoteLayer::Create() const
{
    return std::make_unique<TNoteLayer>(nullptr);
}

// The fields carry no tags, so their order and widths are the format: any change here needs the
// same change in LoadHeader, or every later field is read from the wrong bytes.
void TNoteLayer::SaveHeader(Stream& stream)
{
    TTextLayer::SaveHeader(stream);
    stream.WriteU8(NoteType);
    stream.WriteU8(LeaderBase);
    LeaderLine.Write(stream);
    TextTemplate.Write(stream);
    stream.WriteU8(TextFromDataBase);
    SourceLayerName.Write(stream);
    stream.WriteI32(HorzAlign);
    stream.WriteI32(VertAlign);
    stream.WriteDouble(StemHeight);
    stream.WriteDouble(StemWidth);
    stream.WriteDouble(ArrowSize);
    stream.WriteDouble(TextAngle);
    stream.WriteU8(ShowTextBackground);
    stream.WriteU32(BackgroundColor);
    stream.WriteDouble(TextHeight);
}

void TNoteLayer::LoadHeader(Stream& stream)
{
    TTextLayer::LoadHeader(stream);
    NoteType = stream.ReadU8();
    LeaderBase = stream.ReadU8();
    LeaderLine.Read(stream);
    TextTemplate.Read(stream);
    TextFromDataBase = stream.ReadU8();
    SourceLayerName.Read(stream);
    HorzAlign = stream.ReadI32();
    VertAlign = stream.ReadI32();
    StemHeight = stream.ReadDouble();
    StemWidth = stream.ReadDouble();
    ArrowSize = stream.ReadDouble();
    TextAngle = stream.ReadDouble();
    ShowTextBackground = stream.ReadU8();
    BackgroundColor = stream.ReadU32();
    TextHeight = stream.ReadDouble();
}

// --- the kind's answers -----------------------------------------------------

uint8_t TNoteLayer::EditKind() const
{
    return EDIT_NOTE;
}

uint16_t TNoteLayer::NewStoreKind() const
{
    return STORE_NOTE;
}

void TNoteLayer::FillEditObj(TEditObj& obj, TAMObject& object, int32_t block, int32_t record, bool withLocator)
{
    obj.ResetForKind(EDIT_NOTE);
    // The locator remembers where the record came from and its image. AddNoteFromCard passes -1
    // for block and record, using the locator only to carry the object code.
    if (withLocator)
        obj.SetLocator(std::make_unique<TFindPolyData>(object, block, record, this));
    const RecordImage& image = object.Image();
    obj.SetText(object.Text());
    TEditObj::NoteData& note = obj.Note();
    note.Anchor = TDblPoint{image.I32At(NOTE_ANCHOR_X) / 100.0, image.I32At(NOTE_ANCHOR_Y) / 100.0};
    note.Target = TDblPoint{image.I32At(NOTE_TARGET_X) / 100.0, image.I32At(NOTE_TARGET_Y) / 100.0};
    note.Attach = image.I32At(NOTE_ATTACH);
    // With SameHeight the stored height is replaced: a record holding 250 gives 10.0, not 2.5,
    // when the layer's TextHeight is 10. Code that writes the object back has to restore the
    // stored value, as FindByCode does.
    note.TextHeight = SameHeight ? TextHeight : image.I32At(NOTE_HEIGHT) / 100.0;
    note.TextAngle = image.DoubleAt(NOTE_ANGLE);
    note.HAlign = image.Header[NOTE_HALIGN];
    note.VAlign = image.Header[NOTE_VALIGN];
    obj.SetBox(image.I32At(NOTE_XMIN) / 100.0, image.I32At(NOTE_YMIN) / 100.0, image.I32At(NOTE_XMAX) / 100.0,
               image.I32At(NOTE_YMAX) / 100.0);
    obj.SetModified(false);
}

TAMObject TNoteLayer::StoredObjectFrom(const TEditObj& obj) const
{
    TAMObject object;
    object.SetKind(STORE_NOTE);
    RecordImage& image = object.Image();
    // The edit object has no fields of its own for the code and the carried bytes, so they are
    // copied from the located record; without a locator they keep the new record's initial values.
    if (const TFindPolyData* locator = obj.Locator()) {
        image.SetI32At(NOTE_CODE, locator->GetObjectCode());
        // These offsets have their meaning only in a note record, so a locator of another kind
        // passes on just its code.
        if (locator->Kind == STORE_NOTE) {
            image.SetI32At(NOTE_KEPT, locator->Image.I32At(NOTE_KEPT));
            image.Header[NOTE_EXTRA] = locator->Image.Header[NOTE_EXTRA];
            image.Header[NOTE_EXTRA + 1] = locator->Image.Header[NOTE_EXTRA + 1];
        }
    }
    object.SetText(obj.Text());
    const TEditObj::NoteData& note = obj.Note();
    image.SetI32At(NOTE_ANCHOR_X, ToHundredths(note.Anchor.X));
    image.SetI32At(NOTE_ANCHOR_Y, ToHundredths(note.Anchor.Y));
    image.SetI32At(NOTE_TARGET_X, ToHundredths(note.Target.X));
    image.SetI32At(NOTE_TARGET_Y, ToHundredths(note.Target.Y));
    image.SetI32At(NOTE_ATTACH, note.Attach);
    image.SetI32At(NOTE_HEIGHT, ToHundredths(note.TextHeight));
    image.SetDoubleAt(NOTE_ANGLE, note.TextAngle);
    image.Header[NOTE_HALIGN] = note.HAlign;
    image.Header[NOTE_VALIGN] = note.VAlign;
    image.SetI32At(NOTE_XMIN, ToHundredths(obj.XMin()));
    image.SetI32At(NOTE_YMIN, ToHundredths(obj.YMin()));
    image.SetI32At(NOTE_XMAX, ToHundredths(obj.XMax()));
    image.SetI32At(NOTE_YMAX, ToHundredths(obj.YMax()));
    return object;
}

bool TNoteLayer::CheckStorable(const TEditObj& obj)
{
    // The text layer's checks refuse a read-only store and a store of
    // another kind; a note's own points follow.
    TTextLayer::CheckStorable(obj);
    const TEditObj::NoteData& note = obj.Note();
    // The box is tested as well as the points, because a long text can reach beyond the range
    // while its anchor lies inside. Values are scaled by 100 first, since the limit applies to the
    // stored hundredths.
    for (double v : {note.Anchor.X, note.Anchor.Y, note.Target.X, note.Target.Y, note.TextHeight, obj.XMin(),
                     obj.YMin(), obj.XMax(), obj.YMax()})
        if (!InStoreRange(v * 100))
            throw ESaveLayer(MSG_COORDINATE_RANGE);
    return true;
}

void TNoteLayer::PutKeptRecord(TAMObject& object)
{
    FStore->PutNote(object);
}

void TNoteLayer::TransformRecord(TAMObject& object, const AffineMap& map) const
{
    RecordImage& image = object.Image();
    // Anchor and target are whole words of the record (bytes 12 to 27).
    TransformWordPair(image, NOTE_ANCHOR_X / 4, NOTE_ANCHOR_Y / 4, map);
    // The NOTE_ constants are byte offsets; dividing by 4 gives the word index, so byte 12 is word
    // 3.
    TransformWordPair(image, NOTE_TARGET_X / 4, NOTE_TARGET_Y / 4, map);
    const double xMin = image.I32At(NOTE_XMIN) / 100.0, xMax = image.I32At(NOTE_XMAX) / 100.0;
    const double yMin = image.I32At(NOTE_YMIN) / 100.0, yMax = image.I32At(NOTE_YMAX) / 100.0;
    // Hundredths of the four corners moved; the box is their box.
    const std::array<double, 4> xs{map.X(xMin, yMin) * 100, map.X(xMin, yMax) * 100, map.X(xMax, yMin) * 100,
                                   map.X(xMax, yMax) * 100};
    const std::array<double, 4> ys{map.Y(xMin, yMin) * 100, map.Y(xMin, yMax) * 100, map.Y(xMax, yMin) * 100,
                                   map.Y(xMax, yMax) * 100};
    // All four corners are needed because a rotation changes which one is extreme. A quarter turn
    // taking (x, y) to (-y, x) moves the box 0..10 by 0..4 to -4..0 by 0..10.
    const auto [boxXMin, boxXMax] = std::ranges::minmax(xs);
    const auto [boxYMin, boxYMax] = std::ranges::minmax(ys);
    for (double v : {boxXMin, boxXMax, boxYMin, boxYMax})
        if (!InStoreRange(v))
            throw ESaveLayer(MSG_COORDINATE_RANGE);
    image.SetI32At(NOTE_XMIN, int32_t(std::nearbyint(boxXMin)));
    image.SetI32At(NOTE_XMAX, int32_t(std::nearbyint(boxXMax)));
    image.SetI32At(NOTE_YMIN, int32_t(std::nearbyint(boxYMin)));
    image.SetI32At(NOTE_YMAX, int32_t(std::nearbyint(boxYMax)));
}

// --- finding -------------------------------------------------------------------

std::optional<TDblPoint> TNoteLayer::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                       double scale)
{
    std::optional<TDblPoint> point = StoreOutlineLayer::FindNearestVertex(obj, x, y, radius, scale);
    if (point) {
        if (!obj)
            obj = std::make_unique<TEditObj>();
        obj->ResetForKind(EDIT_NOTE);
    }
    return point;
}

TEditObjPtr TNoteLayer::FindByCode(int32_t objectCode)
{
    TEditObjPtr obj = TTextLayer::FindByCode(objectCode);
    // The locator's image holds the record as read, so the height taken from it is not affected by
    // SameHeight.
    if (obj && obj->Locator()) {
        // Texts refilled from the card are written back with the height the
        // note was stored with, not the layer's drawing height.
        obj->Note().TextHeight = obj->Locator()->Image.I32At(NOTE_HEIGHT) / 100.0;
        // An inverted box, minimum above maximum, stands for no box. ReplaceObject computes a real
        // one before the note is stored.
        obj->SetBox(1.7e308, 1.7e308, -1.7e308, -1.7e308);
        obj->SetModified(false);
    }
    return obj;
}

// --- editing -------------------------------------------------------------------

bool TNoteLayer::AddObject(TEditObj& obj)
{
    // Must come first: the check below reads the box, and so does the record built from the
    // object.
    ComputeNoteBox(obj);
    // Not open or without a store, the text layer's add gives the message.
    if (EnsureStoreOpen() && FStore && !CheckStorable(obj))
        return false;
    return TTextLayer::AddObject(obj);
}

bool TNoteLayer::ReplaceObject(TEditObj& obj)
{
    ComputeNoteBox(obj);
    return TTextLayer::ReplaceObject(obj);
}

void TNoteLayer::ComputeNoteBox(TEditObj& obj) const
{
    const TEditObj::NoteData& note = obj.Note();
    // Map units throughout, unrounded: a note a fraction of a map unit high
    // keeps its size instead of collapsing to a whole unit or to none.
    const double h = std::fabs(SameHeight ? TextHeight : note.TextHeight);
    const double a = note.TextAngle;
    LogFont font;
    if (TTextStyle* style = FindTextStyle()) {
        style->GetLogFont(font);
    } else {
        font.FaceName = "Times New Roman";
        font.CharSet = 0;
        font.Quality = 2;
    }
    font.Height = MEASURE_HEIGHT;
    // Lines are measured unrotated; the angle enters only through the sines and cosines below.
    font.Escapement = 0;

    const NoteLines lines = NoteLines::Split(obj.Text());
    double maxW = 0;
    if (h > 0 && std::isfinite(h)) {
        for (const std::string& line : lines.Lines)
            if (!line.empty())
                maxW = std::max(maxW, double(MeasureText(line, int(line.size()), font).cx));
        // Scales the widest line from the measuring height to the note's: 512 pixels at height 256
        // become 20 map units for a height of 10.
        maxW *= h / MEASURE_HEIGHT;
    }
    // Each carriage return moves the origin one line along the normal,
    // away from the text's up direction.
    const double steps = double(lines.Lines.size() - 1);
    // Here (cx, cy) is the origin of the last line. Three lines of height 10 at angle 0 put it 20
    // south of the anchor, with the same east value.
    const double cx = note.Anchor.X - std::cos(a) * h * steps;
    const double cy = note.Anchor.Y + std::sin(a) * h * steps;
    const double dx = cx + std::sin(a) * maxW;
    const double dy = cy + std::cos(a) * maxW;
    // The band rises from the last line back over the whole text. In the same example, with
    // Counted at 3, it is 30 high and reaches from 20 south of the anchor to 10 north of it.
    const double t = h * lines.Counted;
    const double nx = std::sin(a + std::numbers::pi / 2) * t;
    const double ny = std::cos(a + std::numbers::pi / 2) * t;
    // The target is included so that the box also covers the point the leader line goes to. Given
    // a braced list, minmax returns values and not references, so the results stay valid after the
    // statement.
    const auto [xMin, xMax] = std::minmax({cx, dx, cx + nx, dx + nx, note.Target.X});
    const auto [yMin, yMax] = std::minmax({cy, dy, cy + ny, dy + ny, note.Target.Y});
    obj.SetBox(xMin, yMin, xMax, yMax);
}
