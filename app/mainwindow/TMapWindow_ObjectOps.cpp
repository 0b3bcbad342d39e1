#include "app/mainwindow/TMapWindow.h"

#include "app/dialogs/TMapMemoEdit.h"
#include "app/dialogs/TMapProperty.h"
#include "app/shell/ProgramGlobals.h"
#include "database/query/TLinkObjInfo.h"
// qview
#include "database/query/TQueryView.h"
// end qview
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/KoordLists.h"
#include "tools/layerdialogs/ItemParamDialogs.h"
#include "tools/objecttools/LineContourGeometry.h"
#include "tools/objecttools/TCntPoly.h"
#include "tools/objecttools/TFormBalance.h"
#include "tools/objecttools/TfmSymKoord.h"
#include "tools/styleeditor/ElementParamDialogs.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/transform/TTransform.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr const char* MSG_NOT_POSSIBLE = "Операция невыполнима!";
constexpr const char* MSG_KIND_MISMATCH = "Не совместимы тип объекта и тип слоя!";
constexpr const char* MSG_CHOOSE_LINE = "Выберите линию или контур\rи повторите операцию";
constexpr const char* MSG_CHOOSE_CONTOUR = "Выберите контур!!!";

// The chooser's filter for a layer of the item type: the layers that take
// the same objects, with the groups they may lie in.
uint32_t FilterForItemType(int itemType)
{
    switch (itemType) {
    case IT_CONTOUR:
        return PolyItemTypes;
    case IT_LINE:
        return LineItemTypes;
    case IT_SIGN:
        return SymItemTypes;
    case IT_TEXT:
    case IT_NOTE:
        return TextItemTypes;
    default:
        return AllItemTypes;
    }
}

// The element and every group above it are open to the current user; the
// map itself has no level of its own for this.
bool OpenToUser(const TMapObj* element)
{
    for (const TMapObj* e = element; e && e != e->GetMap(); e = e->Parent())
        if (!e->AccessOpen())
            return false;
    return element != nullptr;
}

// The element lies in `outer` or is `outer` itself.
bool LiesIn(const TMapObj* element, const TMapObj* outer)
{
    for (const TMapObj* e = element; e; e = e->Parent())
        if (e == outer)
            return true;
    return false;
}

TMapLayer* LocatorLayer(const TEditObj* obj)
{
    return obj && obj->Locator() ? obj->Locator()->Layer : nullptr;
}

// The right button on the layers button opens the tool window; the left
// click stays the button's own.
class LayerButtonFilter : public QObject {
public:
    explicit LayerButtonFilter(TMapWindow& window) : FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                FWindow.btLayerMapMouseDown(mouse->button());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMapWindow& FWindow;
};

} // namespace

void TMapWindow::CreateObjectOpsControls()
{
    InstallLayerToolCalls();
    if (!btLayerMap || FLayerButtonFilter)
        return;
    FLayerButtonFilter = std::make_unique<LayerButtonFilter>(*this);
    btLayerMap->installEventFilter(FLayerButtonFilter.get());
}

void TMapWindow::InstallLayerToolCalls()
{
    // The calls outlive no window: one made after this window is gone does
    // nothing.
    QPointer<TMapWindow> window(this);
    auto call = [window](void (TMapWindow::*f)()) {
        return [window, f] {
            if (window)
                (window.data()->*f)();
        };
    };
    MapWindowCalls() = {call(&TMapWindow::CurrentLayerChanged), call(&TMapWindow::RefreshMap),
                        call(&TMapWindow::UpdateCaption)};
    SetElementCleanupHook([window](TMapItem& element) {
        // The transformation job outlives the window and the map.
        TransformJob().ForgetSource(element);
        if (window)
            window->ForgetLayer(&element);
    });
    RegisterParamDialog(MAP_PARAM_KIND, [](QWidget* owner, TMapObj& element) {
        auto* map = dynamic_cast<TMap*>(&element);
        if (!map)
            return false;
        TMapProperty dialog(owner);
        dialog.SetMap(map);
        return dialog.exec() == QDialog::Accepted;
    });
    RegisterItemParamDialogs();
}

void TMapWindow::DeleteSelected()
{
    if (!FMap || EditingRefused())
        return;
    if (FSelectMode == smObject) {
        if (FEditObj) {
            TMapLayer* layer = LocatorLayer(FEditObj.get());
            // An object of a layer the user may not see is never deleted,
            // however it came under edit.
            if (layer && !OpenToUser(layer))
                return;
            const std::string layerLabel = lbCurLayer ? lbCurLayer->text().toStdString() : std::string();
            if (!ConfirmOkCancel("Удалить объект из слоя\r" + layerLabel + "?"))
                return;
            if (layer) {
                try {
                    layer->DeleteObject(*FEditObj);
                } catch (const Exception& e) {
                    // The object stays under edit: it may still be stored.
                    ShowError(e.what());
                    return;
                }
                SetEditObj(nullptr);
                RefreshMap();
            } else {
                SetEditObj(nullptr);
            }
            return;
        }
        const int32_t count = FMap->SelectedCount();
        if (count <= 0 || !ConfirmOkCancel("Удалить " + std::to_string(count) + " выделенных объектов?"))
            return;
        try {
            FMap->DeleteSelected();
        } catch (const Exception& e) {
            ShowError(e.what());
        }
        RefreshMap();
        return;
    }
    if (FSelectMode == smEdit && FEditObj) {
        HideRubberLines();
        EraseEditMarks();
        FEditObj->DeleteCurrentPoint();
        ShowEditMarks();
        UpdateKoordTable();
        SetRubberAnchors(false);
        if (FEditObj->Count() == 0)
            FRubberState = 0;
        ShowRubberLines();
    }
}

void TMapWindow::CopyObjectToLayer(bool again)
{
    if (!FMap || EditingRefused() || !FEditObj)
        return;
    TransferObjectToLayer(false, again);
}

void TMapWindow::MoveObjectToLayer(bool again)
{
    if (!FMap || EditingRefused())
        return;
    TMapLayer* source = LocatorLayer(FEditObj.get());
    if (!source || !OpenToUser(source)) {
        ShowWarning(MSG_NOT_POSSIBLE);
        return;
    }
    TransferObjectToLayer(true, again);
}

void TMapWindow::TransferObjectToLayer(bool move, bool again)
{
    FreeLayerTool();
    if (FLastTransferLayer) {
        TMapLayer* current = FMap->CurrentLayer();
        if (current && current->ItemType() == FLastTransferLayer->ItemType()) {
            FMap->SetCurrentLayer(FLastTransferLayer);
            CurrentLayerChanged();
        } else {
            FLastTransferLayer = nullptr;
        }
    }
    if (!FLastTransferLayer || !again) {
        TMapLayer* current = FMap->CurrentLayer();
        if (!PickLayer(FilterForItemType(current ? current->ItemType() : -1)))
            return;
    }
    TMapLayer* target = FMap->CurrentLayer();
    if (!target || !FEditObj || !LayerAcceptsObject(*target, *FEditObj)) {
        ShowWarning(MSG_KIND_MISMATCH);
        return;
    }
    TEditObj& obj = *FEditObj;
    TMapLayer* source = LocatorLayer(&obj);
    // Into the layer it came from a move would at best reorder the store;
    // the add may also move the original away from its locator, and the
    // object would then stay twice.
    if (move && (!source || target == source)) {
        ShowWarning(MSG_NOT_POSSIBLE);
        return;
    }
    // The add points the locator at the new record, so the source record
    // is found through a copy taken before; a refused add gets it back, and
    // the object stays under edit as it was.
    std::unique_ptr<TFindPolyData> original = obj.Locator() ? std::make_unique<TFindPolyData>(*obj.Locator()) : nullptr;
    if (move)
        HideRubberLines();
    EraseEditMarks();
    FLastTransferLayer = target;
    if (!AddToLayer(*target, obj)) {
        obj.SetLocator(original ? std::make_unique<TFindPolyData>(*original) : nullptr);
        ShowEditMarks();
        return;
    }
    if (move) {
        TEditObj stored;
        stored.SetLocator(std::move(original));
        try {
            source->DeleteObject(stored);
        } catch (const Exception& e) {
            // The object is in both layers now: nothing is lost, and the
            // user is told that the old one stayed.
            ShowError(e.what());
        }
    }
    obj.ResetForKind(obj.Kind());
    SetInsertMode(EDIT_INSERT);
    obj.SetCardKept(target->HasViewForms());
    RefreshMap();
    UpdateKoordTable();
}

bool TMapWindow::AddToLayer(TMapObj& layer, TEditObj& obj)
{
    try {
        if (layer.AddObject(obj))
            return true;
        ShowError(MSG_OBJECT_NOT_STORED);
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    return false;
}

void TMapWindow::BuildLineContour(bool automatic)
{
    if (!FEditorOn || !FMap)
        return;
    if (!FEditObj || (FEditObj->Kind() != EDIT_CONTOUR && FEditObj->Kind() != EDIT_LINE)) {
        ShowWarning(MSG_CHOOSE_LINE);
        return;
    }
    HideRubberLines();
    EraseEditMarks();
    SetNextEditObj(nullptr);
    auto result = std::make_unique<TEditObj>(DMMapView);
    result->ResetForKind(EDIT_CONTOUR);
    SetNextEditObj(SetEditObj(std::move(result)));
    FLineContourParams.SourceClosed = FNextEditObj->Kind() == EDIT_CONTOUR;
    SetInsertMode(EDIT_INSERT);

    TCntPoly dialog(this);
    dialog.SetParams(&FLineContourParams);
    dialog.OnRebuild = [this] { RebuildLineContour(); };

    // The built contour is stored and the editor left empty in every path,
    // so that finishing cannot store it a second time.
    auto storeInto = [this](TMapLayer* layer) {
        if (AddToLayer(*layer, *FEditObj)) {
            SetEditObj(nullptr);
            RefreshMap();
        }
    };
    bool pick = true;
    if (automatic) {
        if (FLastContourLayer && FLastContourLayer->ItemType() == IT_CONTOUR) {
            RebuildLineContour();
            storeInto(FLastContourLayer);
            pick = false;
        } else {
            FreeLayerTool();
        }
    } else if (dialog.exec() == QDialog::Accepted) {
        FreeLayerTool();
        if (FLastContourLayer && FLastContourLayer->ItemType() == IT_CONTOUR) {
            FMap->SetCurrentLayer(FLastContourLayer);
            CurrentLayerChanged();
        }
    } else {
        SetEditObj(nullptr);
        pick = false;
    }
    if (pick) {
        if (PickLayer(PolyItemTypes)) {
            RebuildLineContour();
            FLastContourLayer = FMap->CurrentLayer();
            if (FLastContourLayer && FLastContourLayer->ItemType() == IT_CONTOUR)
                storeInto(FLastContourLayer);
            else
                SetEditObj(nullptr);
        } else {
            SetEditObj(nullptr);
        }
    }
    SetNextEditObj(nullptr);
}

void TMapWindow::RebuildLineContour()
{
    TEditObj* result = FEditObj.get();
    const TEditObj* source = FNextEditObj.get();
    if (!result || !source || source->Count() < 2)
        return;
    if (FLineContourParams.Preview)
        EraseEditMarks();
    result->ResetForKind(result->Kind());
    SetInsertMode(EDIT_INSERT);
    BuildContourAlongLine(FLineContourParams, *source, *result);
    result->UpdateScreenPoints();
    if (FLineContourParams.Preview)
        ShowEditMarks();
}

void TMapWindow::ShowAreaBalance()
{
    if (!FMap)
        return;
    if (!FEditObj || FEditObj->Kind() != EDIT_CONTOUR) {
        ShowWarning(MSG_CHOOSE_CONTOUR);
        return;
    }
    FFormBalance.reset();
    FFormBalance = std::make_unique<TFormBalance>(this);
    FFormBalance->SetMap(FMap.get());
    FFormBalance->SetContour(FEditObj.get());
    FFormBalance->show();
    FFormBalance->Calculate();
}

void TMapWindow::btLayerMapMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        ShowLayerTool();
}

void TMapWindow::ShowLayerTool()
{
    if (!FMap)
        return;
    if (!FLayerSetup) {
        FLayerSetup = std::make_unique<TLayerSetup>(this);
        FLayerSetup->CanFill = false;
        FLayerSetup->SetMap(FMap.get());
        FLayerSetup->SetTypeFilter(AllItemTypes);
        FLayerSetup->SetMode(0);
        FLayerSetup->CanFill = true;
    }
    FLayerSetup->show();
}

void TMapWindow::FreeLayerTool()
{
    if (!FLayerSetup)
        return;
    FLayerSetup->hide();
    FLayerSetup.reset();
}

TMapLayer* TMapWindow::PickLayer(uint32_t typeFilter, const std::string& caption)
{
    if (!FMap)
        return nullptr;
    TLayerSetup chooser(this);
    chooser.CanFill = false;
    chooser.SetMap(FMap.get());
    chooser.SetTypeFilter(typeFilter);
    chooser.SetMode(1);
    if (!caption.empty())
        chooser.setWindowTitle(QString::fromStdString(caption));
    chooser.CanFill = true;
    if (!chooser.ShowDialog())
        return nullptr;
    return FMap ? FMap->CurrentLayer() : nullptr;
}

TMapObj* TMapWindow::PickLayerForItemType(uint8_t itemType)
{
    FreeLayerTool();
    return PickLayer(FilterForItemType(itemType));
}

TMapLayer* TMapWindow::PickNewObjectLayer(const std::string& caption)
{
    FreeLayerTool();
    return PickLayer(AllItemTypes, caption);
}

void TMapWindow::ForgetMapObjects()
{
    FLastTransferLayer = nullptr;
    FLastContourLayer = nullptr;
    FreeLayerTool();
    FFormBalance.reset();
    // The print's record reference points into the map's linked tables.
    KrdPrintDataSet = nullptr;
    // linkobj
    // The object links' kept layers and pairs belong to the map that goes.
    ForgetLinkObjMap();
    // end linkobj
    // qview
    // The result window outlives the map; its list belongs to the map's
    // query and table.
    if (FQueryView)
        FQueryView->close();
    // end qview
    // The sign picker lists the signs of the map's style library.
    FreeSignPicker();
    SetEditObj(nullptr);
    SetNextEditObj(nullptr);
    SetSnapEditObj(nullptr);
    if (FSpareEditObj)
        FSpareEditObj->SetLocator(nullptr);
    // The record view outlives the map; the map's sets and links do not.
    if (FDBViewForm)
        FDBViewForm->ReleaseMapData();
    // The notes window outlives the map; its typed text is posted first.
    if (auto* notes = dynamic_cast<TMapMemoEdit*>(FMapMemoEdit.get()))
        notes->SetLayer(nullptr);
    // The resident object catalogue outlives the map: it must not read a
    // sign layer that went with it at its next activation.
    if (TfmSymKoord* catalogue = Globals().fmSymKoord.get())
        catalogue->SetSymLayer(nullptr);
}

void TMapWindow::ForgetLayer(TMapItem* element)
{
    if (!element)
        return;
    if (LiesIn(FLastTransferLayer, element))
        FLastTransferLayer = nullptr;
    if (LiesIn(FLastContourLayer, element))
        FLastContourLayer = nullptr;
    // linkobj
    ForgetLinkObjLayer(element);
    // end linkobj
    // The tool window lists the element: it is rebuilt, not freed, since a
    // delete started there runs inside it. The balance may read the store.
    if (FLayerSetup)
        FLayerSetup->FillTree();
    FFormBalance.reset();
    if (LiesIn(LocatorLayer(FEditObj.get()), element))
        SetEditObj(nullptr);
    if (LiesIn(LocatorLayer(FNextEditObj.get()), element))
        SetNextEditObj(nullptr);
    if (LiesIn(LocatorLayer(FSnapEditObj.get()), element))
        SetSnapEditObj(nullptr);
    if (FSpareEditObj && LiesIn(LocatorLayer(FSpareEditObj.get()), element))
        FSpareEditObj->SetLocator(nullptr);
    if (auto* notes = dynamic_cast<TMapMemoEdit*>(FMapMemoEdit.get()); notes && LiesIn(notes->Layer(), element))
        notes->SetLayer(nullptr);
    // The record view follows the links of a layer that is going.
    if (FDBViewForm && FDBViewForm->LinkList() && LiesIn(FDBViewForm->LinkList()->Layer(), element))
        FDBViewForm->ReleaseMapData();
    if (TfmSymKoord* catalogue = Globals().fmSymKoord.get();
        catalogue && LiesIn(static_cast<const TMapObj*>(catalogue->SymLayer()), element))
        catalogue->SetSymLayer(nullptr);
}
