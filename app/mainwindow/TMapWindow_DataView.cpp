// The record view's link to the main window: the object under edit, the map
// view, the user's rights and the record view's settings; and the record
// view following the current layer.
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "database/recordview/RecordCardLayout.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"

// Linking or unlinking writes into the stored object: its layer must take
// writes from this user.
inline constexpr const char* MSG_OBJECT_LAYER_CLOSED = "Слой выбранного объекта закрыт для изменения!";

class TMapWindow::DataViewLink : public DataViewHost {
public:
    explicit DataViewLink(TMapWindow& window) : FWindow(window) {}

    TEditObj* EditObj() const override { return FWindow.EditObj(); }
    void SetEditObj(TEditObjPtr obj) override { FWindow.SetEditObj(std::move(obj)); }
    void ShowEditObj() override { FWindow.ShowEditObj(); }
    void StartObjectEdit() override { FWindow.StartObjectEdit(); }

    void RedrawMap() override
    {
        if (TDMMapView* view = FWindow.DMMapView) {
            const bool autoRedraw = view->AutoRedraw();
            view->SetAutoRedraw(true);
            view->InvalidateMap();
            view->SetAutoRedraw(autoRedraw);
        }
    }
    double GetViewScale() const override { return FWindow.DMMapView ? FWindow.DMMapView->GetScale() : 0; }
    void SetViewScale(double scale) override
    {
        if (FWindow.DMMapView)
            FWindow.DMMapView->SetScale(scale);
    }
    bool GetAutoRedraw() const override { return FWindow.DMMapView && FWindow.DMMapView->AutoRedraw(); }
    void SetAutoRedraw(bool on) override
    {
        if (FWindow.DMMapView)
            FWindow.DMMapView->SetAutoRedraw(on);
    }

    int UserLevel() const override
    {
        const MUser* user = Globals().CurrentUser.get();
        return user ? user->Level() : 0;
    }
    bool UserMayEdit() const override { return FWindow.UserMayEdit(); }
    bool MayWriteObject(TEditObj& obj, bool tell) override
    {
        TMapLayer* layer = obj.Locator() ? obj.Locator()->Layer : nullptr;
        bool open = UserMayEdit() && layer && !layer->IsReadOnly();
        // The layer and every group above it must be open to the user.
        for (const TMapObj* e = layer; open && e && e != e->GetMap(); e = e->Parent())
            open = e->AccessOpen();
        if (!open && tell)
            ShowWarning(MSG_OBJECT_LAYER_CLOSED);
        return open;
    }

    DataViewPlacement GetDataViewPlacement() const override
    {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        if (!cfg)
            return {};
        return {cfg->DataViewX, cfg->DataViewY, cfg->DataViewW, cfg->DataViewH};
    }
    void SetDataViewPlacement(const DataViewPlacement& placement) override
    {
        if (TVorlanCfg* cfg = Globals().Cfg.get()) {
            cfg->DataViewX = placement.X;
            cfg->DataViewY = placement.Y;
            cfg->DataViewW = placement.W;
            cfg->DataViewH = placement.H;
        }
    }
    bool AfterLinkOnEdit() const override
    {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return cfg && cfg->fAfterLinkOnEdit;
    }

    // card
    DBPrintSettings GetDBPrintSettings() const override
    {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return cfg ? cfg->DBPrint : DBPrintSettings();
    }
    double GetScaleDenominator() const override { return FWindow.GetScaleDenominator(); }
    std::string MapFileName() const override { return FWindow.Map() ? FWindow.Map()->GetFileName() : std::string(); }
    TAdressData* AddressData() const override { return FWindow.Map() ? &FWindow.Map()->AddressData() : nullptr; }
    std::string ProgramFolder() const override { return Globals().ProgramFolder; }
    // end card

private:
    TMapWindow& FWindow;
};

DataViewHost* TMapWindow::DataViewHostOf()
{
    if (!FDataViewHost)
        FDataViewHost = std::make_unique<DataViewLink>(*this);
    // card: the record card becomes a document and is printed with the map
    // documents; until then printing a card does nothing.
    if (!RecordCardPrinter())
        RecordCardPrinter() = [](const RecordCardLayout&, const DBPrintSettings&) {};
    // end card
    return FDataViewHost.get();
}

void TMapWindow::BindDataViewToCurrentLayer()
{
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    if (FDBViewForm && FDBViewForm->isVisible() && layer)
        FDBViewForm->SetLinkList(&layer->Links());
}

void TMapWindow::ReleaseDataViewForLayerManager()
{
    // The layer manager may drop the layer and its links: the record view
    // lets them go first.
    if (!FDBViewForm)
        return;
    FDBViewForm->SetEditMode(false);
    FDBViewForm->SetLinkList(nullptr);
}
