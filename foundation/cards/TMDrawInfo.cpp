/*
 * Starts a drawing record at the screen's density; 96 pixels per inch give about 3.78 per
 * millimetre.
 */
#include "foundation/cards/TMDrawInfo.h"

#include "foundation/drawing/DrawHelpers.h"

TMDrawInfo::TMDrawInfo() : PixelsPerMM(ScreenPixelsPerInch() / 25.4)
{
}
