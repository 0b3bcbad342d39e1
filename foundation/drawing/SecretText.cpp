/*
 * Turns a text into a marked, encrypted and authenticated string and back. Both directions read
 * the master key from the key file when they need it, derive separate cipher and tag keys from it,
 * and XOR with the same keystream. Protecting creates the key file when it is missing;
 * unprotecting only reads it, and checks the tag before it deciphers anything. The one piece of
 * shared state is the override of the key file's name, which both directions consult.
 */
#include "foundation/drawing/SecretText.h"

#include "platform/core/Exception.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view MARKER = "{VPT1}";
constexpr int KEY_SIZE = 32;
constexpr int NONCE_SIZE = 16;
constexpr int TAG_SIZE = 32;

std::string& KeyFileOverride()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::string name;
    return name;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // With HOME unset or empty, the folder comes from the account database.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    throw EInOutError("Не найдена папка пользователя для файла ключа");
}

std::string DefaultKeyFileName()
{
    std::string config;
    // The XDG rules ignore a relative value.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else
        config = HomeFolder() + "/.config";
    return config + "/vorlan/text.key";
}

void RandomBytes(char* out, size_t n)
{
    size_t done = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all n are filled.
    while (done < n) {
        ssize_t got = getrandom(out + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(std::string("Нет источника случайных чисел: ") + std::strerror(errno));
        }
        done += size_t(got);
    }
}

// Creates the folders of `path` that are missing, readable by the user only.
void MakeFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash, and the part after the last slash, the file
    // name, is not made. "/a/b/text.key" tries "/a", then "/a/b"; a folder that exists already is
    // no error.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw EInOutError("Не удалось создать папку " + folder + ": " + std::strerror(errno));
    }
}

enum class KeyState { Ok, Missing, Damaged };

KeyState ReadKey(const std::string& name, QByteArray& key)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a file that does not exist counts as Missing. Other failures, such as denied access,
    // give Damaged, so ProtectSecretText does not go on to create a key.
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Damaged;
    // One byte more than a key, so that a longer file gives a total of 33 and is refused instead
    // of being cut to 32.
    char buf[KEY_SIZE + 1];
    size_t total = 0;
    while (total < sizeof buf) {
        ssize_t got = ::read(fd, buf + total, sizeof buf - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += size_t(got);
    }
    ::close(fd);
    if (total != KEY_SIZE)
        return KeyState::Damaged;
    key = QByteArray(buf, KEY_SIZE);
    return KeyState::Ok;
}

// Writes a new key into a private temporary file and links it into place, so
// that a second program starting at the same time either wins the link or
// reads the complete key of the first.
void CreateKey(const std::string& name)
{
    MakeFolders(name);
    // The temporary file stands in the key's own folder because a hard link cannot cross file
    // systems.
    std::string temp = name + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw EInOutError("Не удалось создать файл ключа " + name + ": " + std::strerror(errno));
    char key[KEY_SIZE];
    RandomBytes(key, sizeof key);
    // The data is flushed before the link, so the final name appears only once the whole key is
    // written.
    bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    // EEXIST counts as success: another program's key is already in place, and this one is
    // dropped.
    bool linked = written && (::link(temp.c_str(), name.c_str()) == 0 || errno == EEXIST);
    // Kept for the message below, since unlink may change errno.
    int linkErrno = errno;
    ::unlink(temp.c_str());
    std::memset(key, 0, sizeof key);
    if (!linked)
        throw EInOutError("Не удалось записать файл ключа " + name + ": " + std::strerror(linkErrno));
}

QByteArray Hmac(const QByteArray& key, const QByteArray& data)
{
    // Qt takes the message first and the key second, the reverse of this helper.
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

QByteArray Keystream(const QByteArray& encKey, const QByteArray& nonce, qsizetype length)
{
    QByteArray stream;
    // Each block gives 32 bytes: a length of 40 takes blocks 0 and 1, and the 64 bytes are then
    // cut to 40.
    for (uint32_t block = 0; stream.size() < length; ++block) {
        QByteArray input = nonce;
        // Low byte first on every machine; block 258 is appended as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            input.append(char((block >> (8 * i)) & 0xFF));
        stream.append(Hmac(encKey, input));
    }
    stream.truncate(length);
    return stream;
}

// The labels are part of the stored format: after a change to either, values stored earlier no
// longer decipher.
QByteArray EncKey(const QByteArray& master) { return Hmac(master, "vorlan secret text: cipher"); }
QByteArray MacKey(const QByteArray& master) { return Hmac(master, "vorlan secret text: tag"); }

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length, so the running time does not tell where the
    // first one lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string SecretKeyFileName()
{
    return KeyFileOverride().empty() ? DefaultKeyFileName() : KeyFileOverride();
}

void SetSecretKeyFileName(const std::string& fileName)
{
    KeyFileOverride() = fileName;
}

bool IsProtectedSecretText(std::string_view stored)
{
    return stored.substr(0, MARKER.size()) == MARKER;
}

std::string ProtectSecretText(const std::string& text)
{
    if (text.empty())
        return {};
    std::string name = SecretKeyFileName();
    QByteArray master;
    KeyState state = ReadKey(name, master);
    if (state == KeyState::Missing) {
        CreateKey(name);
        // Read back from the file, because the key in place may be the one another program linked
        // first.
        state = ReadKey(name, master);
    }
    if (state != KeyState::Ok)
        throw EInOutError("Повреждён файл ключа " + name);

    // A fresh nonce for each call gives equal texts different stored forms and keeps the keystream
    // from repeating.
    QByteArray nonce(NONCE_SIZE, '\0');
    RandomBytes(nonce.data(), size_t(nonce.size()));
    QByteArray cipher(text.data(), qsizetype(text.size()));
    QByteArray stream = Keystream(EncKey(master), nonce, cipher.size());
    for (qsizetype i = 0; i < cipher.size(); ++i)
        cipher[i] = char(cipher[i] ^ stream[i]);
    QByteArray tag = Hmac(MacKey(master), nonce + cipher);
    QByteArray packed = (nonce + cipher + tag).toBase64();
    return std::string(MARKER) + packed.toStdString();
}

std::string UnprotectSecretText(const std::string& stored)
{
    if (!IsProtectedSecretText(stored))
        return stored;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(stored.substr(MARKER.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // At least 48 bytes are needed, so the length of the middle part below cannot be negative.
    if (!decoded || decoded.decoded.size() < NONCE_SIZE + TAG_SIZE)
        return {};
    QByteArray master;
    if (ReadKey(SecretKeyFileName(), master) != KeyState::Ok)
        return {};
    const QByteArray& bytes = decoded.decoded;
    QByteArray nonce = bytes.left(NONCE_SIZE);
    // Of 60 decoded bytes, 16 are the nonce, 12 the ciphertext and 32 the tag.
    QByteArray cipher = bytes.mid(NONCE_SIZE, bytes.size() - NONCE_SIZE - TAG_SIZE);
    QByteArray tag = bytes.right(TAG_SIZE);
    // A key other than the one used for writing also fails here, which gives an empty text instead
    // of garbled characters.
    if (!SameBytes(tag, Hmac(MacKey(master), nonce + cipher)))
        return {};
    QByteArray stream = Keystream(EncKey(master), nonce, cipher.size());
    for (qsizetype i = 0; i < cipher.size(); ++i)
        cipher[i] = char(cipher[i] ^ stream[i]);
    return cipher.toStdString();
}
