/*
 * Narrows the base class's scale choice to a sign variant.
 */
#include "foundation/styles/TFSPoint.h"

#include "foundation/styles/TFSSymbol.h"

TFSSymbol* TFSPoint::SymbolForScale(double mapScale) const
{
    return dynamic_cast<TFSSymbol*>(VariantForScale(mapScale));
}
