/*
 * Draws and stores a card's owned shape as its background. The card has no outline or parts of its
 * own, so Draw passes straight on to Paint, which hands the same record to the shape's own Draw.
 * The modified flag, the stream and Assign take in the shape as well.
 */
#include "foundation/cards/TMCard.h"

const TMObjectClass& TMCard::StaticClass()
{
    static const TMClassImpl<TMCard, MetaClass> cls("TMCard", &TMGraphObject::StaticClass());
    return cls;
}

TMCard::TMCard(TMObject* owner, const MetaClass& cls)
    : TMGraphObject(owner, cls), FShape(std::make_unique<TMShape>(this))
{
}

TMCard::~TMCard() = default;

void TMCard::SetBackgroundType(uint8_t value) { ChangeField(FBackgroundType, value); }
void TMCard::SetBaseX(double value) { ChangeField(FBaseX, value); }
void TMCard::SetBaseY(double value) { ChangeField(FBaseY, value); }

void TMCard::Paint(TMDrawInfo& info)
{
    // The shape makes and frees its own handles, and writes its angle and outline into the record
    // passed on here.
    if (FBackgroundType == BACKGROUND_SHAPE && FShape->Kind() != TMShape::KIND_NONE)
        FShape->Draw(info);
}

bool TMCard::GetModified() const
{
    // A change made directly through Shape() counts as a change of the card.
    return TMGraphObject::GetModified() || FShape->GetModified();
}

void TMCard::SetModified(bool value)
{
    // Clearing only the card's own flag would leave GetModified true while the shape's is still
    // set.
    TMGraphObject::SetModified(value);
    FShape->SetModified(value);
}

int32_t TMCard::GetFieldsSize() const
{
    return TMGraphObject::GetFieldsSize() + 18;
}

bool TMCard::ReadFields(TMBlockCursor& cursor)
{
    return TMGraphObject::ReadFields(cursor) || ReadValue(cursor, FBackgroundType) || ReadValue(cursor, FBaseX) ||
           ReadValue(cursor, FBaseY) || ReadValue(cursor, FReservedByte);
}

void TMCard::WriteFields(TMBlockCursor& cursor)
{
    TMGraphObject::WriteFields(cursor);
    WriteValue(cursor, FBackgroundType);
    WriteValue(cursor, FBaseX);
    WriteValue(cursor, FBaseY);
    WriteValue(cursor, FReservedByte);
}

void TMCard::WriteSubItems(Stream& stream)
{
    TMGraphObject::WriteSubItems(stream);
    FShape->SaveToStream(stream);
}

void TMCard::ReadSubItems(Stream& stream)
{
    TMGraphObject::ReadSubItems(stream);
    FShape->LoadFromStream(stream, true);
}

void TMCard::Assign(TMObject* source)
{
    TMGraphObject::Assign(source);
    if (auto* card = dynamic_cast<TMCard*>(source)) {
        FShape->Assign(&card->Shape());
        FBackgroundType = card->FBackgroundType;
        FReservedByte = card->FReservedByte;
    }
}
