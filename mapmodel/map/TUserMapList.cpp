/*
 * Keeps each map user as raw bytes and decodes the login and rights only on request. Loading
 * replaces the whole list, and saving a record writes its bytes unchanged.
 */
#include "mapmodel/map/TUserMapList.h"

#include "mapmodel/map/EMap.h"
#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstring>

std::string TUserMapRecord::Login() const
{
    // The length byte is capped at 9, so a stored 200 cannot read past the login field.
    size_t n = std::min<size_t>(Bytes[0], USER_LOGIN_CAPACITY);
    return BytesToUtf8(std::string_view(reinterpret_cast<const char*>(Bytes.data()) + 1, n), CodePage::Ansi);
}

void TUserMapRecord::SetLogin(const std::string& login)
{
    // The system keeps at most 8 characters of a login.
    std::string bytes = EncodeFieldText(login, 8, CodePage::Ansi);
    // Clearing the whole field first leaves no tail of a longer old login.
    std::fill(Bytes.begin(), Bytes.begin() + 1 + USER_LOGIN_CAPACITY, uint8_t(0));
    Bytes[0] = uint8_t(bytes.size());
    std::memcpy(Bytes.data() + 1, bytes.data(), bytes.size());
}

int16_t TUserMapRecord::Rights() const
{
    // Low byte first: FF FF reads as -1.
    return int16_t(uint16_t(Bytes[10] | (Bytes[11] << 8)));
}

void TUserMapRecord::SetRights(int16_t rights)
{
    Bytes[10] = uint8_t(uint16_t(rights) & 0xFF);
    Bytes[11] = uint8_t(uint16_t(rights) >> 8);
}

void TUserMapList::WriteRecord(Stream& stream, int index)
{
    stream.WriteBuffer(Items(index)->Bytes.data(), USER_RECORD_SIZE);
}

void TUserMapList::ReadRecord(Stream& stream, int index)
{
    stream.ReadBuffer(Items(index)->Bytes.data(), USER_RECORD_SIZE);
}

void TUserMapList::LoadFromStream(Stream& stream)
{
    (void)stream.ReadU16();
    FreeItems();
    FModified = false;
    int count = stream.ReadI16();
    // The product is taken in 64 bits; 100 users need 1400 bytes. A zero or negative count leaves
    // the list empty.
    if (count > 0 && int64_t(count) * USER_RECORD_SIZE > stream.Remaining())
        ThrowDamagedMap(stream, "число пользователей " + std::to_string(count) + " не соответствует файлу");
    for (int i = 0; i < count; ++i) {
        // The record must be in the list before ReadRecord, which fills Items(i).
        Add(NewRecord());
        ReadRecord(stream, i);
    }
}

int TUserMapList::IndexOfLogin(const std::string& login) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Login() == login)
            return i;
    }
    return -1;
}

void TUserMapList::Assign(const TUserMapList& source)
{
    FreeItems();
    // Records are copied, so the lists share none; source must be another list, as this one is
    // already emptied.
    for (int i = 0; i < source.Count(); ++i)
        Add(std::make_unique<TUserMapRecord>(*source.Items(i)));
    FListCode = source.FListCode;
}
