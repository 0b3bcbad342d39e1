/*
 * Narrows the group's choice of variant to the text class.
 */
#include "foundation/styles/TFSText.h"

#include "foundation/styles/TFSSymText.h"

TFSSymText* TFSText::SymTextForScale(double mapScale) const
{
    return dynamic_cast<TFSSymText*>(VariantForScale(mapScale));
}
