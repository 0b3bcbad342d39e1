#pragma once
// DXF entities of the contour and the line layer: the objects of the
// layer's store that meet the exported rectangle, as POLYLINE entities on
// the DXF layer "<counter>-<the layer's file name>". Contours and polylines
// come from outline records, single segments from a segment store.

#include <cstdint>
#include <string>

class DxfWriter;
class StoreOutlineLayer;
struct TRectDouble;

// The DXF layer name of a map layer exported as element number `counter`.
std::string DxfLayerName(int32_t counter, const std::string& fileName);

// Writes the layer's objects (closed polylines when `closed`); nothing
// unless the store opens and the layer is visible at the scale. A store
// read error ends the walk of its block; write errors of the file pass on.
void ExportStoreEntities(StoreOutlineLayer& layer, DxfWriter& out, int32_t counter, double scale,
                         const TRectDouble& frame, bool closed);
