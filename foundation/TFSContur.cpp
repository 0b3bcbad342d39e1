/*
 * Narrows the scale's variant to TFSSymContur, null for other types.
 */
#include "foundation/TFSContur.h"

#include "foundation/TFSSymContur.h"

TFSSymContur* TFSContur::SymConturForScale(double mapScale) const
{
    return dynamic_cast<TFSSymContur*>(VariantForScale(mapScale));
}
