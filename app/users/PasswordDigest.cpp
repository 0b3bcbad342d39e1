#include "app/users/PasswordDigest.h"

#include "platform/core/CodePage.h"

int32_t UserPasswordDigest(std::string_view password)
{
    const auto& t = PASSWORD_DIGEST_TABLE;
    int32_t digest = t[0];
    const std::string bytes = Utf8ToBytes(password, CodePage::Ansi);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const int c = uint8_t(bytes[k]);
        // A zero byte cannot be typed; dividing by it is undefined, so it
        // leaves the digest as it is.
        if (c == 0)
            continue;
        const int64_t position = int64_t(k) + 1;
        const int64_t q = digest / c; // truncates toward zero
        const int64_t sum = q + t[size_t(position % 13)];
        const int64_t next = sum - t[size_t(c % 7)];
        // A step whose sum or difference leaves the 32-bit range is dropped
        // as a whole, in every program that reads these files.
        if (sum < INT32_MIN || sum > INT32_MAX || next < INT32_MIN || next > INT32_MAX)
            continue;
        digest = int32_t(next);
    }
    return digest;
}
