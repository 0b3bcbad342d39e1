/*
 * Keeps a table from element kind to dialog function and opens the dialog that fits an element.
 * Registration, the test and the opening all work on the same table, with ParamDialogKind
 * supplying the key for the last two.
 */
#include "tools/styleeditor/ElementParamDialogs.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"

#include <map>
#include <utility>

namespace {

constexpr int NO_KIND = -2;

std::map<int, ElementParamDialog>& Dialogs()
{
    // Built on first use, so a registration made during static initialisation already finds a
    // working table.
    static std::map<int, ElementParamDialog> dialogs;
    return dialogs;
}

} // namespace

void RegisterParamDialog(int kind, ElementParamDialog dialog)
{
    if (dialog)
        Dialogs()[kind] = std::move(dialog);
    else
        Dialogs().erase(kind);
}

int ParamDialogKind(TMapObj& element)
{
    if (dynamic_cast<TMap*>(&element))
        return MAP_PARAM_KIND;
    if (auto* item = dynamic_cast<TMapItem*>(&element))
        return item->ItemType();
    return NO_KIND;
}

bool HasParamDialog(TMapObj& element)
{
    return Dialogs().count(ParamDialogKind(element)) != 0;
}

bool OpenParamDialog(QWidget* owner, TMapObj& element)
{
    auto found = Dialogs().find(ParamDialogKind(element));
    if (found == Dialogs().end())
        return false;
    // A copy: the dialog may register or remove dialogs while it runs.
    ElementParamDialog dialog = found->second;
    return dialog(owner, element);
}
