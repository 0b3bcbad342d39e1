/*
 * Implements the note layer as a text layer with extra settings. SaveHeader and LoadHeader first
 * let TTextLayer handle its part and then pass the note's own fields through the stream in one
 * fixed order. That order is the only thing that identifies a field.
 */
#include "mapmodel/TNoteLayer.h"

#include "mapmodel/MapItemFactory.h"
#include "platform/Stream.h"

TNoteLayer::TNoteLayer(TMapObj* owner) : TTextLayer(owner)
{
    // The text layer's constructor has already run, so these assignments replace whatever type and
    // code it set. They must match the pair used in RegisterKind.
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

void TNoteLayer::SaveHeader(Stream& stream)
{
    TTextLayer::SaveHeader(stream);
    stream.WriteU8(NoteType);
    stream.WriteU8(LeaderBase);
    LeaderLine.Write(stream);
    TextTemplate.Write(stream);
    stream.WriteU8(TextFromDataBase);
    SourceLayerName.Write(stream);
    // The fields from here on take 53 bytes: two integers (8), four doubles (32), a byte, a colour
    // (4) and the text height (8).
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
    // Leaves the stream at the first note field; reading any of them earlier would take bytes of
    // the text layer's record.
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
