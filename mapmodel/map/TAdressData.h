#pragma once
// The map's address index (list code 0xF101): the street base file name as a
// text(250) written whole (251 bytes), then the house-number layers. The
// street list is read from the base on first use and is never stored. A
// house is found by its number among the texts of the house-number layers
// whose object code is the street's code; layers closed to the user's level
// are passed over.

#include "foundation/persistence/TObjList.h"
#include "foundation/geometry/TDblPoint.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/map/TStreetList.h"

#include <memory>
#include <string>
#include <vector>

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

    // Items and header of the source, and its street base name; the street
    // list is read anew on next use.
    void Assign(TObjList& source) override;

    // EMap "База улиц " + name + " не найдена!" when the file does not
    // exist; else (re)reads the street list from it.
    void LoadStreets();
    // The street list, read on first use; empty (never raising) when the
    // base is missing or unreadable.
    TStreetList& Streets();
    bool StreetsLoaded() const { return FStreets != nullptr; }
    // The street's code by its name, then FindHouse. False when the street
    // or the house is not found.
    bool FindAddress(const std::string& street, const std::string& house, TDblPoint& point);
    // The first house-number layer that has the text with that code gives
    // its position in metres.
    bool FindHouse(const std::string& house, int32_t code, TDblPoint& point);
    // Clears the strings and adds every house number of that street, layer
    // by layer (names resolved again first).
    void ListHouses(std::vector<std::string>& strings, int32_t code);

    FixedTextField StreetBaseName{250};

private:
    TMap* FMap = nullptr;
    std::unique_ptr<TStreetList> FStreets;
};
