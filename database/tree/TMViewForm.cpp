/*
 * Models the data forms of a dataset: a form holds a list of view fields, and each view field
 * names one dataset field and keeps the position, size and font of its value and of its caption.
 * View fields hold a name and a cached pointer, and look the field up again when the cache no
 * longer fits. Storing runs in two steps, a block of plain values and then the nested objects, and
 * both must be read in the order they are written. Modified state is gathered from the nested
 * objects and handed down to them.
 */
#include "database/tree/TMViewForm.h"

#include "database/tree/StoredValue.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <cmath>


const TMObjectClass& TMViewFieldList::StaticClass()
{
    // Built on the first call and then shared. The parent's class object is an argument, so it
    // exists before this one does.
    static const TMClassImpl<TMViewFieldList, MetaClass> cls("TMViewFieldList", &TMDBList::StaticClass());
    return cls;
}

TMViewFieldList::TMViewFieldList(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls)
{
    // The list both creates TMViewField items by default and accepts that class when items are
    // made from stored class codes.
    SetDefaultItemClass(&TMViewField::StaticClass());
    ItemClasses().AddClass(&TMViewField::StaticClass());
}

TMViewField* TMViewFieldList::GetField(int index) const
{
    // Null when the item is of another class, so callers should test the result.
    return dynamic_cast<TMViewField*>(GetItem(index));
}

const TMObjectClass& TMViewForm::StaticClass()
{
    static const TMClassImpl<TMViewForm, MetaClass> cls("TMViewForm", &TMDBObject::StaticClass());
    return cls;
}

std::string TMViewForm::MetaClass::ClassCaption(int kind) const
{
    // Kind 0 is the nominative caption and kind 1 the accusative, as used after a verb; other
    // kinds go to the parent class.
    switch (kind) {
    case 0: return "форма данных";
    case 1: return "форму данных";
    default: return TMDBObject::MetaClass::ClassCaption(kind);
    }
}

TMViewForm::TMViewForm(TMObject* owner, const TMObjectClass& cls)
    : TMDBObject(owner, cls), FFields(std::make_unique<TMViewFieldList>(this))
{
    // The list is registered as a sub-item by raw pointer while FFields keeps ownership, so the
    // two must stay in step if the list is ever replaced.
    FSubItems.Add(FFields.get());
}

TMViewForm::~TMViewForm() = default;

const TMObjectClass& TMViewForm::GetFieldClass() const
{
    return TMViewField::StaticClass();
}

const TMObjectClass& TMapForm::StaticClass()
{
    static const TMClassImpl<TMapForm, MetaClass> cls("TMapForm", &TMViewForm::StaticClass());
    return cls;
}

std::string TMapForm::MetaClass::ClassCaption(int kind) const
{
    switch (kind) {
    case 0: return "форма данных для карты";
    case 1: return "форму данных для карты";
    default: return TMViewForm::MetaClass::ClassCaption(kind);
    }
}

// The leader and the frame belong to the form but, like the form, have the
// dataset as their owner.
TMapForm::TMapForm(TMObject* owner, const TMObjectClass& cls)
    : TMViewForm(owner, cls), FCarrier(std::make_unique<TCarrier>(owner)), FCard(std::make_unique<TMCard>(owner))
{
}

// Defaulted here because unique_ptr needs the complete TCarrier and TMCard types to destroy them,
// and this file includes both.
TMapForm::~TMapForm() = default;

void TMapForm::SetBaseScale(double value)
{
    SetStoredValue(*this, FBaseScale, value);
}

void TMapForm::SetScaled(bool value)
{
    // Kept as one byte holding 0 or 1, which is the width that GetFieldsSize counts and
    // WriteFields stores.
    SetStoredValue(*this, FScaled, uint8_t(value ? 1 : 0));
}

void TMapForm::SetLineCarrierMode(uint8_t value)
{
    SetStoredValue(*this, FLineCarrierMode, value);
}

void TMapForm::SetStep(double value)
{
    SetStoredValue(*this, FStep, value);
}

void TMapForm::SetStartDelta(double value)
{
    SetStoredValue(*this, FStartDelta, value);
}

void TMapForm::SetFixedDelta(double value)
{
    SetStoredValue(*this, FFixedDelta, value);
}

void TMapForm::SetPercent(double value)
{
    SetStoredValue(*this, FPercent, value);
}

void TMapForm::SetCardByLine(bool value)
{
    SetStoredValue(*this, FCardByLine, uint8_t(value ? 1 : 0));
}

void TMapForm::SetCardOnlyUp(bool value)
{
    SetStoredValue(*this, FCardOnlyUp, uint8_t(value ? 1 : 0));
}

// Not const, since reading the text can change the form: a scale of practically zero is first
// replaced by 0.0005, which avoids dividing by zero and gives "2000". The text is the denominator
// rounded to a whole number.
std::string TMapForm::GetBaseScaleText()
{
    if (std::fabs(FBaseScale) < 1e-20)
        SetBaseScale(0.0005);
    return Format("%.0f", 1 / FBaseScale);
}

// Takes the denominator: "2000" is stored as 1 / 2000 = 0.0005. Blank text leaves the scale as it
// was.
void TMapForm::SetBaseScaleText(const std::string& text)
{
    std::string trimmed = Trim(text);
    if (trimmed.empty())
        return;
    double denominator = StrToFloat(trimmed);
    double scale = 1 / denominator;
    // Written as negated comparisons so that NaN is refused too. Zero fails the first test, and an
    // infinite denominator fails the last one because its scale is 0. The throw comes before
    // SetBaseScale, so a bad text leaves the old scale in place.
    if (!(denominator > 0) || !std::isfinite(scale) || !(scale > 0))
        throw EConvertError("'" + trimmed + "' - неверное вещественное число");
    SetBaseScale(scale);
}

// The leader and the frame keep their own modified marks, so a change in either one makes the
// whole form count as modified.
bool TMapForm::GetModified() const
{
    return TMViewForm::GetModified() || FCarrier->GetModified() || FCard->GetModified();
}

void TMapForm::SetModified(bool value)
{
    // The mark has to reach both nested objects: clearing only the form's own would leave
    // GetModified answering true.
    TMViewForm::SetModified(value);
    FCarrier->SetModified(value);
    FCard->SetModified(value);
}

int32_t TMapForm::GetFieldsSize() const
{
    // Adds 44 bytes to the base part: five doubles (40) and four single bytes. It must match
    // WriteFields exactly, so a new stored value has to be added here, in ReadFields and in
    // WriteFields.
    return TMViewForm::GetFieldsSize() + 8 + 1 + 1 + 8 + 8 + 8 + 8 + 1 + 1;
}

bool TMapForm::ReadFields(TMBlockCursor& cursor)
{
    // The chain stops at the first read that returns true, and the values after it keep what they
    // had. The order is that of WriteFields.
    return TMViewForm::ReadFields(cursor) || ReadValue(cursor, FBaseScale) || ReadValue(cursor, FScaled) ||
           ReadValue(cursor, FLineCarrierMode) || ReadValue(cursor, FStep) || ReadValue(cursor, FStartDelta) ||
           ReadValue(cursor, FFixedDelta) || ReadValue(cursor, FPercent) || ReadValue(cursor, FCardByLine) ||
           ReadValue(cursor, FCardOnlyUp);
}

void TMapForm::WriteFields(TMBlockCursor& cursor)
{
    TMViewForm::WriteFields(cursor);
    WriteValue(cursor, FBaseScale);
    WriteValue(cursor, FScaled);
    WriteValue(cursor, FLineCarrierMode);
    WriteValue(cursor, FStep);
    WriteValue(cursor, FStartDelta);
    WriteValue(cursor, FFixedDelta);
    WriteValue(cursor, FPercent);
    WriteValue(cursor, FCardByLine);
    WriteValue(cursor, FCardOnlyUp);
}

void TMapForm::ReadSubItems(Stream& stream)
{
    // The constructor does not register the leader and the frame as sub-items, so they are read
    // here by hand after the base part, leader first, as WriteSubItems puts them.
    TMViewForm::ReadSubItems(stream);
    FCarrier->LoadFromStream(stream, true);
    FCard->LoadFromStream(stream, true);
}

void TMapForm::WriteSubItems(Stream& stream)
{
    TMViewForm::WriteSubItems(stream);
    FCarrier->SaveToStream(stream);
    FCard->SaveToStream(stream);
}

void TMapForm::Assign(TMObject* source)
{
    // A source of another class gives only what the base copies. The values of a TMapForm are
    // copied straight into the members, and the leader and frame copy their contents, so each form
    // keeps its own objects.
    TMViewForm::Assign(source);
    if (auto* form = dynamic_cast<TMapForm*>(source)) {
        FBaseScale = form->FBaseScale;
        FScaled = form->FScaled;
        FLineCarrierMode = form->FLineCarrierMode;
        FStep = form->FStep;
        FStartDelta = form->FStartDelta;
        FFixedDelta = form->FFixedDelta;
        FPercent = form->FPercent;
        FCardByLine = form->FCardByLine;
        FCardOnlyUp = form->FCardOnlyUp;
        FCarrier->Assign(form->FCarrier.get());
        FCard->Assign(form->FCard.get());
    }
}

const TMObjectClass& TViewFormList::StaticClass()
{
    static const TMClassImpl<TViewFormList, MetaClass> cls("TViewFormList", &TMDBList::StaticClass());
    return cls;
}

TViewFormList::TViewFormList(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls)
{
    // The list makes and accepts TMapForm, not the plain TMViewForm, which is why GetForm can cast
    // to TMapForm.
    SetDefaultItemClass(&TMapForm::StaticClass());
    ItemClasses().AddClass(&TMapForm::StaticClass());
}

TMapForm* TViewFormList::GetForm(int index) const
{
    return dynamic_cast<TMapForm*>(GetItem(index));
}

const TMObjectClass& TMViewField::StaticClass()
{
    static const TMClassImpl<TMViewField, MetaClass> cls("TMViewField", &TMDBObject::StaticClass());
    return cls;
}

std::string TMViewField::MetaClass::ClassCaption(int kind) const
{
    return kind == 0 || kind == 1 ? "поле данных" : TMDBObject::MetaClass::ClassCaption(kind);
}

TMViewField::TMViewField(TMObject* owner, const TMObjectClass& cls)
    : TMDBObject(owner, cls), FNameFont(std::make_unique<TMFontInfo>(this)), FDataFont(std::make_unique<TMFontInfo>(this))
{
    // An empty name means the view field has no caption of its own, and GetFullName then shows the
    // dataset field's name.
    FName.clear();
}

TMViewField::~TMViewField() = default;

void TMViewField::SetFieldName(const std::string& value)
{
    SetStoredValue(*this, FFieldName, value);
    // Looked up at once, so the cached pointer does not go on pointing at the field of the former
    // name.
    ResolveField();
}

void TMViewField::SetDataX(double value)
{
    SetStoredValue(*this, FDataX, value);
}

void TMViewField::SetDataY(double value)
{
    SetStoredValue(*this, FDataY, value);
}

void TMViewField::SetDataW(double value)
{
    SetStoredValue(*this, FDataW, value);
}

void TMViewField::SetDataH(double value)
{
    SetStoredValue(*this, FDataH, value);
}

void TMViewField::SetNameX(double value)
{
    SetStoredValue(*this, FNameX, value);
}

void TMViewField::SetNameY(double value)
{
    SetStoredValue(*this, FNameY, value);
}

void TMViewField::SetNameW(double value)
{
    SetStoredValue(*this, FNameW, value);
}

void TMViewField::SetNameH(double value)
{
    SetStoredValue(*this, FNameH, value);
}

// Const although it refreshes the cache. Null means no field name, no owning dataset, or no field
// of that name.
TMField* TMViewField::GetField() const
{
    if (FFieldName.empty())
        return nullptr;
    TMDataSet* dataSet = GetOwnerDataSet();
    if (!dataSet)
        return nullptr;
    // The kept field is trusted only while it is still one of the dataset's
    // fields: a field deleted in the explorer must not be read through it.
    if (FField && dataSet->Fields().IndexOf(FField) >= 0 && FField->GetName() == FFieldName)
        return FField;
    // Also reached when the kept field has been renamed: FFieldName still holds the old name, so
    // the search goes by that and may find nothing.
    FField = dataSet->FieldByName(FFieldName);
    return FField;
}

// Fills the cache without checking what it held. A null left here is not final, since GetField
// searches again on its next call.
void TMViewField::ResolveField()
{
    TMDataSet* dataSet = GetOwnerDataSet();
    FField = dataSet && !FFieldName.empty() ? dataSet->FieldByName(FFieldName) : nullptr;
}

// For a lookup field, GetAsString may open the linked dataset and move it to another record, so
// this is more than a plain read.
std::string TMViewField::GetValueText()
{
    TMField* field = GetField();
    return field ? field->GetAsString() : std::string();
}

std::string TMViewField::GetFullName() const
{
    if (!FName.empty())
        return FName;
    TMField* field = GetField();
    return field ? field->GetName() : std::string();
}

// The two fonts carry their own marks, so editing a font alone counts as a change of the view
// field.
bool TMViewField::GetModified() const
{
    return TMDBObject::GetModified() || FNameFont->GetModified() || FDataFont->GetModified();
}

void TMViewField::SetModified(bool value)
{
    TMDBObject::SetModified(value);
    FNameFont->SetModified(value);
    FDataFont->SetModified(value);
}

int32_t TMViewField::GetFieldsSize() const
{
    // The eight doubles take 64 bytes; the rest depends on the length of the field name.
    return TMDBObject::GetFieldsSize() + StringFieldSize(FFieldName) + 8 * 8;
}

bool TMViewField::ReadFields(TMBlockCursor& cursor)
{
    return TMDBObject::ReadFields(cursor) || ReadString(cursor, FFieldName) || ReadValue(cursor, FDataX) ||
           ReadValue(cursor, FDataY) || ReadValue(cursor, FDataW) || ReadValue(cursor, FDataH) ||
           ReadValue(cursor, FNameX) || ReadValue(cursor, FNameY) || ReadValue(cursor, FNameW) ||
           ReadValue(cursor, FNameH);
}

void TMViewField::WriteFields(TMBlockCursor& cursor)
{
    TMDBObject::WriteFields(cursor);
    WriteString(cursor, FFieldName);
    // Value rectangle first, then caption rectangle, each as X, Y, W, H. ReadFields expects
    // exactly this order, and a swap would go unnoticed because all eight have the same size.
    for (double value : {FDataX, FDataY, FDataW, FDataH, FNameX, FNameY, FNameW, FNameH})
        WriteValue(cursor, value);
}

void TMViewField::ReadSubItems(Stream& stream)
{
    TMDBObject::ReadSubItems(stream);
    FNameFont->LoadFromStream(stream, true);
    FDataFont->LoadFromStream(stream, true);
    // Relies on FFieldName having been read already. If the dataset's fields are not there yet the
    // result is null, and GetField finds the field later.
    ResolveField();
}

void TMViewField::WriteSubItems(Stream& stream)
{
    TMDBObject::WriteSubItems(stream);
    FNameFont->SaveToStream(stream);
    FDataFont->SaveToStream(stream);
}

void TMViewField::Assign(TMObject* source)
{
    TMDBObject::Assign(source);
    if (auto* field = dynamic_cast<TMViewField*>(source)) {
        FFieldName = field->FFieldName;
        FDataX = field->FDataX;
        FDataY = field->FDataY;
        FDataW = field->FDataW;
        FDataH = field->FDataH;
        FNameX = field->FNameX;
        FNameY = field->FNameY;
        FNameW = field->FNameW;
        FNameH = field->FNameH;
        FNameFont->Assign(field->FNameFont.get());
        FDataFont->Assign(field->FDataFont.get());
        // The source's pointer is not copied, because the copy may belong to another dataset; the
        // name is looked up in this view field's own one.
        ResolveField();
    }
}
