// The main window's command line, single-instance hand-over and data-view
// requests.

#include "app/mainwindow/TMapWindow.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"

#include <QCoreApplication>
#include <QStringList>
#include <QToolButton>

void TMapWindow::ParseCommandLine()
{
    std::vector<std::string> arguments;
    QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    ::ParseCommandLine(arguments, Requests());
}

bool TMapWindow::WriteHandOverFile()
{
    // Where the program folder cannot be written the file is simply not
    // there: the running instance takes the requests from the message.
    return ::WriteHandOverFile(HandOverFileName(), Requests());
}

bool TMapWindow::ReadHandOverFile()
{
    return ::ReadHandOverFile(HandOverFileName(), Requests());
}

void TMapWindow::WMHandOver(const StartupRequests& received)
{
    // The editor keeps the map: a map or record from outside would pull it
    // away under the user's hands.
    if (EditorOn())
        return;
    Requests() = received;
    const StartupRequests& requests = Requests();
    if (requests.MapRequest && FileExists(requests.MapFileName)) {
        // False here: the current map could not be closed (or the new one
        // read), so the rest of the requests would act on the wrong map.
        if (!OpenMapFile(requests.MapFileName))
            return;
    }
    RunDataViewRequest();
}

void TMapWindow::RunDataViewRequest()
{
    const StartupRequests& requests = Requests();
    if (!requests.DataViewRequest)
        return;
    OpenDataViewByName(requests.DataViewName);
    if (!requests.RecordRequest || !FDBViewForm)
        return;
    FDBViewForm->LocateRecord(requests.FieldName, requests.FieldValue);
    if (requests.ShowObjectRequest)
        FDBViewForm->sbFindPlan()->click();
}

void TMapWindow::OpenDataViewByName(const std::string& name)
{
    if (!FDBViewForm || !FDBViewForm->isVisible()) {
        CloseCatalogueAndNotes();
        OpenDataViewOnCurrentLayer();
    } else if (FDBViewForm->GetEditMode()) {
        ShowWarning("Редактирование базы данных не закончено!");
        return;
    }
    FDBViewForm->SelectDataBase(name);
}

bool TMapWindow::StartHandOverListener(const std::string& serverName)
{
    FHandOverChannel = std::make_unique<HandOverChannel>(serverName);
    bool listening = FHandOverChannel->Listen([this](const StartupRequests& received) {
        // In place of the second start bringing this window to the front.
        if (isVisible()) {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
        }
        WMHandOver(received);
    });
    if (!listening)
        FHandOverChannel.reset();
    return listening;
}

void TMapWindow::CloseCatalogueAndNotes()
{
    // At most one of the catalogue, the data view and the notes window is
    // open at a time, also when a hand-over opens the data view.
    CloseKoordTable();
    CloseMemoView();
}
