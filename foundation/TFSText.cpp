/*
 * Casts the variant chosen for a map scale, giving null when it is not a TFSSymText.
 */
#include "foundation/TFSText.h"

#include "foundation/TFSSymText.h"

TFSSymText* TFSText::SymTextForScale(double mapScale) const
{
    return dynamic_cast<TFSSymText*>(VariantForScale(mapScale));
}
