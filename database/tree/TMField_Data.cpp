// The field at work: binding to its column, values, lookups into another
// dataset of the database, and link fields.

#include "database/tree/TMField.h"

#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "platform/db/DataSet.h"

namespace {

const char* const kNoLinkedField = "не найдено связанное поле";

// The file-name part of a path (after the last "\" or "/"); Windows paths
// are kept in link values whatever the system the map is opened on.
std::string FileNamePart(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFloatType(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Currency;
}

// Whether the list holds the field (compared as pointers only, so a
// forgotten cache entry is never read).
bool ListHolds(const TMFieldList& fields, const TMField* field)
{
    for (int i = 0; i < fields.GetCount(); ++i)
        if (fields.GetField(i) == field)
            return true;
    return false;
}

} // namespace

// --- binding -----------------------------------------------------------

void TMField::BindField(DataField* field)
{
    FBoundField = field;
    if (!field)
        return;
    if (field->TypeNumber() != FFieldType) {
        FFieldType = static_cast<uint8_t>(field->TypeNumber());
        MarkModified();
    }
    if (IsFloatType(field->DataType()))
        SetPrecision(field->Precision());
    SetSize(field->Size());
}

bool TMField::IsBound() const
{
    if (FBoundField)
        return true;
    TMDataSet* dataSet = GetOwnerDataSet();
    if (!dataSet)
        return false;
    dataSet->BindFields();
    return FBoundField != nullptr;
}

void TMField::SetName(const std::string& value)
{
    TMDBObject::SetName(value);
    if (FBoundField && FBoundField->DisplayLabel() != value)
        FBoundField->SetDisplayLabel(value);
}

void TMField::SetAlignment(uint8_t value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    if (FBoundField && value <= static_cast<uint8_t>(FieldAlignment::Center))
        FBoundField->SetAlignment(static_cast<FieldAlignment>(value));
    MarkModified();
}

// --- values ------------------------------------------------------------

std::string TMField::GetAsString() const
{
    if (IsLookup()) {
        // The display field's own column, never its lookup: two lookups
        // pointing at each other must not call each other for ever.
        TMField* display = GetLinkedField(true);
        if (!display)
            return kNoLinkedField;
        return display->FBoundField ? display->FBoundField->AsText() : std::string();
    }
    return FBoundField ? FBoundField->AsText() : std::string();
}

void TMField::SetAsString(const std::string& text)
{
    if (FBoundField)
        FBoundField->SetAsText(text);
}

bool TMField::GetAsBoolean() const
{
    if (IsLookup()) {
        TMField* display = GetLinkedField(true);
        return display && display->FBoundField && display->FBoundField->AsBoolean();
    }
    return FBoundField && FBoundField->AsBoolean();
}

void TMField::SetAsBoolean(bool value)
{
    if (FBoundField)
        FBoundField->SetAsBoolean(value);
}

// --- lookups -----------------------------------------------------------

bool TMField::CachedLinkUsable(TMDataSet* linked, bool hasValue) const
{
    const TFieldProperty& property = *FProperty;
    if (!FLinkedDisplay || !linked || !ListHolds(linked->Fields(), FLinkedDisplay))
        return false;
    if (FLinkedDisplay->GetName() != property.DisplayField() || linked->GetName() != property.LinkedDataSet())
        return false;
    if (!hasValue)
        return true;
    return FLinkedKey && ListHolds(linked->Fields(), FLinkedKey) && FLinkedKey->GetName() == property.KeyField();
}

bool TMField::LocateLinked(TMDataSet& linked, TMField& key) const
{
    const std::string value = FBoundField->AsText();
    if (key.FBoundField && key.FBoundField->AsText() == value)
        return true;
    const QVariant keyValue(QString::fromStdString(value));
    if (linked.Locate(key.DataName(), keyValue, 0))
        return true;
    // The record may have been added since the linked dataset was read.
    linked.Refresh();
    return linked.Locate(key.DataName(), keyValue, 0);
}

TMField* TMField::GetLinkedField(bool locate) const
{
    TMDatabase* database = GetOwnerDatabase();
    if (!database)
        return nullptr;
    const TFieldProperty& property = *FProperty;
    const bool bound = locate && IsBound();
    // A record without a key refers to nothing. Answering the cached field
    // here would show whatever record the linked dataset was left on.
    if (bound && FBoundField->IsNull())
        return nullptr;
    const bool hasValue = bound;
    TMDataSet* linked = database->FindDataSet(property.LinkedDataSet());

    if (CachedLinkUsable(linked, hasValue)) {
        // Closed meanwhile (in the explorer): opened again, as at the first
        // look-up, rather than showing an unbound, empty value.
        if (hasValue && !linked->GetActive())
            linked->Open();
        if (hasValue && FLinkedKey->IsBound() && !LocateLinked(*linked, *FLinkedKey))
            return nullptr;
        FLinkedDisplay->IsBound();
        return FLinkedDisplay;
    }

    FLinkedDisplay = nullptr;
    FLinkedKey = nullptr;
    if (!linked)
        return nullptr;
    if (locate) {
        if (!bound)
            return nullptr;
        if (!linked->GetActive())
            linked->Open();
        TMField* key = linked->FieldByName(property.KeyField());
        if (!key || !key->IsBound())
            return nullptr;
        FLinkedKey = key;
        if (!LocateLinked(*linked, *key))
            return nullptr;
    }
    TMField* display = linked->FieldByName(property.DisplayField());
    if (!display)
        return nullptr;
    display->IsBound();
    FLinkedDisplay = display;
    return display;
}

// --- links to files ------------------------------------------------------

bool TMField::IsLink() const
{
    if (IsLookup()) {
        // The display field's own mark: lookups pointing at each other
        // must not ask each other for ever.
        const TMField* display = GetLinkedField(false);
        return display && display->FProperty->GetIsLink();
    }
    return FProperty->GetIsLink();
}

std::string TMField::GetLinkAddress() const
{
    if (!IsLink())
        return {};
    const std::string value = GetAsString();
    const auto first = value.find('#');
    if (first == std::string::npos)
        return value;
    const auto second = value.find('#', first + 1);
    return value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string TMField::GetLinkText() const
{
    if (!IsLink())
        return {};
    const std::string value = GetAsString();
    const auto first = value.find('#');
    if (first == std::string::npos)
        return FileNamePart(value);
    if (first == 0)
        return FileNamePart(GetLinkAddress());
    return value.substr(0, first);
}

void TMField::SetLinkFile(const std::string& path)
{
    if (!IsLink())
        return;
    auto* ado = dynamic_cast<TmADOBase*>(GetOwnerDatabase());
    if (ado && ado->IsJetProvider())
        SetAsString(GetLinkText() + "#" + path);
    else
        SetAsString(path);
}

// --- the field list -------------------------------------------------------

TMField* TMFieldList::FindByBoundField(const DataField* field) const
{
    if (!field)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TMField* item = GetField(i); item && item->BoundField() == field)
            return item;
    return nullptr;
}
