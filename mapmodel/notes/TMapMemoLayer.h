#pragma once
// The map-notes layer: short notes pinned to map positions, kept in a notes
// table whose file is the layer's file name (TDataMapMemo). Item type 11,
// list code 0xF00A. Notes are not map objects: nothing to find, select, snap
// to or edit on the map, and the object operations of the layer interface
// raise EAbstractError on this kind. On the map each note in the view is
// marked with a flag.
//
// Settings record after the layer header: the file name, 128 bytes written
// whole. Loading opens the layer; a missing table leaves it closed.

#include "mapmodel/layers/WholeFileNameField.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TDataMapMemo.h"
#include "mapmodel/notes/TMemoData.h"
#include "platform/canvas/ColorPalette.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TStringList;

constexpr uint16_t LC_MAP_MEMO_LAYER = 0xF00A;

class TMapMemoLayer : public TMapLayer {
public:
    explicit TMapMemoLayer(TMapObj* owner);
    ~TMapMemoLayer() override;

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    // Reads the settings record, then opens the layer.
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 9; }
    // Flags at the notes in the view, in pass 2 of a multi-pass draw or in a
    // single-pass draw; a closed layer opens first.
    void Draw(TMapDrawParams& params) override;
    // Always the unbounded extent, kept as Extent.
    TRectDouble GetExtent() override;
    // Notes are no snap points: frees the caller's object under edit and
    // answers none, opening the layer when it is closed or its file changed.
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    void EndFind() override {}
    std::string GetKindName() override { return "Заметки"; }
    void Close() override;
    // Activates the notes table when its file exists; otherwise nothing.
    void Open() override;
    // Creates an empty notes table; the layer counts as open while the table
    // stays inactive until the first note is appended.
    void CreateFile() override;
    // Takes the new file name; a missing file is created after the user's
    // OK, Cancel leaves the layer closed with the new name.
    void OpenFile(const std::string& fileName) override;
    bool IsReadOnly() override { return false; }

    // What the notes window works through.
    TDataMapMemo& DataModule() { return *FData; }
    DataSource& GetDataSource() { return FData->dsMapMemo(); }
    TableDataSet& GetDataSet() { return FData->TableMapMemo(); }
    void AddNote(const TMemoData& note) { FData->AppendNote(note); }
    // Called before the window fills its boxes; the layer offers no lists.
    void FillMemoRecipients(TStringList&) {}
    void FillMemoTypes(TStringList&) {}

    // Starting contents of the notes window's type and recipient boxes;
    // capacity 40, not stored.
    std::string DefaultType;
    std::string DefaultRecipient;

private:
    WholeFileNameField FFileNameField;
    std::unique_ptr<TDataMapMemo> FData;
};

// The palette of the map window, which the notes layer makes the program
// palette before each of its draws. The shell installs the source; without
// one the program palette stays as it is.
void SetMapWindowPaletteSource(std::function<PaletteHandle()> source);
