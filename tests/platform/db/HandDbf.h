#pragma once
// Hand-made dBASE III files for the engine's tests: the bytes of damaged,
// padded and foreign tables that our own writer never makes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A dBASE III file of character fields made byte by byte: header, 32-byte
// descriptors, terminator, then the records as given (flag byte included).
struct HandTable {
    std::vector<std::pair<std::string, int>> Fields;
    std::vector<std::string> Records;
    int RecordCountInHeader = -1; // -1: the number of records given
    int RecordLengthDelta = 0;    // added to the true record length
    char Terminator = 0x0D;

    std::string Bytes() const
    {
        int recordLength = 1;
        for (const auto& f : Fields)
            recordLength += f.second;
        recordLength += RecordLengthDelta;
        int headerLength = 32 + 32 * int(Fields.size()) + 1;
        uint32_t count = RecordCountInHeader < 0 ? uint32_t(Records.size()) : uint32_t(RecordCountInHeader);
        std::string b(32, '\0');
        b[0] = 3;
        b[1] = 124, b[2] = 1, b[3] = 2;
        for (int i = 0; i < 4; ++i)
            b[4 + i] = char(count >> (8 * i));
        b[8] = char(headerLength & 0xFF), b[9] = char(headerLength >> 8);
        b[10] = char(recordLength & 0xFF), b[11] = char(recordLength >> 8);
        for (const auto& f : Fields) {
            std::string d(32, '\0');
            d.replace(0, f.first.size(), f.first);
            d[11] = 'C';
            d[16] = char(f.second);
            b += d;
        }
        b += Terminator;
        for (const auto& r : Records)
            b += r;
        return b;
    }
};
