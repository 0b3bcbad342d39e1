#pragma once
// The element's file name as a settings record stores it: a length byte and
// 127 character positions, written whole. The layer keeps the name itself
// (TMapObj's FileName); this field keeps the 128 bytes read, so that while the
// name is unchanged the bytes after it go back out as another writer left them.

#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/map/TMapObj.h"

#include <string>

class Stream;

class WholeFileNameField {
public:
    // Returns the name read; a length above 127 is a damaged map (EMapLoad).
    std::string Read(Stream& stream);
    void Write(Stream& stream, const std::string& fileName);

private:
    FixedTextField FField{MAP_FILE_NAME_CAPACITY};
};
