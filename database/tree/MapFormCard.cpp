/*
 * Lets the map draw place and draw cards through a map form. Placement hands over the form's
 * settings, and DrawCard joins one placed card with the request's view frame, screen rectangle and
 * scale, then passes the result to the form. The request is read anew for each card, so a change
 * to it between cards takes effect.
 */
#include "database/tree/MapFormCard.h"

#include "database/tree/CardDrawing.h"
#include "database/tree/TMViewForm.h"
#include "mapmodel/map/TMapDrawParams.h"

namespace {

class MapFormCard : public DBCardForm {
public:
    MapFormCard(TMapForm& form, const TMapDrawParams& request) : FForm(form), FRequest(request) {}

    DBCardPlacement Placement() const override
    {
        DBCardPlacement placement;
        placement.Mode = FForm.LineCarrierMode();
        placement.Start = FForm.StartDelta();
        placement.Step = FForm.Step();
        placement.Distance = FForm.FixedDelta();
        placement.Percent = FForm.Percent();
        placement.AlongLine = FForm.CardByLine();
        placement.Upright = FForm.CardOnlyUp();
        return placement;
    }

    void DrawCard(const DBCard& card) override
    {
        TCardDrawContext context;
        context.DC = FRequest.DC;
        // The frame's Y values bound the view horizontally and its X values vertically, so the
        // pairs must not be swapped.
        context.ViewLeft = FRequest.Frame.LeftY;
        context.ViewTop = FRequest.Frame.TopX;
        context.ViewRight = FRequest.Frame.RightY;
        context.ViewBottom = FRequest.Frame.BottomX;
        context.ScreenLeft = FRequest.x1;
        context.ScreenTop = FRequest.y1;
        context.ScreenRight = FRequest.x2;
        context.ScreenBottom = FRequest.y2;
        context.MapScale = FRequest.ViewScale;
        // An inch is 25.4 mm: 96 pixels per inch give about 3.78 pixels per mm.
        context.PixelsPerMM = FRequest.PixelsPerInchX / 25.4;
        context.AnchorX = card.X;
        context.AnchorY = card.Y;
        context.OffsetX = card.dX;
        context.OffsetY = card.dY;
        context.Angle = card.Angle;
        if (FForm.IsCardVisible(context))
            FForm.DrawCard(context);
    }

private:
    TMapForm& FForm;
    const TMapDrawParams& FRequest;
};

} // namespace

std::unique_ptr<DBCardForm> MakeMapFormCard(TMapForm& form, const TMapDrawParams& request)
{
    return std::make_unique<MapFormCard>(form, request);
}
