#pragma once
// One link of a layer to an attribute table (or, as the first link of a list
// with LinkType 4, to a dataset of the database object tree). Stream: int16
// n and n bytes (Name's length byte and characters), the same for FileName,
// LinkType, Cardinality, LinkFlags. The bytes are kept as read.
//
// A link with a data file holds the shared linked-table set of that file
// from the registry and releases it when destroyed.

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <string>

class LinkedTableSet;
class TMapLayer;

constexpr int DB_LINK_NAME_CAPACITY = 60;
constexpr int DB_LINK_FILE_CAPACITY = 127;
constexpr uint8_t DB_LINK_TABLE = 0;
constexpr uint8_t DB_LINK_DATASET = 4;

class TDBLink : public TStObject {
public:
    explicit TDBLink(TMapLayer* layer = nullptr);
    ~TDBLink() override;
    TDBLink(const TDBLink&) = delete;
    TDBLink& operator=(const TDBLink&) = delete;

    void SaveToStream(Stream& stream) override;
    // Lengths are checked against the capacities (EMapLoad); a non-empty
    // FileName acquires its set.
    void LoadFromStream(Stream& stream) override;
    // Other must be a TDBLink ("несовместимые типы списков").
    void Assign(TStObject& source) override;

    std::string Name() const;
    // Also the set's display name; marks link and set modified.
    void SetName(const std::string& name);
    std::string FileName() const;
    // Closes an open set and attaches the set to the new data file.
    void SetFileName(const std::string& fileName);
    // links
    // Switches the link to another data file and its own set from the
    // registry: the set of that file is acquired first, and only when that
    // succeeded is the present set released and the link switched, so a
    // table that cannot be opened leaves the link with its old file and set.
    void ChangeDataFile(const std::string& fileName);
    // end links
    // Name := the set's display name.
    void TakeSetName();

    uint8_t LinkType = DB_LINK_TABLE;
    // 0 "1>1", 1 "1>N", 2 "N>1", 3 "N>N".
    uint8_t Cardinality = 0;
    // Bit 0: link switched on ("Вкл.").
    uint16_t LinkFlags = 0;

    LinkedTableSet* Set() const { return FSet; }
    TMapLayer* Layer() const { return FLayer; }
    void SetLayer(TMapLayer* layer) { FLayer = layer; }

private:
    void AcquireSet();
    void ReleaseSet();

    // Stored forms as read: the length byte and the characters.
    std::string FNameBytes;
    std::string FFileNameBytes;
    LinkedTableSet* FSet = nullptr; // held through the registry's count
    TMapLayer* FLayer = nullptr;
};
