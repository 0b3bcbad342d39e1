#pragma once
// The map's users: a record list (list code 0) of 14-byte records kept as
// read, so that records of other writers go back out byte for byte.

#include "foundation/persistence/TRecList.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int USER_RECORD_SIZE = 14;
constexpr int USER_LOGIN_CAPACITY = 9;

// Bytes 0..9 a text(9) login (at most 8 characters kept), 10..11 an int16
// rights word (-1 for the map's creator; nothing interprets it), 12..13
// reserved.
struct TUserMapRecord {
    std::array<uint8_t, USER_RECORD_SIZE> Bytes{};

    std::string Login() const;
    void SetLogin(const std::string& login);
    int16_t Rights() const;
    void SetRights(int16_t rights);
};

class TUserMapList : public TRecList<TUserMapRecord> {
public:
    std::unique_ptr<TUserMapRecord> NewRecord() override { return std::make_unique<TUserMapRecord>(); }
    void WriteRecord(Stream& stream, int index) override;
    void ReadRecord(Stream& stream, int index) override;
    // Checks the count against the bytes left before reading (EMapLoad).
    void LoadFromStream(Stream& stream) override;

    int IndexOfLogin(const std::string& login) const;
    void Assign(const TUserMapList& source);
};
