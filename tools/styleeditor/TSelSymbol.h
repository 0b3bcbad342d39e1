#pragma once
// The sign picker "Список знаков": the point styles of a style library, each
// drawn at a chosen map scale beside its name, and the code of the chosen
// one. The main window keeps one as a modeless tool window while signs are
// entered; the layer manager asks one modally. Layout: forms/TSelSymbol.ui.
//
// Users: create, SetPalette, FillFromGroup with the style library's top
// group, SetPreviewScale, optionally SetSymbolCode, show; then
// GetSymbolCode (or Choice, which tells "none" apart from a sign of code 0).
//
// The list is a model over Symbols() with a delegate that draws only the
// entries on screen: libraries hold thousands of signs.
//
// Shown modally, the search button (the default button, so also Enter)
// closes the picker with OK once it has found a sign; a search that finds
// none leaves it open without a sign, and OK stays unavailable while there
// is no sign, so a caller never receives a sign it was not given. In the
// tool window the search only selects, and OK, Cancel and Esc do nothing.

#include "tools/styleeditor/TSymGroupList.h"

#include "platform/canvas/ColorPalette.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TSelSymbol;
}
class QAbstractListModel;
class QLineEdit;
class QListView;
class QPainter;
class QPushButton;
class QRect;
class TFSGroup;
class TFSPoint;

class TSelSymbol : public QDialog {
public:
    // Where the picker's place on the screen is kept between uses (the
    // settings SymListX and SymListY): Read gives left and top, -1 for the
    // designed place; Write is told the place whenever the shown picker
    // moves and when it goes. Either may be empty.
    struct PlaceStore {
        std::function<void(int32_t& left, int32_t& top)> Read;
        std::function<void(int32_t left, int32_t top)> Write;
    };

    explicit TSelSymbol(QWidget* parent = nullptr, PlaceStore place = {});
    ~TSelSymbol() override;

    void SetPalette(PaletteHandle palette);
    const PaletteHandle& Palette() const { return FPalette; }

    // Refills the list from the group; the current sign stays when a sign
    // of its code is listed again.
    void FillFromGroup(const TFSGroup& group);
    // Empties the list (no style library).
    void ClearSymbols();
    const TSymGroupList& Symbols() const { return FSymbols; }

    // The map scale denominator the signs are drawn for; the list repaints.
    void SetPreviewScale(double scale);
    double PreviewScale() const { return FPreviewScale; }
    double PixelsPerMm() const { return FPixelsPerMm; }

    // The first sign of the code becomes current and its entry selected,
    // its code shown in edCodStyle; without one nothing is selected.
    void SetSymbolCode(int32_t code);
    // The current sign's code; 0 when there is none.
    int32_t GetSymbolCode();
    // The current sign's code, or none.
    std::optional<int32_t> Choice();
    const TFSPoint* CurrentSymbol();

    // Modally; true when closed with OK.
    bool ShowModal();

    // One list entry (30 pixels high) drawn into rect: the sign's variant
    // for the preview scale with its point 15 pixels right of and below the
    // entry's corner, the name from 33 pixels in and 7 down. The list's
    // delegate draws through it.
    void DrawEntry(QPainter& painter, const QRect& rect, int row, bool selected);

    static constexpr int ENTRY_HEIGHT = 30;

    QLineEdit* edCodStyle = nullptr;
    QPushButton* btFindStyle = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QListView* lbxSymbol = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Model;

    void btFindStyleClick();
    void ListSelectionChanged();
    void SetCurrent(TFSPoint* style);
    void SelectRow(int row);
    // After the style file's tree changed under the list: refilled from the
    // file's top group when it was filled from there, else emptied.
    void FollowTree();
    void Refill(const TFSGroup* group);
    void WritePlace();

    std::unique_ptr<Ui::TSelSymbol> FUi;
    std::unique_ptr<Model> FModel;
    TSymGroupList FSymbols;
    TFSPoint* FCurrentSymbol = nullptr;
    // Kept beside the pointer so that the code can be told without reading
    // the tree.
    int32_t FCurrentCode = 0;
    double FPixelsPerMm = 96 / 25.4;
    double FPreviewScale = 0;
    PaletteHandle FPalette;
    PlaceStore FPlace;
    bool FShown = false;
    // Set while the picker selects an entry itself.
    bool FSelecting = false;
    bool FFollowPending = false;
};
