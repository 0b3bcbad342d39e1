#include "app/users/PasswordDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The digests of the users file format: a changed constant or step locks every
// existing user out, so these values must never move.
struct DigestCase {
    const char* Name;
    std::string Password;
    int32_t Digest;
};

const DigestCase DIGEST_CASES[] = {
    {"Empty", "", PASSWORD_DIGEST_TABLE[0]},
    {"LowerLetter", "a", 1380513339},
    {"UpperLetter", "A", -657929663},
    {"Digit", "1", -1238443286},
    {"Word", "secret", -868171605},
    // Computed on the CP1251 bytes, not on the UTF-8 ones.
    {"Cyrillic", "Пароль", 1363816422},
    {"TenCharacters", "0123456789", -978135125},
    // Positions past 13 wrap round the table.
    {"LongerThanTable", "abcdefghijklmnop", 801625447},
};

class PasswordDigestCases : public ::testing::TestWithParam<DigestCase> {};

TEST_P(PasswordDigestCases, GivesTheFormatsDigest)
{
    EXPECT_EQ(UserPasswordDigest(GetParam().Password), GetParam().Digest);
}

INSTANTIATE_TEST_SUITE_P(PasswordDigest, PasswordDigestCases, ::testing::ValuesIn(DIGEST_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// In "aaa" and "aaf" the third step leaves the 32-bit range: the character
// leaves the digest as it was.
TEST(PasswordDigest, OverflowingStepIsDropped)
{
    EXPECT_EQ(UserPasswordDigest("aa"), 2056712596);
    EXPECT_EQ(UserPasswordDigest("aaa"), UserPasswordDigest("aa"));
    EXPECT_EQ(UserPasswordDigest("aaf"), UserPasswordDigest("aa"));
}

} // namespace
