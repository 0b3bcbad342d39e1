/*
 * Keeps one input form as two collections: the placed fields are the list's own items, while the
 * map labels sit in a separate TMapViewSet that travels inside the header. The finders return null
 * when no name matches, and renaming goes through both of them so that a field and its label stay
 * in step.
 */
#include "mapmodel/tables/TDBDataForm.h"

#include "mapmodel/tables/FormValueControl.h"
#include "mapmodel/tables/SetFileText.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "platform/files/Stream.h"

std::unique_ptr<TObjList> TDBDataForm::Create() const
{
    return std::make_unique<TDBDataForm>();
}

void TDBDataForm::SaveHeader(Stream& stream)
{
    WriteKeptText(stream, Name, FORM_NAME_CAPACITY, FNameRaw);
    for (int32_t value : DesignValues)
        stream.WriteI32(value);
    stream.WriteU8(PageMode);
    stream.WriteI32(DesignValue4);
    FMapView->SaveToStream(stream);
}

// Values carry no tags in the stream, so this order must mirror SaveHeader exactly; one value more
// or less shifts everything after it, the labels included.
void TDBDataForm::LoadHeader(Stream& stream)
{
    Name = ReadKeptText(stream, FORM_NAME_CAPACITY, FNameRaw);
    for (int32_t& value : DesignValues)
        value = stream.ReadI32();
    PageMode = stream.ReadU8();
    DesignValue4 = stream.ReadI32();
    FMapView->LoadFromStream(stream, true);
}

std::unique_ptr<TObject> TDBDataForm::NewItem()
{
    return std::make_unique<TDBPoleForm>();
}

TDBPoleForm* TDBDataForm::GetPoleForm(int index) const
{
    return dynamic_cast<TDBPoleForm*>(Items(index));
}

TDBPoleMap* TDBDataForm::GetPoleMap(int index) const
{
    return FMapView->GetPoleMap(index);
}

int TDBDataForm::GetPoleMapCount() const
{
    return FMapView->Count();
}

TDBPoleForm* TDBDataForm::FindPoleForm(const std::string& fieldName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBPoleForm* item = GetPoleForm(i); item && item->FieldName == fieldName)
            return item;
    }
    return nullptr;
}

TDBPoleMap* TDBDataForm::FindPoleMap(const std::string& fieldName) const
{
    for (int i = 0; i < FMapView->Count(); ++i) {
        if (TDBPoleMap* item = GetPoleMap(i); item && item->FieldName == fieldName)
            return item;
    }
    return nullptr;
}

void TDBDataForm::RenameField(const std::string& oldName, const std::string& newName)
{
    // Cut once for both items, so the field and its label end up with the same name. The finders
    // compare exactly, so a later lookup must use the cut name.
    std::string name = CutKeptText(newName, FORM_FIELD_NAME_CAPACITY);
    if (TDBPoleForm* item = FindPoleForm(oldName)) {
        item->FieldName = name;
        item->SetModified(true);
    }
    if (TDBPoleMap* item = FindPoleMap(oldName)) {
        item->FieldName = name;
        item->SetModified(true);
    }
}

void TDBDataForm::FillControls()
{
    if (FLocked)
        return;
    for (int i = 0; i < Count(); ++i) {
        TDBPoleForm* item = GetPoleForm(i);
        // A field without a value control is skipped and its kept text stays untouched.
        if (item && item->ValueControl())
            item->ValueControl()->SetText(item->KeptText);
    }
}

std::unique_ptr<TMapViewSet> TDBDataForm::TakeMapView()
{
    std::unique_ptr<TMapViewSet> taken = std::move(FMapView);
    // An empty set takes the old one's place because the label methods dereference FMapView
    // without a null check.
    FMapView = std::make_unique<TMapViewSet>();
    return taken;
}
