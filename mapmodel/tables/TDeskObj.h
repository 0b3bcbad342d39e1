#pragma once
// One field descriptor of an own-format table (TDataFile): the 32 bytes as
// the file holds them. In ".qz&" files bytes 18..29 carry the long name by
// which the system finds its columns; plain dBASE files leave them as their
// writer did.

#include "platform/core/TObject.h"
#include "platform/db/DbfLayout.h"

#include <string>
#include <string_view>

class TDeskObj : public TObject {
public:
    DbfDescriptor Desc;
};

// Names here are code-page bytes as stored (the OEM page); TDataFile's
// GetFieldName gives them converted.
// Bytes 0..10 up to the first NUL.
std::string DeskName(const TDeskObj& desk);
// The name (at most 10 bytes, so the type byte stays) and a NUL from byte 0.
void SetDeskName(TDeskObj& desk, std::string_view name);
// Bytes 18..29 up to the first NUL.
std::string DeskLongName(const TDeskObj& desk);
// At most 12 bytes and a NUL from byte 18; a 12-byte name has its NUL at 30.
void SetDeskLongName(TDeskObj& desk, std::string_view name);
