#include "foundation/TMDrawInfo.h"

#include "foundation/DrawHelpers.h"

TMDrawInfo::TMDrawInfo() : PixelsPerMM(ScreenPixelsPerInch() / 25.4)
{
}
