/*
 * Holds the current transform in FView and the map rectangle derived from it in FFrame. A view
 * change takes a copy of the view from Base, alters it and hands it to Change, which refuses it,
 * makes it current or, during a draw, records its centre, scale and correction. After the draw
 * ApplyPendingChanges rebuilds a transform from that record. Sizes are read through the virtual
 * ClientWidth and ClientHeight, so a derived widget's own size counts everywhere.
 */
#include "mapmodel/map/MapViewState.h"

#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds of a view in store units must fit the stores' 32-bit coordinates.
constexpr double MAX_STORE_COORD = 2147483647.0;

bool FitsStoreUnits(double v)
{
    return std::isfinite(v) && std::fabs(v) * 100.0 <= MAX_STORE_COORD;
}

// A number as the "%W.Dn" format of the labels gives it: blank thousands
// separators, right-aligned in W characters.
std::string PaddedNumber(double value, int decimals, size_t width)
{
    std::string s = FormatThousands(value, decimals);
    if (s.size() < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

} // namespace

void MapViewState::SetClientSize(int width, int height)
{
    // TopX and LeftY stay as they are, so a resize keeps the top left corner in place and moves
    // the centre. No redraw is asked for here.
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    UpdateFrame();
}

double MapViewState::RowToMapX(int row) const
{
    return FView.TopX - row * FView.UnitsPerPixel;
}

double MapViewState::ColToMapY(int col) const
{
    return FView.LeftY + col * FView.UnitsPerPixel;
}

int MapViewState::MapXToRow(double x) const
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values
    // before the division.
    if (!(FView.UnitsPerPixel > 0))
        return 0;
    return RoundClamped((FView.TopX - x) / FView.UnitsPerPixel);
}

int MapViewState::MapYToCol(double y) const
{
    if (!(FView.UnitsPerPixel > 0))
        return 0;
    return RoundClamped((y - FView.LeftY) / FView.UnitsPerPixel);
}

int MapViewState::MapLenToPixels(double length) const
{
    if (!(FView.UnitsPerPixel > 0))
        return 0;
    return RoundClamped(length / FView.UnitsPerPixel);
}

double MapViewState::GetCenterX() const
{
    return CenterXOf(FView);
}

double MapViewState::GetCenterY() const
{
    return CenterYOf(FView);
}

bool MapViewState::IsPointVisible(double x, double y) const
{
    // A point on the edge is outside, and a view without rows or columns shows no point.
    return FFrame.BottomX < x && x < FFrame.TopX && FFrame.LeftY < y && y < FFrame.RightY;
}

double MapViewState::CenterXOf(const Transform& t) const
{
    return t.TopX - ClientHeight() * t.UnitsPerPixel / 2;
}

double MapViewState::CenterYOf(const Transform& t) const
{
    return t.LeftY + ClientWidth() * t.UnitsPerPixel / 2;
}

void MapViewState::Recenter(Transform& t, double x, double y) const
{
    // The inverse of CenterXOf and CenterYOf. UnitsPerPixel must already have its new value, or
    // the centre would move when the scale changes.
    t.TopX = x + ClientHeight() * t.UnitsPerPixel / 2;
    t.LeftY = y - ClientWidth() * t.UnitsPerPixel / 2;
}

MapViewState::Transform MapViewState::Base() const
{
    // Building on the record lets requests add up: after SetScale during a draw, a SetCenter keeps
    // the scale just asked for.
    if (!FPendingChanges)
        return FView;
    Transform t;
    t.Scale = FPendingScale;
    t.Correction = FPendingCorrection;
    t.UnitsPerPixel = FPendingScale * FPendingCorrection;
    Recenter(t, FPendingCenterX, FPendingCenterY);
    return t;
}

bool MapViewState::Acceptable(const Transform& t) const
{
    if (!(std::isfinite(t.Scale) && t.Scale > 0 && std::isfinite(t.Correction) && t.Correction > 0))
        return false;
    // The product needs its own test, since two finite positive factors can still overflow to
    // infinity or underflow to zero.
    if (!(std::isfinite(t.UnitsPerPixel) && t.UnitsPerPixel > 0))
        return false;
    // The far edges are tested too: TopX 21000000 fits, but 1000 rows of 50000 units put the
    // bottom at -29000000, beyond the limit of about 21474836.
    return FitsStoreUnits(t.TopX) && FitsStoreUnits(t.TopX - ClientHeight() * t.UnitsPerPixel) &&
           FitsStoreUnits(t.LeftY) && FitsStoreUnits(t.LeftY + ClientWidth() * t.UnitsPerPixel);
}

bool MapViewState::Change(const Transform& t, bool scaleChanges)
{
    if (!Acceptable(t))
        return false;
    // Recording the centre instead of the corner keeps the requested centre even if the client
    // size changes before the view is applied.
    if (FDrawing) {
        FPendingCenterX = CenterXOf(t);
        FPendingCenterY = CenterYOf(t);
        FPendingScale = t.Scale;
        FPendingCorrection = t.Correction;
        FPendingChanges = true;
        return true;
    }
    FView = t;
    UpdateFrame();
    if (scaleChanges)
        ScaleChanged();
    InvalidateMap();
    return true;
}

bool MapViewState::SetScale(double value)
{
    // Must come before std::max, which would hand a NaN straight through. Zero and negative scales
    // are raised to MIN_SCALE, not refused.
    if (!std::isfinite(value))
        return false;
    value = std::max(value, MIN_SCALE);
    Transform t = Base();
    // The centre is taken while the old UnitsPerPixel still holds. With TopX 1000 and 400 rows,
    // going from 0.5 to 1 unit per pixel keeps centre 900 and moves TopX to 1100.
    const double cx = CenterXOf(t);
    const double cy = CenterYOf(t);
    t.Scale = value;
    t.UnitsPerPixel = t.Scale * t.Correction;
    Recenter(t, cx, cy);
    return Change(t, true);
}

bool MapViewState::SetScaleCorrection(double value)
{
    if (!std::isfinite(value))
        return false;
    value = std::max(value, MIN_SCALE);
    Transform t = Base();
    const double cx = CenterXOf(t);
    const double cy = CenterYOf(t);
    t.Correction = value;
    t.UnitsPerPixel = t.Scale * t.Correction;
    Recenter(t, cx, cy);
    return Change(t, false);
}

bool MapViewState::SetCenter(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    Transform t = Base();
    Recenter(t, x, y);
    return Change(t, false);
}

bool MapViewState::SetTopX(double value)
{
    if (!std::isfinite(value))
        return false;
    Transform t = Base();
    t.TopX = value;
    return Change(t, false);
}

bool MapViewState::SetLeftY(double value)
{
    if (!std::isfinite(value))
        return false;
    Transform t = Base();
    t.LeftY = value;
    return Change(t, false);
}

bool MapViewState::ZoomToFrame(double x1, double y1, double x2, double y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    // Two equal corners would give scale 0, which Acceptable refuses. A frame flat in one
    // direction only goes on, and its other side sets the scale.
    if (std::fabs(x1 - x2) < 1e-199 && std::fabs(y1 - y2) < 1e-199)
        return SetCenter(x1, y1);
    UpdateFrame();
    const Transform base = Base();
    const double maxX = std::max(x1, x2);
    const double minX = std::min(x1, x2);
    const double maxY = std::max(y1, y2);
    const double minY = std::min(y1, y2);
    const double dx = maxX - minX;
    const double dy = maxY - minY;
    // A view without rows or columns has no extent to fit into: that
    // direction counts as scale 1.
    const double viewHeight = ClientHeight() * base.UnitsPerPixel;
    const double viewWidth = ClientWidth() * base.UnitsPerPixel;
    const double scaleX = viewHeight != 0 ? base.Scale * dx / viewHeight : 1;
    const double scaleY = viewWidth != 0 ? base.Scale * dy / viewWidth : 1;

    Transform t = base;
    t.TopX = maxX;
    t.LeftY = minY;
    // The larger scale shows both sides. At scale and correction 1, a 200 by 200 frame in 400 rows
    // and 800 columns gives 0.5 and 0.25; 0.5 wins, the view spans 400 units of Y, and LeftY moves
    // back by 100 to centre the frame.
    t.Scale = std::max(scaleX, scaleY);
    t.UnitsPerPixel = t.Scale * t.Correction;
    if (scaleX > scaleY)
        t.LeftY -= (ClientWidth() * t.UnitsPerPixel - dy) / 2;
    else
        t.TopX += (ClientHeight() * t.UnitsPerPixel - dx) / 2;
    // Checked ahead of Change so that a refused zoom does not switch AutoRedraw on.
    if (!Acceptable(t))
        return false;
    FAutoRedraw = true;
    return Change(t, true);
}

void MapViewState::UpdateFrame()
{
    if (FView.UnitsPerPixel < MIN_SCALE)
        FView.UnitsPerPixel = FView.Scale * FView.Correction;
    FFrame.BottomX = RowToMapX(ClientHeight());
    FFrame.LeftY = ColToMapY(0);
    FFrame.TopX = RowToMapX(0);
    FFrame.RightY = ColToMapY(ClientWidth());
}

void MapViewState::InvalidateMap()
{
    if (FAutoRedraw)
        MapInvalidated();
}

bool MapViewState::ApplyPendingChanges()
{
    if (!FPendingChanges || FDrawing)
        return false;
    // Cleared before ScaleChanged runs, so that a view change made from that hook builds on the
    // new view and not on the old record.
    FPendingChanges = false;
    Transform t;
    t.Scale = FPendingScale;
    t.Correction = FPendingCorrection;
    t.UnitsPerPixel = t.Scale * t.Correction;
    Recenter(t, FPendingCenterX, FPendingCenterY);
    // Checked when recorded; the client size may have changed since.
    if (!Acceptable(t))
        return false;
    FView = t;
    UpdateFrame();
    // The record does not tell what was changed, so this runs even after a mere move of the
    // centre.
    ScaleChanged();
    return true;
}

std::string MapViewState::ScaleLabelText(double scale)
{
    // Scale 0.5 gives 500 and "1:500"; scale 0.0005 gives 0.5, whose inverse makes "2:1". Zero has
    // to leave early because of that division.
    const double n = scale * 1000;
    if (n == 0 || !std::isfinite(n))
        return {};
    // "%18.0n", cut to 40 characters, blanks on the left dropped.
    auto text = [](double v) { return TrimLeft(PaddedNumber(v, 0, 18).substr(0, 40)); };
    if (n >= 1)
        return "1:" + text(n);
    return text(1 / n) + ":1";
}

std::string MapViewState::CoordLabelText(double value)
{
    return PaddedNumber(value, 2, 12);
}
