/*
 * Passes the DXF export on to ExportStoreEntities with the last flag fixed at true.
 */
#include "mapmodel/layers/TCADPolyLayer.h"

#include "mapmodel/draw/StoreLayerDxf.h"

void TCADPolyLayer::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    ExportStoreEntities(*this, out, entityCounter, scale, frame, true);
}
