/*
 * Holds the one set of map copy parameters the program shares.
 */
#include "app/TMapCopyParam.h"

TMapCopyParam& MapCopy()
{
    static TMapCopyParam param;
    return param;
}
