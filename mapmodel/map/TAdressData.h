#pragma once
// The map's address index (list code 0xF101): the street base file name as a
// text(250) written whole (251 bytes), then the house-number layers. What the
// index does with them belongs to the database side; the map model reads,
// keeps and writes it and resolves the layer names.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/map/FixedTextField.h"

class TAdressItem;
class TMap;

constexpr uint16_t LC_ADRESS_DATA = 0xF101;

class TAdressData : public TObjList {
public:
    TAdressData();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;
    // Checks the count against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream, bool checkCode) override;

    // Binds the index to its map; resolves the layers when the map changed.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }
    // Each layer name to the map's layer of that name.
    void ResolveLayers();
    TAdressItem* Item(int index) const;

    FixedTextField StreetBaseName{250};

private:
    TMap* FMap = nullptr;
};
