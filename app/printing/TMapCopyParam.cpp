/*
 * Keeps the one map-copy record, built on the first call.
 */
#include "app/printing/TMapCopyParam.h"

TMapCopyParam& MapCopy()
{
    static TMapCopyParam param;
    return param;
}
