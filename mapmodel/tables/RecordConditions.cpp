/*
 * Translates condition codes to texts and back, and evaluates them. A text's index in its table is
 * its code, so the order of the entries must agree with the case labels in CombineResults and
 * TestConditionBytes. For a test, both sides are prepared by ConditionBytes and then compared by
 * TestConditionBytes.
 */
#include "mapmodel/tables/RecordConditions.h"

#include "platform/core/CodePage.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"

#include <array>

namespace {

constexpr std::array<const char*, 9> COMBINATOR_TEXTS = {"", "and", "or", "xor", "not", "equ", "no equ", "true",
                                                         "false"};
constexpr std::array<const char*, 13> OPERATOR_TEXTS = {"<>", "<", "=", ">", "=<", "=>", "NIL",
                                                        "истина", "ложь", "in", "in frst", "not in",
                                                        "not in frst"};
constexpr uint8_t OPERATOR_NIL = 6;
constexpr uint8_t OPERATOR_TRUE = 7;
constexpr uint8_t OPERATOR_FALSE = 8;

} // namespace

std::string CombinatorToText(uint8_t code)
{
    return code < COMBINATOR_TEXTS.size() ? COMBINATOR_TEXTS[code] : "";
}

void FillCombinators(TStringList& strings)
{
    // Starts at 1 because code 0 has the empty text; in a list that was empty, an item's index is
    // therefore its code minus 1.
    for (size_t code = 1; code < COMBINATOR_TEXTS.size(); ++code)
        strings.Add(COMBINATOR_TEXTS[code]);
}

uint8_t TextToCombinator(const std::string& text)
{
    std::string trimmed = Trim(text);
    for (size_t code = 1; code < COMBINATOR_TEXTS.size(); ++code) {
        if (trimmed == COMBINATOR_TEXTS[code])
            return uint8_t(code);
    }
    // Empty text ends here too, and CombineResults gives false for this code.
    return 0;
}

std::string OperatorToText(uint8_t code)
{
    return code < OPERATOR_TEXTS.size() ? OPERATOR_TEXTS[code] : "";
}

void FillOperators(TStringList& strings)
{
    for (const char* text : OPERATOR_TEXTS)
        strings.Add(text);
}

uint8_t TextToOperator(const std::string& text)
{
    std::string trimmed = Trim(text);
    for (size_t code = 0; code < OPERATOR_TEXTS.size(); ++code) {
        if (trimmed == OPERATOR_TEXTS[code])
            return uint8_t(code);
    }
    // The table holds only the Russian words, so the English ones are accepted here;
    // OperatorToText gives the Russian word back.
    if (trimmed == "true")
        return OPERATOR_TRUE;
    if (trimmed == "false")
        return OPERATOR_FALSE;
    return OPERATOR_NIL;
}

bool CombineResults(uint8_t combinator, bool own, bool rest)
{
    // Bit 7 is masked off: 0x82 becomes 2, "or".
    switch (combinator & 0x7F) {
    case 1:
        return own && rest;
    case 2:
        return own || rest;
    case 3:
        return own != rest;
    case 4:
        // The result of the conditions chained after this one has no effect here.
        return !own;
    case 5:
        return own == rest;
    case 6:
        return own != rest;
    case 7:
        return true;
    default:
        return false;
    }
}

bool TestOperator(uint8_t op, const std::string& value, const std::string& compareText)
{
    // Only the value is trimmed, so "ab " equals the compare text "AB" but not "AB ".
    return TestConditionBytes(op, ConditionBytes(Trim(value)), ConditionBytes(compareText));
}

std::string ConditionBytes(const std::string& text)
{
    // Upper-cased in the program's text, compared as CP1251 bytes: the
    // ordinal order of the stored code page, where Cyrillic letters follow
    // the Latin ones and "Ё" stands before "А".
    return Utf8ToBytes(AnsiUpperCase(text), CodePage::Ansi);
}

bool TestConditionBytes(uint8_t op, const std::string& v, const std::string& t)
{
    // std::string compares its chars as unsigned bytes.
    int order = v.compare(t);
    switch (op) {
    case 0:
        return order != 0;
    case 1:
        return order < 0;
    case 2:
        return order == 0;
    case 3:
        return order > 0;
    case 4:
        return order <= 0;
    case 5:
        return order >= 0;
    case 6:
        return v.empty();
    case 7:
        return true;
    case 9:
        // An empty compare text is found at position 0, so codes 9 and 10 then hold for every
        // value and codes 11 and 12 for none.
        return v.find(t) != std::string::npos;
    case 10:
        return v.starts_with(t);
    case 11:
        return v.find(t) == std::string::npos;
    case 12:
        return !v.starts_with(t);
    // Code 8, "ложь", lands here together with the unknown codes.
    default:
        return false;
    }
}
