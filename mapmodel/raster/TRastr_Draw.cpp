// The catalogue's walk over the sheets meeting a view or an export area,
// shared by drawing and DXF output.

#include "mapmodel/raster/TRastr.h"

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/raster/RastrDrawParams.h"
#include "platform/core/UiHooks.h"

namespace {

// The catalogue's extent misses the area.
bool Misses(const TRastr& rastr, const TRectDouble& area)
{
    return rastr.GetTopX() < area.BottomX || rastr.GetBottomX() > area.TopX || rastr.GetRightY() < area.LeftY ||
           rastr.GetLeftY() > area.RightY;
}

// Calls visit for every enabled sheet whose row and column meet the area,
// row by row; after each row the message loop runs once and a raised
// StopRequest ends the walk.
template <class Visit>
void WalkSheets(const TRastr& rastr, const TRectDouble& area, Visit visit)
{
    const double height = rastr.GetSheetHeight();
    const double width = rastr.GetSheetWidth();
    for (int r = 0; r < rastr.RowCount(); ++r) {
        const double top = rastr.TopX() - r * height;
        if (top > area.BottomX && top - height < area.TopX) {
            for (int c = 0; c < rastr.ColCount(); ++c) {
                const double left = rastr.LeftY() + c * width;
                if (left + width > area.LeftY && left < area.RightY) {
                    TPlan* plan = rastr.GetSheet(r, c);
                    if (plan && plan->Enabled == 1)
                        visit(*plan);
                }
            }
        }
        ProcessMessages();
        if (StopRequest())
            return;
    }
}

} // namespace

void TRastr::Draw(RastrDrawParams& params) const
{
    const TRectDouble view{params.ViewTopX, params.ViewBottomX, params.ViewRightY, params.ViewLeftY};
    if (!params.TargetDC || Misses(*this, view))
        return;
    if (int64_t(params.PixelRight) - params.PixelLeft < 2 || int64_t(params.PixelBottom) - params.PixelTop < 2)
        return;
    params.ShowSubgrid = GetShowSubgrid();
    params.Catalogue = this;
    WalkSheets(*this, view, [&](TPlan& plan) { plan.Draw(params); });
}

void TRastr::ExportDXF(DxfWriter& out, const TRectDouble& area, const std::string& layerName) const
{
    if (Misses(*this, area))
        return;
    const bool subgrid = GetShowSubgrid();
    WalkSheets(*this, area, [&](TPlan& plan) { plan.ExportDXF(out, *this, subgrid, layerName); });
}
