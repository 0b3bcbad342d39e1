/*
 * Calls the static RegisterKind of each listed layer class in turn. Naming the classes in plain
 * calls, rather than relying on static objects that register themselves, makes the order fixed and
 * keeps the linker from leaving out a layer's object file that nothing else refers to.
 */
#include "mapmodel/map/MapItemFactory.h"

#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TGeoPointLayer.h"
#include "mapmodel/layers/TMapGrid.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "mapmodel/tables/TDBOformLayer.h"

// Each layer kind adds the call of its registration function here.
void RegisterLayerKinds()
{
    // layer kinds' registrations
    TRastrLayer::RegisterKind();
    TCADPolyLayer::RegisterKind();
    TCADLineLayer::RegisterKind();
    TSymLayer::RegisterKind();
    TTextLayer::RegisterKind();
    TGeoPointLayer::RegisterKind();
    TMapMemoLayer::RegisterKind();
    TMapGrid::RegisterKind();
    TNoteLayer::RegisterKind();
    TDBOformLayer::RegisterKind();
    TMapImageLayer::RegisterKind();
}
