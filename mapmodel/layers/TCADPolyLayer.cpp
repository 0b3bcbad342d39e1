#include "mapmodel/layers/TCADPolyLayer.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TImpFile.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/UiHooks.h"

TCADPolyLayer::TCADPolyLayer(TMapObj* owner) : StoreOutlineLayer(owner, CONTOUR_DEFAULT_STYLE)
{
    FItemType = IT_CONTOUR;
    FListCode = LC_CAD_POLY_LAYER;
}

void TCADPolyLayer::RegisterKind()
{
    RegisterMapItemClass(IT_CONTOUR, LC_CAD_POLY_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TCADPolyLayer>(owner); });
}

std::unique_ptr<TObjList> TCADPolyLayer::Create() const
{
    return std::make_unique<TCADPolyLayer>(nullptr);
}

TRectDouble TCADPolyLayer::GetExtent()
{
    return StoreExtent(true);
}

void TCADPolyLayer::SetSlope(bool on)
{
    FElementFlags = on ? uint16_t(FElementFlags | EF_SLOPE) : uint16_t(FElementFlags & ~EF_SLOPE);
}

uint8_t TCADPolyLayer::EditKind() const
{
    return EDIT_CONTOUR;
}

namespace {

// Keeps the controls bound to a dataset still while a walk moves it, and
// lets them follow again however the walk ends.
class DataSetControlsOff {
public:
    explicit DataSetControlsOff(MapDataSet& dataSet) : FDataSet(dataSet) { FDataSet.DisableControls(); }
    ~DataSetControlsOff() { FDataSet.EnableControls(); }
    DataSetControlsOff(const DataSetControlsOff&) = delete;
    DataSetControlsOff& operator=(const DataSetControlsOff&) = delete;

private:
    MapDataSet& FDataSet;
};

// The progress window of the linked export for as long as it runs.
class LinkedExportProgress {
public:
    LinkedExportProgress(const std::string& layerName, const std::string& fileName, int32_t records)
        : FSink(Progress())
    {
        if (!FSink)
            return;
        FSink->Begin("Экспорт данных из слоя " + layerName, 1);
        FSink->SetText("Создание файла " + fileName);
        // Showing "Прервать" also clears a stop asked of an earlier run.
        FSink->SetAbortVisible(true);
        FSink->SetRange(0, records);
        FSink->SetPosition(0);
    }
    ~LinkedExportProgress()
    {
        if (FSink)
            FSink->End();
    }
    LinkedExportProgress(const LinkedExportProgress&) = delete;
    LinkedExportProgress& operator=(const LinkedExportProgress&) = delete;

    void Step()
    {
        if (FSink)
            FSink->SetPosition(++FPosition);
    }
    bool AbortRequested() { return FSink && FSink->AbortRequested(); }

private:
    ProgressSink* FSink;
    int32_t FPosition = 0;
};

} // namespace

void TCADPolyLayer::ExportLinkedObjects(const std::string& fileName)
{
    EnsureStoreOpen();
    if (!HasOpenStore() || !Links().IsDataSetLink()) {
        ShowError("Нельзя открыть слой " + Name() + "!");
        return;
    }
    // A dataset missing from the tree holds no records, as a closed one.
    MapDataSet* dataSet = Links().GetDataSet();
    if (dataSet && !dataSet->GetActive())
        dataSet->SetActive(true);
    const int32_t records = dataSet ? dataSet->GetRecordCount() : -1;
    if (records <= 0) {
        ShowWarning("Нет записей в БД!");
        return;
    }

    TTalvLayer& store = *Store();
    TImpFile file;
    file.Open(fileName, IMP_WRITE);
    try {
        LinkedExportProgress progress(Name(), fileName, records);
        StoreDataScope data(store);
        DataSetControlsOff controls(*dataSet);
        dataSet->First();
        while (!dataSet->GetEof() && !progress.AbortRequested()) {
            // Codes below 1 tie a record to no object (objects without a
            // code carry 0), as in the drawing of the cards.
            const int32_t code = dataSet->GetRecordCode();
            if (code > 0) {
                if (std::unique_ptr<TAMObject> object = store.FindByCode(code)) {
                    object->SetKind(STORE_OUTLINE);
                    file.WriteObject(*object, 1);
                }
            }
            progress.Step();
            ProcessMessages();
            dataSet->Next();
        }
    } catch (...) {
        // A failed export leaves an older file of that name as it was.
        file.Discard();
        throw;
    }
    // What was written stays, also after "Прервать".
    file.Close();
}
