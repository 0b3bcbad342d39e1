#pragma once
// A length-prefixed text field that the map file writes whole: one length
// byte and `capacity` character positions. The bytes after the text are kept
// as read, so a field from another writer goes back out byte for byte.
// Characters are CP1251 bytes in the field and UTF-8 in the program; Payload
// gives the raw bytes untranscoded (the map's password field holds binary
// verifier bytes there).

#include <cstdint>
#include <string>
#include <string_view>

class Stream;

class FixedTextField {
public:
    explicit FixedTextField(int capacity);

    int Capacity() const { return FCapacity; }
    int Length() const { return uint8_t(FWhole[0]); }
    // The text as the program sees it.
    std::string Text() const;
    // Encodes and cuts to the capacity; the positions after the new text are
    // zeroed, so nothing of a previous value (a verifier) stays behind.
    void SetText(std::string_view text);
    // Raw bytes of the used part, never transcoded.
    std::string Payload() const { return FWhole.substr(1, size_t(Length())); }
    // Raw bytes, at most the capacity; the rest is zeroed as for SetText.
    void SetPayload(std::string_view bytes);
    // The whole field as stored (1 + capacity bytes).
    const std::string& Whole() const { return FWhole; }

    // A stored length above the capacity is a damaged map: EMapLoad.
    void Read(Stream& stream);
    void Write(Stream& stream) const;

private:
    int FCapacity;
    std::string FWhole;
};

// The variable form "length byte n, then n characters": reads n and checks it
// against the capacity (EMapLoad beyond it) before reading the bytes.
std::string ReadVarText(Stream& stream, int capacity);
// Writes the text cut to the capacity.
void WriteVarText(Stream& stream, std::string_view text, int capacity);
