#include "mapmodel/notes/TMapMemoLayer.h"

#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"

namespace {

// The question about a missing table is cut like the old message box text.
constexpr size_t CREATE_QUESTION_LENGTH = 147;

} // namespace

TMapMemoLayer::TMapMemoLayer(TMapObj* owner) : TMapLayer(owner), FData(std::make_unique<TDataMapMemo>())
{
    FItemType = IT_MEMO;
    FListCode = LC_MAP_MEMO_LAYER;
}

TMapMemoLayer::~TMapMemoLayer() = default;

void TMapMemoLayer::RegisterKind()
{
    RegisterMapItemClass(IT_MEMO, LC_MAP_MEMO_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapMemoLayer>(owner); });
}

std::unique_ptr<TObjList> TMapMemoLayer::Create() const
{
    return std::make_unique<TMapMemoLayer>(nullptr);
}

void TMapMemoLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    FFileNameField.Write(stream, FFileName);
}

void TMapMemoLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FFileName = FFileNameField.Read(stream);
    Open();
}

TRectDouble TMapMemoLayer::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

std::optional<TDblPoint> TMapMemoLayer::FindNearestVertex(TEditObjPtr& obj, double, double, double, double)
{
    obj.reset();
    if (!FStoreOpen || FileChanged())
        Open();
    return std::nullopt;
}

// Opening and creating leave FileDate alone: the notes table changes with
// every note, and FindNearestVertex reopens it when its file looks changed.
void TMapMemoLayer::Open()
{
    std::string name = LocalFileName();
    if (!FileExists(name))
        return;
    FData->OpenTable(name);
    FStoreOpen = true;
}

void TMapMemoLayer::Close()
{
    FData->CloseTables();
    FStoreOpen = false;
}

void TMapMemoLayer::CreateFile()
{
    FData->CreateTable(LocalFileName());
    FStoreOpen = true;
}

void TMapMemoLayer::OpenFile(const std::string& fileName)
{
    // The table of the old name must not stay active behind the new name.
    Close();
    SetFileName(fileName);
    SetModified(true);
    if (FileExists(LocalFileName()))
        Open();
    else if (ConfirmOkCancel(Utf8Left("Создать новый слой?\r" + fileName, CREATE_QUESTION_LENGTH)))
        CreateFile();
}
