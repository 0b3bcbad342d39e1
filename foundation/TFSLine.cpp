/*
 * Narrows the scale's variant to TFSSymbolLine, null for other types.
 */
#include "foundation/TFSLine.h"

#include "foundation/TFSSymbolLine.h"

TFSSymbolLine* TFSLine::SymbolLineForScale(double mapScale) const
{
    return dynamic_cast<TFSSymbolLine*>(VariantForScale(mapScale));
}
