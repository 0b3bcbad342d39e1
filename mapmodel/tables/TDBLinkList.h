#pragma once
// The database links of a layer (list code 0xF030): CurrentName (the current
// link's name, or a dataset link's full dataset name) written whole as 61
// bytes, then the links. Destroying the list unbinds the layer from a
// dataset it named.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/map/FixedTextField.h"

#include <cstdint>
#include <string>

class LinkedTableSet;
class MapDataSet;
class TDBLink;
class TMapLayer;

constexpr uint16_t LC_DB_LINK_LIST = 0xF030;

class TDBLinkList : public TObjList {
public:
    explicit TDBLinkList(TMapLayer* layer = nullptr);
    ~TDBLinkList() override;

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;
    int Add(std::unique_ptr<TObject> item) override;

    TDBLink* GetLink(int index) const;
    TDBLink* FindByName(const std::string& name) const;
    TDBLink* GetCurrentLink();
    bool IsDataSetLink() const;
    std::string GetDataSetName() const;
    void SetDataSetName(const std::string& name);
    void SetDataSetLink(bool on);
    // The dataset named by GetDataSetName, bound to the layer; none when the
    // tree is absent or the name empty.
    MapDataSet* GetDataSet();
    void BindDataSet();

    std::string CurrentName() const { return FCurrentName.Text(); }
    void SetCurrentName(const std::string& name) { FCurrentName.SetText(name); }
    TMapLayer* Layer() const { return FLayer; }

private:
    FixedTextField FCurrentName{60};
    TMapLayer* FLayer = nullptr;
};

// The set of the layer's current link, or none.
LinkedTableSet* GetLayerDataBaseSet(TMapLayer& layer);
// The named field's text in the current record of that set; empty without.
std::string GetLayerFieldText(TMapLayer& layer, const std::string& fieldName);
