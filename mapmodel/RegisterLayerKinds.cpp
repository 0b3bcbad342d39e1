#include "mapmodel/MapItemFactory.h"

// Each layer kind adds the call of its registration function here.
void RegisterLayerKinds()
{
    // layer kinds' registrations
}
