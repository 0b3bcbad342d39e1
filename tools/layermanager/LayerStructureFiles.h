#pragma once
// The layer-structure files of the layer manager, as plain functions over
// streams: the tagged structure file (*.lsr: CP1251 text, CR LF lines, a
// three-digit tag line before each value), the one-line-per-element text
// description (*.txt) and the reader that rebuilds elements from a
// structure file. Elements closed to the current user are left out of
// everything written.

#include "platform/core/UiHooks.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

class TMapObj;
class TMapItem;

// The deepest element level a structure load may create, counted from the
// map (0): the map loader refuses trees deeper than 64 levels.
constexpr int MAX_STRUCTURE_DEPTH = 63;

// The composite style code of a layer: the text style number of text and
// callout layers, the layer sign of sign layers, the style code of the
// other store layers (0 for the rest).
int32_t LayerStyleCode(TMapItem& item);
void SetLayerStyleCode(TMapItem& item, int32_t code);

// Writes the element and, for the map and groups, its children.
void WriteStructureItem(std::ostream& out, TMapObj& element);
// Writes the description lines of the element and of everything below it.
void WriteStructureText(std::ostream& out, TMapObj& element);

// What the reader needs besides the file.
struct StructureReadContext {
    // The structure file's name, for the error texts.
    std::string FileName;
    // When on, missing layer files are created without asking.
    bool CreateAll = false;
    // Asks whether to create a missing layer file; empty: the platform's
    // question "Создать новый файл …" with Yes, No and All.
    std::function<DialogResult(const std::string& fileName, const std::string& layerName)> AskCreate;
};

// Reads tags and child sections into `element` up to its closing line or
// the end of the stream. Raises EConvertError on a tag, type or real that
// is not a number and Exception("Ошибка формата файла …") on nesting beyond
// MAX_STRUCTURE_DEPTH; what was read before stays.
void ReadStructureItems(std::istream& in, TMapObj& element, StructureReadContext& context);

// One line of the file (CR LF or LF ended)
// converted to UTF-8; false at the end of the stream.
bool ReadStructureLine(std::istream& in, std::string& line);
