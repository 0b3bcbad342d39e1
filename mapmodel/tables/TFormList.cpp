/*
 * Keeps a table's input forms as list items, makes new lists and forms for the list base, and
 * passes a field's renaming on to each form.
 */
#include "mapmodel/tables/TFormList.h"

#include "mapmodel/tables/TDBDataForm.h"

std::unique_ptr<TObjList> TFormList::Create() const
{
    return std::make_unique<TFormList>();
}

std::unique_ptr<TObject> TFormList::NewItem()
{
    return std::make_unique<TDBDataForm>();
}

TDBDataForm* TFormList::GetForm(int index) const
{
    // An item of another type gives nullptr, so the loops below test each result before using it.
    return dynamic_cast<TDBDataForm*>(Items(index));
}

TDBDataForm* TFormList::FindByName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBDataForm* form = GetForm(i); form && form->Name == name)
            return form;
    }
    return nullptr;
}

void TFormList::RenameField(const std::string& oldName, const std::string& newName)
{
    for (int i = 0; i < Count(); ++i) {
        if (TDBDataForm* form = GetForm(i))
            form->RenameField(oldName, newName);
    }
}
