#pragma once
// The input forms of a linked table (list of TDBDataForm, list code 0, no
// header fields).

#include "foundation/persistence/TObjList.h"

#include <string>

class TDBDataForm;

class TFormList : public TObjList {
public:
    std::unique_ptr<TObjList> Create() const override;
    std::unique_ptr<TObject> NewItem() override;

    TDBDataForm* GetForm(int index) const;
    // First exact match; none when there is none.
    TDBDataForm* FindByName(const std::string& name) const;
    void RenameField(const std::string& oldName, const std::string& newName);
};
