/*
 * Turns a password into a salted hash and checks a password against it. VerifyPassword cuts the
 * salt from the stored bytes and derives the hash again with the same encoding and iteration count
 * as MakePasswordVerifier; changing either makes stored verifiers stop matching.
 */
#include "mapmodel/map/MapPassword.h"

#include "platform/core/CodePage.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <random>

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int length)
{
    QByteArray key(password.data(), qsizetype(password.size()));
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    std::string out;
    // Each block yields 32 bytes: a length of 8 takes one block, 40 takes two, and the surplus is
    // cut at the end.
    for (uint32_t block = 1; int(out.size()) < length; ++block) {
        QByteArray message(salt.data(), qsizetype(salt.size()));
        // The block number follows the salt, high byte first: block 1 appends 0, 0, 0, 1.
        message.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        mac.reset();
        mac.addData(message);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because t already holds the first round; each further round hashes the
        // previous result and is XORed in.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out.append(t.constData(), size_t(t.size()));
    }
    out.resize(size_t(length));
    return out;
}

std::string MakePasswordVerifier(const std::string& password)
{
    std::random_device random;
    std::string salt(PASSWORD_SALT_SIZE, '\0');
    for (char& c : salt)
        c = char(random() & 0xFF);
    return salt + Pbkdf2Sha256(Utf8ToBytes(password, CodePage::Ansi), salt, PASSWORD_ITERATIONS, PASSWORD_HASH_SIZE);
}

bool VerifyPassword(std::string_view verifier, const std::string& password)
{
    // Other lengths, an empty field included, fail here, which keeps the indexing below in range.
    if (verifier.size() != size_t(PASSWORD_VERIFIER_SIZE))
        return false;
    std::string_view salt = verifier.substr(0, PASSWORD_SALT_SIZE);
    std::string hash = Pbkdf2Sha256(Utf8ToBytes(password, CodePage::Ansi), salt, PASSWORD_ITERATIONS, PASSWORD_HASH_SIZE);
    // Compared in full whatever the first difference, so timing tells nothing.
    unsigned diff = 0;
    for (size_t i = 0; i < hash.size(); ++i)
        diff |= unsigned(uint8_t(hash[i]) ^ uint8_t(verifier[PASSWORD_SALT_SIZE + i]));
    return diff == 0;
}
