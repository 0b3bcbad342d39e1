#include "tests/mapmodel/map/MapTestSupport.h"

#include "mapmodel/map/FixedTextField.h"
#include "platform/files/MemoryStream.h"

#include <algorithm>

bool TTestContourLayer::FailSave = false;

TTestContourLayer::TTestContourLayer(TMapObj* owner) : TMapLayer(owner)
{
    FListCode = 0xF005;
    FItemType = IT_CONTOUR;
}

void TTestContourLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    if (FailSave)
        throw EWriteError("test");
    stream.WriteU16(Mode);
    if (Mode == 2 || Mode == 3) {
        FixedTextField name(127);
        name.SetText(FFileName);
        name.Write(stream);
    }
    stream.WriteI32(StyleCode);
}

void TTestContourLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    Mode = stream.ReadU16();
    if (Mode == 2 || Mode == 3) {
        FixedTextField name(127);
        name.Read(stream);
        FFileName = name.Text();
    }
    StyleCode = stream.ReadI32();
}

ScopedTestKind::ScopedTestKind() : FPrevious(FindMapItemClass(IT_CONTOUR))
{
    RegisterMapItemClass(IT_CONTOUR, 0xF005,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TTestContourLayer>(owner); });
}

ScopedTestKind::~ScopedTestKind()
{
    if (FPrevious)
        RegisterMapItemClass(IT_CONTOUR, FPrevious->ListCode, FPrevious->Creator);
    else
        UnregisterMapItemClass(IT_CONTOUR);
    TTestContourLayer::FailSave = false;
}

bool FakeTableSet::HasField(const std::string& fieldName) const
{
    return std::find(Fields.begin(), Fields.end(), fieldName) != Fields.end();
}

std::string FakeTableSet::GetFieldTextByName(const std::string& fieldName)
{
    auto row = Rows.find(Record);
    if (row == Rows.end())
        return {};
    auto field = row->second.find(fieldName);
    return field == row->second.end() ? std::string() : field->second;
}

FakeTableRegistry::FakeTableRegistry()
{
    Switches().TableSets = this;
}

FakeTableRegistry::~FakeTableRegistry()
{
    Switches().TableSets = nullptr;
}

LinkedTableSet* FakeTableRegistry::AcquireSet(const std::string& fileName, TMapLayer*)
{
    ++Acquired;
    auto& set = Sets[fileName];
    if (!set) {
        set = std::make_unique<FakeTableSet>();
        set->AttachDataFile(fileName);
    }
    ++set->RefCount;
    return set.get();
}

void FakeTableRegistry::ReleaseSet(LinkedTableSet* set, TMapLayer*)
{
    ++Released;
    for (auto& [name, held] : Sets) {
        if (held.get() == set)
            --held->RefCount;
    }
}

void FakeDataSet::AddLayer(TMapLayer* layer)
{
    if (std::find(Layers.begin(), Layers.end(), layer) == Layers.end())
        Layers.push_back(layer);
}

void FakeDataSet::RemoveLayer(TMapLayer* layer)
{
    Layers.erase(std::remove(Layers.begin(), Layers.end(), layer), Layers.end());
}

FakeDataSetTree::FakeDataSetTree()
{
    Switches().DataSets = this;
}

FakeDataSetTree::~FakeDataSetTree()
{
    Switches().DataSets = nullptr;
}

MapDataSet* FakeDataSetTree::FindDataSet(const std::string& fullName)
{
    auto it = DataSets.find(fullName);
    return it == DataSets.end() ? nullptr : &it->second;
}

std::string MapFileBytes(TMap& map)
{
    MemoryStream out;
    map.SaveMapStream(out);
    return out.Bytes();
}

std::unique_ptr<TMap> LoadMapBytes(const std::string& bytes)
{
    auto map = std::make_unique<TMap>();
    MemoryStream in(bytes);
    map->LoadMapStream(in);
    return map;
}
