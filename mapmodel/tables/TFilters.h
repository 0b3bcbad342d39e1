#pragma once
// One display filter of a layer: the link whose table it tests, a name and
// condition records of 547 bytes. Not stored in the map file; the stream
// form (LinkName 256, FilterName 256, int32 count, the records) serves to
// copy filters.

#include "platform/core/TObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LinkedTableSet;
class Stream;
class TMapLayer;

constexpr int FILTER_CONDITION_SIZE = 547;

enum : uint8_t { COND_NUMBER = 0, COND_TEXT = 1, COND_DATETIME = 2, COND_NONE = 3 };

struct TFilterCondition {
    uint8_t Kind = COND_NONE;
    double MinValue = -1; // below 0: none
    double MaxValue = -1;
    double MinDate = 0;   // 0: none
    double MaxDate = 0;
    uint8_t CaseSensitive = 0;
    // Match from the first character, "*" standing for any one character.
    uint8_t MatchFromStart = 0;
    std::string Pattern;   // program text, at most 255 characters stored
    std::string FieldName; // likewise

    void SaveToStream(Stream& stream) const;
    void LoadFromStream(Stream& stream);
    // True when the field text passes; `stop` is set when the text does not
    // convert (checking ends, the object passes as far as it got).
    bool Passes(const std::string& fieldText, bool& stop) const;
};

class TFilters : public TObject {
public:
    void SaveToStream(Stream& stream) const;
    // The count is checked against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream);
    void Assign(const TFilters& source);

    std::string LinkName;
    std::string FilterName;
    std::vector<TFilterCondition> Conditions;
};

using TFilterList = std::vector<std::unique_ptr<TFilters>>;

// Nothing when Source is none; otherwise Target is emptied (or made) and
// receives a copy of every filter.
void CopyFilterList(const TFilterList* source, std::unique_ptr<TFilterList>& target);
// Copies to the layer the filters' conditions on fields of its links' sets.
void CopyLayerFilters(TMapLayer& layer, const TFilterList* source);
