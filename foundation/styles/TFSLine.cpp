/*
 * Narrows the base class's scale choice to a line variant.
 */
#include "foundation/styles/TFSLine.h"

#include "foundation/styles/TFSSymbolLine.h"

TFSSymbolLine* TFSLine::SymbolLineForScale(double mapScale) const
{
    return dynamic_cast<TFSSymbolLine*>(VariantForScale(mapScale));
}
