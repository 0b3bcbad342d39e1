/*
 * Narrows the scale's variant to TFSSymbol, null for other types.
 */
#include "foundation/TFSPoint.h"

#include "foundation/TFSSymbol.h"

TFSSymbol* TFSPoint::SymbolForScale(double mapScale) const
{
    return dynamic_cast<TFSSymbol*>(VariantForScale(mapScale));
}
