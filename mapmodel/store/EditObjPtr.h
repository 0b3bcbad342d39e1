#pragma once
// Owning handle of an object under edit, as finding hands it out: the
// caller owns and frees it.

#include "mapmodel/store/TEditObj.h"

#include <memory>

using TEditObjPtr = std::unique_ptr<TEditObj>;
