/*
 * Hands DXF output to the shared store exporter, with false as its last argument.
 */
#include "mapmodel/layers/TCADLineLayer.h"

#include "mapmodel/draw/StoreLayerDxf.h"

void TCADLineLayer::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    ExportStoreEntities(*this, out, entityCounter, scale, frame, false);
}
