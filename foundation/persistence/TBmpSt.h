#pragma once
// The bitmap of the newer persistence family (pictures of map documents).
// Its sized stream form (int32 size, then a whole BMP file image; 0 = empty)
// is the same as that of TBmp, whose LoadData/SaveData it uses.

#include "foundation/persistence/TBmp.h"

class TBmpSt : public TBmp {
public:
    TBmpSt() = default;
};
