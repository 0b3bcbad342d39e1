#pragma once
// The password digest stored in the users file. Its 13 constants belong to
// the file format: every program that writes or reads users files must use
// these same values, or the file does not admit its users. Keep them here
// only.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::array<int32_t, 13> PASSWORD_DIGEST_TABLE = {
    0x2F6A91C3, -0x1B5E4D27, 0x0C93A7E1, 0x5E1D2B49, -0x3A07C6F5, 0x17B4E82D, -0x6D2A1F93,
    0x4481C5B7, -0x0A3F6E1B, 0x3B7C0D65, -0x55E9A84F, 0x21D6F30B, 0x69A2B1D7,
};

// Digest of a UTF-8 password, computed on its CP1251 bytes.
int32_t UserPasswordDigest(std::string_view password);
