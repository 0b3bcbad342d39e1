/*
 * Maps item type numbers to dialog classes in one table. MakeItemParamDialog searches it for a
 * direct caller, while RegisterItemParamDialogs walks it and registers one callback per row. Each
 * callback runs EditItem, which makes the dialog through the same lookup, gives it the element and
 * runs it modally. A new dialog needs only a row here, unless it wants extra set-up before it is
 * shown, as the notes dialog does.
 */
#include "tools/layerdialogs/ItemParamDialogs.h"

#include "mapmodel/map/TMapItem.h"
#include "tools/layerdialogs/TGeoPointParam.h"
#include "tools/layerdialogs/TMapGridParam.h"
#include "tools/layerdialogs/TMapGroupParam.h"
#include "tools/layerdialogs/TMapLineParam.h"
#include "tools/layerdialogs/TMapMemoParam.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TMapPlgParam.h"
#include "tools/layerdialogs/TMapRastrParam.h"
#include "tools/layerdialogs/TMapSymParam.h"
#include "tools/layerdialogs/TMapTextParam.h"
#include "tools/layerdialogs/TfmDBOformProp.h"
#include "tools/layerdialogs/TfmMapImageParam.h"
#include "tools/styleeditor/ElementParamDialogs.h"

#include <QCheckBox>

namespace {

using DialogMaker = std::unique_ptr<TMapItemParam> (*)(QWidget* owner);

// Wraps each dialog's constructor, whose address cannot be taken, in a function of one common
// signature that fits the table.
template <class Dialog>
std::unique_ptr<TMapItemParam> Make(QWidget* owner)
{
    return std::make_unique<Dialog>(owner);
}

struct ItemDialog {
    uint8_t ItemType;
    DialogMaker MakeDialog;
};

// A group from a file (15) and the types not listed open no dialog.
constexpr ItemDialog ITEM_DIALOGS[] = {
    {IT_GROUP0, Make<TMapGroupParam>},
    {IT_GROUP, Make<TMapGroupParam>},
    {IT_RASTER, Make<TMapRastrParam>},
    {IT_CONTOUR, Make<TMapPlgParam>},
    {IT_LINE, Make<TMapLineParam>},
    {IT_SIGN, Make<TMapSymParam>},
    {IT_TEXT, Make<TMapTextParam>},
    {IT_GEOPOINT, Make<TGeoPointParam>},
    {IT_MEMO, Make<TMapMemoParam>},
    {IT_GRID, Make<TMapGridParam>},
    {IT_NOTE, Make<TMapNoteParam>},
    {IT_DBOFORM, Make<TfmDBOformProp>},
    {IT_IMAGE, Make<TfmMapImageParam>},
};

// True only after OK; an element that is no TMapItem, a type without a row and a cancelled dialog
// all give false.
bool EditItem(uint8_t itemType, QWidget* owner, TMapObj& element)
{
    auto* item = dynamic_cast<TMapItem*>(&element);
    std::unique_ptr<TMapItemParam> dialog = item ? MakeItemParamDialog(itemType, owner) : nullptr;
    if (!dialog)
        return false;
    dialog->SetItem(item);
    if (auto* notes = dynamic_cast<TMapNoteParam*>(dialog.get())) {
        notes->SetMap(element.GetMap());
        // An existing layer: its notes may be rebuilt on OK.
        notes->cbReCreate->setEnabled(true);
    }
    return dialog->exec() == QDialog::Accepted;
}

} // namespace

std::unique_ptr<TMapItemParam> MakeItemParamDialog(uint8_t itemType, QWidget* owner)
{
    for (const ItemDialog& known : ITEM_DIALOGS)
        if (known.ItemType == itemType)
            return known.MakeDialog(owner);
    return nullptr;
}

void RegisterItemParamDialogs()
{
    for (const ItemDialog& known : ITEM_DIALOGS) {
        // Captured by value, so the callback stays valid after the loop has ended.
        const uint8_t itemType = known.ItemType;
        RegisterParamDialog(itemType, [itemType](QWidget* owner, TMapObj& element) {
            return EditItem(itemType, owner, element);
        });
    }
}
