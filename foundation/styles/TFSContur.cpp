/*
 * Narrows the base class's scale choice to an area variant.
 */
#include "foundation/styles/TFSContur.h"

#include "foundation/styles/TFSSymContur.h"

TFSSymContur* TFSContur::SymConturForScale(double mapScale) const
{
    return dynamic_cast<TFSSymContur*>(VariantForScale(mapScale));
}
