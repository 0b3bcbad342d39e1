#pragma once
// One sign of a sign layer's store as the object catalogue lists it: where
// its record stands (block, word offset in the block) and a copy of the
// 28-byte record as it was read.

#include "foundation/drawing/TMObject.h"
#include "mapmodel/store/StoreRecords.h"

#include <cstdint>

class TSym : public TMObject {
public:
    explicit TSym(TMObject* owner) : TSym(owner, StaticClass()) {}

    static const TMObjectClass& StaticClass();

    int32_t Block = 0;
    // In 32-bit words: the store's read position before the record.
    int32_t Offset = 0;
    // Kept 0.
    int32_t Reserved = 0;
    // Words as SIGN_Y .. SIGN_FLAGS.
    RecordImage Record;

protected:
    TSym(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls) {}
};
