#pragma once
// The locator of a stored object: where the editing code found it and what
// the record looked like then. `Image` is the editable copy (code and card
// flags change here before the object is written back); `Snapshot` stays as
// the record was stored, and the store compares it with the record before
// it deletes through the locator, so a stale locator is refused instead of
// deleting another object.

#include "mapmodel/store/StoreRecords.h"

#include <cstdint>

class TAMObject;
class TMapLayer;

class TFindPolyData {
public:
    TFindPolyData() = default;
    // A locator of the object as read from (or just added to) the store at
    // (block, index): Image is a copy of the object's image, Snapshot of its
    // stored image.
    TFindPolyData(const TAMObject& object, int32_t block, int32_t index, TMapLayer* layer);

    uint8_t Kind = 0;
    RecordImage Image;
    RecordImage Snapshot;
    int32_t Block = -1;
    int32_t Index = -1;
    // The layer whose store holds the object; not owned.
    TMapLayer* Layer = nullptr;

    bool GetCardKept() const { return Image.CardKept(Kind); }
    void SetCardKept(bool value) { Image.SetCardKept(Kind, value); }
    bool GetCardHidden() const { return Image.CardHidden(Kind); }
    void SetCardHidden(bool value) { Image.SetCardHidden(Kind, value); }
    int32_t GetObjectCode() const { return Image.Code(Kind); }
    void SetObjectCode(int32_t code) { Image.SetCode(Kind, code); }
    // After the object was written again at (block, index): the snapshot
    // becomes the stored image.
    void Relocate(const TAMObject& stored, int32_t block, int32_t index);
};
