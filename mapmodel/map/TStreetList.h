#pragma once
// The streets of an address index, read from its street base: a name, the
// street's code (the object code its house-number texts carry) and two
// further texts that tell streets of the same name apart. Held in memory
// only; the street base file stays the source.

#include <cstdint>
#include <string>
#include <vector>

constexpr int STREET_TEXT_LENGTH = 60;

struct TStreetItem {
    std::string Name;
    int32_t Code = 0;
    std::string Second;
    std::string Third;

    // The line of the street list box: name + "  (" + second text + ")".
    std::string ListText() const;
};

class TStreetList {
public:
    int Count() const { return int(FItems.size()); }
    const TStreetItem& Item(int index) const { return FItems.at(size_t(index)); }
    const std::vector<TStreetItem>& Items() const { return FItems; }
    void Clear() { FItems.clear(); }
    // Texts are cut to 60 characters; a name blank after trimming is dropped.
    void Add(TStreetItem item);

    // Reads the street base anew. Own tables (".qz&" in the name, any case)
    // give name, second and third text in columns 1..3 and the record number
    // as code; any other file is read as dBASE: name, code (a text that is no
    // integer gives 0), second and third text. A missing or unreadable file
    // raises the engine's error.
    void LoadFromFile(const std::string& fileName);

    // The code of the street of that name (compared in upper case): the first
    // match whose second text is blank, else the last match; -1 when none.
    int32_t FindCode(const std::string& name) const;

private:
    std::vector<TStreetItem> FItems;
};
