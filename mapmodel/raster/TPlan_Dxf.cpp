// A sheet's frame, label and 1:500 subdivision as DXF entities. DXF X is the
// map Y (east) and DXF Y the map X (north).

#include "mapmodel/raster/TPlan.h"

#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/raster/TRastr.h"

#include <string>

namespace {

// Takes east before north, the reverse of the usual X, Y reading; swapping the arguments would
// mirror the sheet.
void WriteVertex(DxfWriter& out, const std::string& layer, double y, double x)
{
    out.WritePair(0, "VERTEX");
    out.WritePair(8, layer);
    out.WriteNumber(10, y);
    out.WriteNumber(20, x);
    out.WritePair(30, "0.0");
}

// A closed polyline through the points (map Y, map X).
void WritePolyline(DxfWriter& out, const std::string& layer, std::initializer_list<std::pair<double, double>> points)
{
    out.WritePair(0, "POLYLINE");
    out.WritePair(8, layer);
    out.WritePair(66, "1");
    // Bit 1 closes the outline, so the frame needs four points and no repeat of the first. The
    // two-point subdivision lines are closed too and run back over themselves.
    out.WritePair(70, "1");
    for (const auto& [y, x] : points)
        WriteVertex(out, layer, y, x);
    // Ends the vertex list announced by group 66; without it a reader would not know where the
    // polyline stops.
    out.WritePair(0, "SEQEND");
}

// The point is the left end of the baseline, as no alignment groups are written; height goes out
// as given.
void WriteText(DxfWriter& out, const std::string& layer, const char* height, double y, double x,
               const std::string& text)
{
    out.WritePair(0, "TEXT");
    out.WritePair(8, layer);
    out.WritePair(40, height);
    out.WritePair(50, "0.0");
    out.WriteNumber(10, y);
    out.WriteNumber(20, x);
    out.WritePair(30, "0.0");
    out.WritePair(1, text);
}

} // namespace

void TPlan::ExportDXF(DxfWriter& out, const TRastr& catalogue, bool showSubgrid, const std::string& layerName) const
{
    if (catalogue.GetShowFrames())
        WritePolyline(out, layerName, {{LeftY, BottomX}, {RightY, BottomX}, {RightY, TopX}, {LeftY, TopX}});

    // Label anchors in map units, set off from the frame for a 15-unit text.
    double x = 0;
    double y = 0;
    bool label = true;
    switch (catalogue.LabelPosition()) {
    case TRastr::LABEL_CENTRE:
        x = (BottomX + TopX) / 2 + 5;
        y = (LeftY + RightY) / 2 - 15;
        break;
    case TRastr::LABEL_TOP_LEFT:
        // The baseline lies 25 below the top edge, so 15-unit text leaves about 10 clear: TopX
        // 1000 gives 975.
        x = TopX - 25;
        y = LeftY + 10;
        break;
    case TRastr::LABEL_TOP_RIGHT:
        x = TopX - 25;
        // A fixed offset from the right edge, since the text's width is not measured.
        y = RightY - 45;
        break;
    case TRastr::LABEL_BOTTOM_LEFT:
        x = BottomX + 10;
        y = LeftY + 10;
        break;
    case TRastr::LABEL_BOTTOM_RIGHT:
        x = BottomX + 10;
        y = RightY - 45;
        break;
    default:
        label = false;
    }
    if (label)
        WriteText(out, layerName, "15", y, x, Name);

    if (!showSubgrid)
        return;
    const double ch = (TopX - BottomX) / 4;
    const double cw = (RightY - LeftY) / 4;
    for (int i = 0; i < 4; ++i) {
        // South edge of row i. For i = 3 it is BottomX, the frame's own edge, so no line is drawn
        // there.
        const double xi = TopX - (i + 1) * ch;
        if (i < 3)
            WritePolyline(out, layerName, {{LeftY, xi}, {RightY, xi}});
        for (int j = 0; j < 4; ++j) {
            const double yj = LeftY + (j + 1) * cw;
            // Each vertical line spans the whole sheet, so it is written in the first row only.
            if (i == 0 && j < 3)
                WritePolyline(out, layerName, {{yj, BottomX}, {yj, TopX}});
            const int n = 4 * i + j + 1;
            // Sits near the cell's south-east corner, two digits starting further left. With TopX
            // 1000, BottomX 500, LeftY 0 and RightY 500, i = 2 and j = 1 give number 10 at east
            // 235, north 630.
            WriteText(out, layerName, "7", n < 10 ? yj - 10 : yj - 15, xi + 5, std::to_string(n));
        }
    }
}
