#pragma once
// Protection of secret text fields (stored passwords of database
// connections). The stored form is
//
//   "{VPT1}" + base64(nonce[16] + ciphertext + tag[32])
//
// where the ciphertext is the UTF-8 text XORed with a keystream of
// HMAC-SHA256(Kenc, nonce + int32 LE block counter) blocks, and the tag is
// HMAC-SHA256(Kmac, nonce + ciphertext). Kenc and Kmac are derived from a
// 32-byte random key kept per user in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config, subfolder "vorlan", file "text.key", mode
// 0600), made on first use. No key is built into the program, so a stored
// file copied to another user or machine does not give its passwords away.
//
// The marker lets a reader tell a protected value from a plain one written
// by an earlier version; the stored form is plain ASCII, so it survives the
// code-page text fields it is kept in.

#include <string>
#include <string_view>

// The protected form of `text`; an empty text stays empty (there is nothing
// to hide, and no key file is made for objects without a password). Throws
// EInOutError when the key file cannot be made or is damaged.
std::string ProtectSecretText(const std::string& text);
// A plain stored value is returned unchanged. A protected one that cannot be
// deciphered here (another user's key, a lost key, a damaged value) gives an
// empty text; no key file is made for reading.
std::string UnprotectSecretText(const std::string& stored);
bool IsProtectedSecretText(std::string_view stored);

// Where the key file lives. Tests redirect it to a temporary folder; an
// empty name goes back to the user's configuration folder.
std::string SecretKeyFileName();
void SetSecretKeyFileName(const std::string& fileName);
