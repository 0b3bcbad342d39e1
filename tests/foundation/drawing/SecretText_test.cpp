/*
 * Checks that stored texts are enciphered under a key kept in a file of its own and read back with
 * it. Some tests go through the EncodeText and DecodeText methods of TMObject, others call
 * ProtectSecretText and UnprotectSecretText directly. The key file name is shared state: the
 * fixture sets it before a test body runs and sets it again afterwards. The last test hands the
 * stored form and the key file to a Python script, so the format is checked by a second
 * implementation.
 */
#include "foundation/drawing/SecretText.h"
#include "foundation/drawing/TMObject.h"

#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Points the key file into a temporary folder for one test.
class SecretTextTest : public ::testing::Test {
protected:
    // The name outlives a test object, so TearDown sets it again and no later test inherits a path
    // inside this test's folder.
    void SetUp() override { SetSecretKeyFileName(KeyFile()); }
    void TearDown() override { SetSecretKeyFileName(""); }
    std::string KeyFile() const { return Dir.File("cfg/vorlan/text.key"); }
    TempDir Dir;
};

// Returns what the command prints to standard output, or an empty string when it can't be started.
// The exit status is dropped, so a caller must judge by the text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    // fread gives 0 at the end of the output, which ends the loop. The buffer has no terminator,
    // hence the append by count.
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ::pclose(p);
    return out;
}

} // namespace

TEST_F(SecretTextTest, ProtectedTextRoundTripsAndHidesTheText)
{
    TMObject obj(nullptr);
    std::string stored = obj.EncodeText("пароль-123");
    EXPECT_TRUE(IsProtectedSecretText(stored));
    EXPECT_EQ(stored.find("123"), std::string::npos);
    EXPECT_EQ(obj.DecodeText(stored), "пароль-123");
    // A new nonce every time: equal passwords do not give equal stored forms.
    EXPECT_NE(obj.EncodeText("пароль-123"), stored);

    struct stat st {};
    // The fixture writes no key file, so this one came from EncodeText.
    ASSERT_EQ(::stat(KeyFile().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds; 0600 lets just the owner read and
    // write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(SecretTextTest, PlainStoredValueIsReturnedUnchanged)
{
    TMObject obj(nullptr);
    // Without the {VPT1} mark a value counts as plain text, so unprotected values stay readable.
    EXPECT_EQ(obj.DecodeText("старый пароль"), "старый пароль");
    EXPECT_EQ(obj.DecodeText(""), "");
    EXPECT_EQ(obj.EncodeText(""), "");
    // Reading makes no key file.
    EXPECT_FALSE(FileExists(KeyFile()));
}

TEST_F(SecretTextTest, UndecodableValuesReadAsEmpty)
{
    std::string stored = ProtectSecretText("secret");
    std::string tampered = stored;
    // The mark takes indexes 0 to 5, so index 8 is the third base64 character and lies in the
    // nonce. Swapping A and B keeps the base64 valid, so the tag check has to catch the change.
    tampered[8] = tampered[8] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectSecretText(tampered), "");
    EXPECT_EQ(UnprotectSecretText("{VPT1}не base64"), "");
    // Valid base64, but it decodes to 3 bytes, fewer than the 48 that nonce and tag need.
    EXPECT_EQ(UnprotectSecretText("{VPT1}AAAA"), "");

    // Another user's key (or a lost one).
    TempDir other;
    // First there is no key under the new name; then the ProtectSecretText call makes a different
    // one. The old value must stay unreadable in both states.
    SetSecretKeyFileName(other.File("text.key"));
    EXPECT_EQ(UnprotectSecretText(stored), "");
    ProtectSecretText("x");
    EXPECT_EQ(UnprotectSecretText(stored), "");
}

TEST_F(SecretTextTest, DamagedKeyFileRefusesToProtect)
{
    ProtectSecretText("x");
    // Five bytes replace the 32-byte key made by the call above. Protecting must raise an error
    // instead of going on with them.
    WriteFileBytes(KeyFile(), "short");
    EXPECT_THROW(ProtectSecretText("y"), EInOutError);
}

// Uses TEST and not the fixture, whose SetUp would replace the default name checked here.
TEST(SecretText, DefaultKeyFileLivesInTheUserConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable.
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/nowhere/cfg", 1);
    // EXPECT lets the test go on after a mismatch, so the variable is still restored below.
    EXPECT_EQ(SecretKeyFileName(), "/nowhere/cfg/vorlan/text.key");
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// The stored form deciphered independently with Python's hmac and hashlib.
TEST_F(SecretTextTest, StoredFormMatchesAnIndependentReader)
{
    // In UTF-8 this is 85 bytes, so the keystream needs three 32-byte blocks and the counter runs
    // 0, 1, 2.
    std::string text = "Пароль к базе: a1b2c3d4e5f6g7h8i9j0-длиннее одного блока";
    std::string stored = ProtectSecretText(text);
    // After the mark comes base64 of a 16-byte nonce, the ciphertext and a 32-byte tag. Two keys
    // are derived from the file's key by HMAC-SHA256 over fixed labels, one for the cipher and one
    // for the tag. The tag covers nonce and ciphertext; keystream block i is the HMAC of the nonce
    // and i as four little-endian bytes. Changing a label, the order or the counter width makes
    // existing stored values unreadable.
    const char* script = R"PY(
import base64, hashlib, hmac, sys
key = open(sys.argv[1], 'rb').read()
raw = base64.b64decode(sys.argv[2][len('{VPT1}'):], validate=True)
nonce, ct, tag = raw[:16], raw[16:-32], raw[-32:]
h = lambda k, d: hmac.new(k, d, hashlib.sha256).digest()
enc, mac = h(key, b'vorlan secret text: cipher'), h(key, b'vorlan secret text: tag')
assert hmac.compare_digest(tag, h(mac, nonce + ct)), 'tag'
ks = b''.join(h(enc, nonce + i.to_bytes(4, 'little')) for i in range(len(ct) // 32 + 1))
sys.stdout.write(bytes(a ^ b for a, b in zip(ct, ks)).hex())
)PY";
    std::string scriptFile = Dir.File("check.py");
    WriteFileBytes(scriptFile, script);
    // Standard error is merged in, so a Python traceback shows up in the failed comparison below.
    std::string out = RunCommand("/usr/bin/python3 " + scriptFile + " '" + KeyFile() + "' '" + stored + "' 2>&1");
    std::string hex;
    // With a signed char, bytes above 0x7F would be sign-extended and print as eight digits.
    for (unsigned char c : text) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    EXPECT_EQ(out, hex);
}
