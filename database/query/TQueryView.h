#pragma once
// The result window of a query ("Просмотр запроса"): the rows a run selected
// in a grid, their save to a text file, the catalogue print of their objects
// and the search of a row's object on the map. The main window makes it once
// and keeps it: closing only hides it and frees its result list, and so does
// closing the map (CloseResult). The host may be given later (SetHost) and
// may be none: the commands that need the main window then do nothing.

#include "mapmodel/store/EditObjPtr.h"

#include <QDialog>

#include <memory>

class QAbstractTableModel;
class QTableView;
class QLabel;
class TDblPoints;
class TMapObj;
class TQStruct;
class TQVData;
class TQVTableModel;

namespace Ui {
class TQueryView;
}

// What the result window asks of the main window (the database side cannot
// see the program shell). Tests fake it.
class QueryViewHost {
public:
    virtual ~QueryViewHost() = default;
    // The object becomes the object under edit.
    virtual void SetEditObj(TEditObjPtr obj) = 0;
    // Centres the map on the object under edit.
    virtual void ShowEditObj() = 0;
    // Gives the map window the focus.
    virtual void FocusMap() = 0;
    // Shows or hides the editing-operations panel.
    virtual void ShowEditPanel(bool show) = 0;
    // The current map (the catalogue print draws with it); none without.
    virtual TMapObj* CurrentMap() const = 0;
};

class TQueryView : public QDialog {
public:
    explicit TQueryView(QueryViewHost* host = nullptr, QWidget* parent = nullptr);
    ~TQueryView() override;

    void SetHost(QueryViewHost* host) { FHost = host; }

    // The selected contour: the main window fills it with the vertices of
    // the object under edit before each run (empty when there is none).
    TDblPoints& SelContour() { return *FContour; }

    // Frees the previous result, heads the window with the query's name,
    // shows "внутри контура" under the contour option, runs the query and
    // fills the grid. An error of the run passes on to the caller; the grid
    // is then not refilled.
    void RunQuery(TQStruct& query);
    // Shows the current result in the grid.
    void FillGrid();
    // Frees the result list and empties the grid (closing the window or the
    // map).
    void CloseResult();

    // None between CloseResult and the next run.
    TQVData* Data() const { return FData.get(); }
    QTableView* Grid() const;
    QAbstractTableModel* Model() const;
    QLabel* RecCountLabel() const;
    QLabel* InContourLabel() const;

    // The buttons' commands, callable from tests. SaveQuery asks for the
    // file name unless one is given.
    void SaveQuery(const QString& fileName = {});
    void PrintQuery();
    void FindOnMap();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing (the button, the title bar, Esc) frees the result list.
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TQueryView> ui;
    QueryViewHost* FHost;
    std::unique_ptr<TDblPoints> FContour;
    std::unique_ptr<TQVData> FData;
    TQVTableModel* FModel = nullptr;
};
