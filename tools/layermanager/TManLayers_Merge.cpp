// Commands of the layer manager that move objects between layers or change
// a layer's kind: the two merges, line/contour conversion, notes for the
// objects of a layer and the entry to the sign replacement.

#include "tools/layermanager/TManLayers.h"

#include "tools/layerdialogs/ItemParamDialogs.h"
#include "tools/layerdialogs/TMapItemParam.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layermanager/TfmAddLayers.h"
#include "tools/maintenance/TfmSymChange.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/styleeditor/TStyleSelect.h"

#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TManLayers.h"

#include <QFileDialog>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Groups (a group read from its own file too), rasters, geodetic points and
// map notes hold no objects for the data commands.
bool NoDataItemType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP || itemType == IT_GROUP_FILE || itemType == IT_RASTER ||
           itemType == IT_GEOPOINT || itemType == IT_MEMO;
}

// The file is the layer's own store (appending it would read the records it
// writes).
bool SameStore(const std::string& fileName, const std::string& layerFile)
{
    if (layerFile.empty())
        return false;
    // equivalent compares the files themselves and not the spelling of their paths, so a relative
    // path or a link to the store is recognised. With an error code it returns false for a missing
    // file instead of throwing.
    std::error_code ec;
    if (std::filesystem::equivalent(fileName, layerFile, ec))
        return true;
    // Catches the choice of a companion file with the same base name: roads.q&z and roads.&qz both
    // turn into roads.&qz here. This match needs that file to exist.
    return std::filesystem::equivalent(ChangeExtension(fileName, ".&qz"), ChangeExtension(layerFile, ".&qz"), ec);
}

// The first 12 characters of a 13-byte code field.
std::string CodeText(const FixedTextField& field)
{
    return field.Text().substr(0, 12);
}

} // namespace

// The form from the services comes first. The manager's own is built on first need and kept for
// later calls; as a child of the manager it is deleted with it by Qt.
TfmAddLayers& TManLayers::AddLayersForm()
{
    if (FServices.AddLayers)
        return *FServices.AddLayers;
    if (!FOwnAddLayers)
        FOwnAddLayers = new TfmAddLayers(this);
    return *FOwnAddLayers;
}

// Gives the warning itself, so callers only have to return on null. The map is refused here as
// well as the kinds without objects.
TMapItem* TManLayers::DataCommandTarget()
{
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item || FCurrentElement == FMap || NoDataItemType(item->ItemType())) {
        ShowWarning("Операция не допустима!");
        return nullptr;
    }
    return item;
}

// Common end of both merge commands. It builds the work as a function, since RewriteStore decides
// when to run it and on which layer object. Sign layers first ask how to append, and a cancel in
// either of their dialogs ends the merge before the store is touched.
void TManLayers::MergeStoreFile(TMapItem& target, const std::string& fileName, bool waitCursor)
{
    auto* layer = dynamic_cast<StoreOutlineLayer*>(&target);
    if (!layer)
        return;
    // Refused before anything runs: inside the rewrite the layer works on
    // copies, and its own check would no longer see its file.
    if (SameStore(fileName, target.LocalFileName())) {
        ShowError(MSG_APPEND_ONTO_ITSELF);
        return;
    }
    std::function<void(TMapLayer&)> work = [fileName](TMapLayer& l) { l.AppendFile(fileName); };
    if (target.ItemType() == IT_SIGN) {
        TfmAddLayers& options = AddLayersForm();
        if (ExecModal(options) != QDialog::Accepted)
            return;
        if (options.AddTypeIndex() == TfmAddLayers::ReplaceSign) {
            TStyleSelect picker(this);
            if (TStyleFile* file = target.GetStyleFile())
                picker.Root = &file->Root();
            // Bits 0, 1 and 2, together 7.
            picker.KindSet = (1u << 0) | (1u << 1) | (1u << 2);
            picker.SetStyleCode(target.GetLayerStyleCode());
            if (ExecModal(picker) != QDialog::Accepted)
                return;
            const int32_t sign = picker.GetStyleCode();
            // The sign is captured by value because the picker is gone when the work runs. The
            // cast to a reference throws if the layer is not a TSymLayer, so the IT_SIGN type must
            // stay tied to that class.
            work = [fileName, sign](TMapLayer& l) { dynamic_cast<TSymLayer&>(l).AppendFileWithSign(fileName, sign); };
        }
        // Signs get the wait cursor even from the file command, which passes false.
        waitCursor = true;
    }
    // Created only after the dialogs, so they appear with the normal cursor. The cursor then lasts
    // to the end of the method.
    std::optional<WaitCursor> wait;
    if (waitCursor)
        wait.emplace();
    RewriteStore(*layer, "Объединение данных", work);
    ShowItemProperties();
}

void TManLayers::miAddLayersClick()
{
    if (!FMap || !CheckRight(LayerCommand::EditObjects))
        return;
    TMapItem* target = DataCommandTarget();
    if (!target)
        return;
    TLayerSetup chooser(this);
    chooser.CanFill = false;
    chooser.SetMap(FMap);
    // One bit for each item type: the three group kinds keep the branches of the tree, and the
    // target's own type is added to them. A target of type 5 adds 1 << 5, which is 32; types above
    // 23 add no bit.
    uint32_t filter = (1u << IT_GROUP0) | (1u << IT_GROUP) | (1u << IT_GROUP_FILE);
    if (target->ItemType() <= 23)
        filter |= 1u << target->ItemType();
    chooser.SetTypeFilter(filter);
    chooser.SetMode(1);
    // The chooser's own following of the current item would move the
    // manager's current element.
    chooser.FollowCurrent = false;
    chooser.EditEnabled = false;
    chooser.CanFill = true;
    chooser.FillTree();
    if (ExecModal(chooser) != QDialog::Accepted)
        return;
    TMapLayer* source = chooser.GetSelectedLayer();
    if (!source) {
        ShowWarning("Не выбран слой!");
        return;
    }
    // Still needed after the tree's filter, which lets the group kinds through besides the
    // target's type.
    if (source->ItemType() != target->ItemType()) {
        ShowWarning("Не совместимые типы данных!");
        return;
    }
    const std::string local = source->LocalFileName();
    if (local.empty() || !FileExists(local)) {
        ShowWarning("Файл данных " + source->GetFileName() + " не найден!");
        return;
    }
    // Picking the target itself passes the checks above and is stopped by the SameStore test in
    // MergeStoreFile.
    MergeStoreFile(*target, local, true);
}

void TManLayers::acMergeFileLayersExecute()
{
    if (!FMap || !CheckRight(LayerCommand::EditObjects))
        return;
    TMapItem* target = DataCommandTarget();
    if (!target)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName("odTalvLayer");
    dialog.setWindowTitle(
        QString::fromUtf8("Объединение данных - ").append(QString::fromStdString(target->Name())).left(81));
    dialog.setNameFilter(QString::fromUtf8("Файлы слоев карты (*.q&z);;Все файлы (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const std::string& lastFolder = ManagerSettings().LastLayerFolder;
    if (!lastFolder.empty())
        dialog.setDirectory(QString::fromStdString(lastFolder));
    if (!target->GetFileName().empty())
        dialog.selectFile(QString::fromStdString(FileNamePart(target->GetFileName())));
    if (!ExecFileDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    // Remembered before the merge, so the folder is kept even if the merge is then refused or
    // cancelled.
    ManagerSettings().LastLayerFolder = FolderPart(chosen);
    MergeStoreFile(*target, chosen, false);
}

void TManLayers::miLinesToConturClick()
{
    ConvertLayer(true);
}

void TManLayers::miConturToLinesClick()
{
    ConvertLayer(false);
}

// Makes a layer of the other kind with the old one's properties and file name and puts it in the
// old one's place. No object is converted here: the new layer simply refers to the same file. An
// element of the wrong class or without a parent is passed over silently.
void TManLayers::ConvertLayer(bool toContours)
{
    auto* old = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!FSelectedNode || !old || !FMap)
        return;
    const bool fits = toContours ? dynamic_cast<TCADLineLayer*>(old) != nullptr
                                 : dynamic_cast<TCADPolyLayer*>(old) != nullptr;
    // Taken now because the old layer must not be used once RemoveMapElement has replaced it.
    TMapObj* owner = old->Parent();
    if (!fits || !owner)
        return;
    if (!CheckRight(LayerCommand::Create))
        return;
    std::unique_ptr<TMapItem> made;
    if (toContours)
        made = std::make_unique<TCADPolyLayer>(owner);
    else
        made = std::make_unique<TCADLineLayer>(owner);
    // The reference outlives the move of made below, since moving the pointer leaves the object
    // where it is.
    TMapItem& fresh = *made;
    fresh.SetItemFlags(old->ItemFlags());
    fresh.SpareText().SetText(CodeText(old->SpareText()));
    fresh.SetMaxScale(old->MaxScale());
    fresh.SetMinScale(old->MinScale());
    fresh.SetName(old->Name());
    fresh.Description() = old->Description();
    fresh.CodeField().SetText(CodeText(old->CodeField()));
    fresh.SetAccessLevel(old->AccessLevel());
    fresh.SetElementFlags(old->ElementFlags());
    fresh.SetFileName(old->GetFileName());
    fresh.SetPathFromParent(old->GetPathFromParent());
    // The new layer takes the old one's place; callout notes on the old
    // layer now take their objects from the new one.
    if (!RemoveMapElement(*old, std::move(made)))
        return;
    // Marked so that the save on closing keeps the new kind.
    MarkElementModified(*owner);
    // The order counts: the tree has to be rebuilt before NodeOf can find a node for the new
    // layer, and the style is chosen once that node is selected.
    FMap->SetCurrentItem(&fresh);
    FillTree();
    if (QTreeWidgetItem* node = NodeOf(&fresh))
        ui->tvLayers->setCurrentItem(node);
    ChooseStyle(fresh);
    ShowItemProperties();
}

void TManLayers::miNoteCreateClick()
{
    if (!FMap || !CheckRight(LayerCommand::Create))
        return;
    TMapItem* source = DataCommandTarget();
    if (!source)
        return;
    auto* sourceLayer = dynamic_cast<TMapLayer*>(source);
    if (!sourceLayer) {
        ShowWarning("Операция не допустима!");
        return;
    }
    auto* owner = dynamic_cast<TMapGroup*>(source->Parent());
    if (!owner)
        return;
    // Until owner->Add the layer belongs to this local pointer, so each return before it discards
    // the new layer and leaves the map unchanged.
    auto created = std::make_unique<TNoteLayer>(owner);
    TNoteLayer& notes = *created;
    notes.SourceLayer = sourceLayer;
    // The lead takes 9 of the 60 characters, which leaves 51 for the source's name.
    notes.SetName(QString::fromStdString("Сноски к " + source->Name()).left(60).toStdString());
    std::unique_ptr<TMapItemParam> dialog = MakeItemParamDialog(IT_NOTE, this);
    auto* param = dynamic_cast<TMapNoteParam*>(dialog.get());
    if (!param)
        return;
    param->SetMap(FMap);
    param->SetItem(&notes);
    param->cbReCreate->setEnabled(false);
    if (ExecModal(*param) != QDialog::Accepted)
        return;
    // Both boxes are read before the dialog is destroyed, and the dialog goes before the layer it
    // was given is handed to the group.
    const bool noCard = param->cbNoPasport->isChecked();
    const bool repeated = param->cbSecondNote->isChecked();
    dialog.reset();
    notes.SetItemFlags(3);
    owner->Add(std::move(created));
    MarkElementModified(*owner);
    owner->SetExpanded(true);
    FMap->SetCurrentItem(&notes);
    FillTree();
    if (QTreeWidgetItem* node = NodeOf(&notes))
        ui->tvLayers->setCurrentItem(node);
    // Runs while the new layer's node is selected, and before FillNewNotes, which does nothing as
    // long as the layer has no file name.
    btSetFileLayerClick();
    ChooseStyle(notes);
    FillNewNotes(notes, noCard, repeated);
    if (QTreeWidgetItem* back = NodeOf(owner))
        ui->tvLayers->setCurrentItem(back);
}

// An empty layer is filled without a question. For one that already has objects, a refusal does
// not stop the command: the notes are still created, but with recreate false.
void TManLayers::FillNewNotes(TNoteLayer& notes, bool noCard, bool repeatedCard)
{
    // Without a chosen file there is no store to put notes into.
    if (notes.GetFileName().empty())
        return;
    // The file choice may have picked a store that holds another layer's
    // notes: it is emptied only when the user agrees.
    const bool recreate = notes.GetObjectCount() == 0 ||
                          AskQuestion("Удалить данные из слоя " + notes.Name() + "?", DialogButtons::OkCancel,
                                      MessageKind::Warning) == DialogResult::Ok;
    // Starts after the question, so the user answers it with the normal cursor.
    WaitCursor wait;
    RewriteStore(notes, "Создание сносок", [recreate, noCard, repeatedCard](TMapLayer& layer) {
        dynamic_cast<TNoteLayer&>(layer).CreateNotes(recreate, noCard, repeatedCard);
    });
}

// Does nothing, and says nothing, unless the current element is a sign layer. The layers rewritten
// are noted however the dialog was closed, and the file facts are shown anew only if there was at
// least one.
void TManLayers::acSymChangeExecute()
{
    auto* layer = dynamic_cast<TSymLayer*>(FCurrentElement);
    if (!layer || !CheckRight(LayerCommand::EditObjects))
        return;
    TfmSymChange dialog(this);
    dialog.UserLevel = FServices.UserLevel;
    dialog.ShowDialog = [this](QDialog& picker) { return ExecModal(picker); };
    dialog.SetLayer(layer);
    ExecModal(dialog);
    for (TMapLayer* rewritten : dialog.RewrittenLayers())
        NoteRewritten(*rewritten);
    if (!dialog.RewrittenLayers().empty())
        ShowFileFacts();
}
