#pragma once
// The two code tables of record conditions, their texts and parsers, and the
// combination of results. The thematic data layer's rules and the query and
// filter dialogs share them.
//
// Combinator (how a condition joins the result of the conditions chained
// after it; bit 7 is ignored, codes above 8 give False):
//   0 ""  False        3 "xor"     Own xor Rest    6 "no equ"  Own != Rest
//   1 "and" Own && Rest 4 "not"    !Own            7 "true"    True
//   2 "or"  Own || Rest 5 "equ"    Own == Rest     8 "false"   False
//
// Operator (value V trimmed, both V and the compare text T upper-cased):
//   0 "<>"  1 "<"  2 "="  3 ">"  4 "=<"  5 "=>"  ordinal comparisons of the
//   texts in CP1251 byte order (numbers compare as texts: "10" < "9");
//   6 "NIL" V empty; 7 "истина" always; 8 "ложь" never; 9 "in" T occurs in
//   V; 10 "in frst" V starts with T; 11 "not in"; 12 "not in frst". Any
//   other code never holds.

#include <cstdint>
#include <string>

class TStringList;

std::string CombinatorToText(uint8_t code);
// Appends "and" .. "false" (codes 1 to 8).
void FillCombinators(TStringList& strings);
// Exact match of the trimmed text (letter case counts); 0 when none.
uint8_t TextToCombinator(const std::string& text);

std::string OperatorToText(uint8_t code);
// Appends the thirteen texts in code order 0 to 12.
void FillOperators(TStringList& strings);
// Exact match of the trimmed text; "true" also gives 7 and "false" 8; a text
// that matches none gives 6 ("NIL").
uint8_t TextToOperator(const std::string& text);

bool CombineResults(uint8_t combinator, bool own, bool rest);
// The operator's test of a field value against a compare text (trimming and
// upper-casing done here).
bool TestOperator(uint8_t op, const std::string& value, const std::string& compareText);
// The same test in two steps, for callers that test one value or one compare
// text many times: each side made ready once (the value trimmed first, the
// compare text as it is), then tested.
std::string ConditionBytes(const std::string& text);
bool TestConditionBytes(uint8_t op, const std::string& valueBytes, const std::string& compareBytes);
