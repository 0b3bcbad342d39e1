#pragma once
// Building small element trees for the layer manager's tests.

#include "tests/mapmodel/map/MapTreeSupport.h"
