#pragma once
// Text files read whole and cut into lines, for the readers of surveyors'
// text files. Lines end at LF; a CR before it is dropped, as is a last empty
// line after the final line break. The bytes are not converted: each reader
// knows the code page of its fields.

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitTextLines(std::string_view bytes);
// EFOpenError when the file cannot be opened.
std::vector<std::string> ReadTextFileLines(const std::string& fileName);

// The next run of characters other than blanks and tabs from `pos` on, `pos`
// moved past it; empty at the end of the line.
std::string_view NextLineToken(std::string_view line, size_t& pos);
// Nothing but blanks and tabs.
bool IsBlankLine(std::string_view line);
