// The search window's link to the main window: the view that centres on a
// found house and marks it, the object under edit that a found record's
// object becomes, and the program's search settings with their dialog.
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "database/search/TDBFindList.h"
#include "database/search/TFindAdress.h"
#include "database/search/TfmSetFind.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"

class TMapWindow::SearchLink : public SearchHost {
public:
    explicit SearchLink(TMapWindow& window) : FWindow(window) {}

    void CenterMap(double x, double y) override
    {
        if (FWindow.DMMapView)
            FWindow.CenterMap(x, y);
    }
    void DrawFoundMarker(int kind, double x, double y) override { FWindow.DrawFoundMarker(kind, x, y); }
    void SetEditObj(TEditObjPtr obj) override { FWindow.SetEditObj(std::move(obj)); }
    void ShowEditObj() override
    {
        if (FWindow.DMMapView)
            FWindow.ShowEditObj();
    }

    TDBFindList* FindList() override { return Globals().DBFindList.get(); }
    bool EditFindSettings() override
    {
        TfmSetFind* dialog = Globals().fmSetFind.get();
        if (!dialog)
            return false;
        if (!dialog->FindList())
            dialog->SetFindList(Globals().DBFindList.get());
        return dialog->exec() == QDialog::Accepted;
    }

private:
    TMapWindow& FWindow;
};

SearchHost* TMapWindow::SearchHostOf()
{
    if (!FSearchHost)
        FSearchHost = std::make_unique<SearchLink>(*this);
    return FSearchHost.get();
}

void TMapWindow::ReleaseSearchWindow()
{
    TFindAdress* search = Globals().FindAdress.get();
    if (!search)
        return;
    search->SetAdressData(nullptr);
    if (search->Host() == FSearchHost.get())
        search->SetHost(nullptr);
}

void TMapWindow::sbAdressClick()
{
    TFindAdress* search = Globals().FindAdress.get();
    if (!Map() || !search)
        return;
    search->SetHost(SearchHostOf());
    search->SetAdressData(&Map()->AddressData());
    if (search->isVisible()) {
        // Already shown: no show event, so the new data are taken up here.
        search->FormActivate();
        search->raise();
    } else {
        search->show();
    }
    search->activateWindow();
}
