#pragma once
// The settings record shared by the layers that keep their objects in an
// object store (contours, lines, texts): storage mode (uint16), the file name
// written whole (128 bytes) only in modes 2 and 3, the layer style code
// (int32).

#include "mapmodel/layers/WholeFileNameField.h"

#include <cstdint>
#include <string>

class Stream;

// 1 "Внутренний": no store file; 2: a store, drawn; 3: a store kept but not
// drawn. Other values: no store.
constexpr uint16_t STORAGE_INTERNAL = 1;
constexpr uint16_t STORAGE_STORE = 2;
constexpr uint16_t STORAGE_STORE_HIDDEN = 3;

class StoreLayerSettings {
public:
    explicit StoreLayerSettings(int32_t styleCode) : StyleCode(styleCode) {}

    static bool HasStore(uint16_t mode) { return mode == STORAGE_STORE || mode == STORAGE_STORE_HIDDEN; }

    // `fileName` is replaced only when the record holds one.
    void Read(Stream& stream, std::string& fileName);
    void Write(Stream& stream, const std::string& fileName);

    uint16_t StorageMode = STORAGE_STORE;
    int32_t StyleCode;

private:
    WholeFileNameField FFileName;
};
