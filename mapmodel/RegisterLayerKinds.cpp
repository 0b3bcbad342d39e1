/*
 * Registers the map's layer kinds by calling the static RegisterKind of each layer class included
 * here. Such a call ties an item type and a list code to a function that makes the layer.
 */
#include "mapmodel/MapItemFactory.h"

#include "mapmodel/TCADLineLayer.h"
#include "mapmodel/TCADPolyLayer.h"
#include "mapmodel/TDBOformLayer.h"
#include "mapmodel/TGeoPointLayer.h"
#include "mapmodel/TMapGrid.h"
#include "mapmodel/TMapImageLayer.h"
#include "mapmodel/TMapMemoLayer.h"
#include "mapmodel/TNoteLayer.h"
#include "mapmodel/TRastrLayer.h"
#include "mapmodel/TSymLayer.h"
#include "mapmodel/TTextLayer.h"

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
    // TNoteLayer derives from TTextLayer but has its own item type and list code, so the text
    // layer's registration does not cover it.
    TNoteLayer::RegisterKind();
    TDBOformLayer::RegisterKind();
    TMapImageLayer::RegisterKind();
}
