// Placement of the database card of a stored contour or line object.

#include "mapmodel/draw/DBCardDrawing.h"
#include "mapmodel/draw/TObjDBViewData.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TAMObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t ITEM_CONTOUR = 3;
constexpr uint8_t ITEM_LINE = 4;

// The card count for a placement by step: non-positive steps give one card,
// and the count never exceeds the bound however small the step.
int CardCount(double value, double step)
{
    // Written as a negated test so that NaN takes this way out as well as zero and negative steps.
    if (!(step > 0))
        return 1;
    double n = std::nearbyint(value / step);
    // The bound is tested on the double, before the conversion: an infinite, NaN or huge quotient
    // must not reach the cast to int.
    if (!(n < MAX_CARDS_PER_OBJECT))
        return MAX_CARDS_PER_OBJECT;
    return int(n);
}

// Draws the cards of one line object with a single shared card. Each DrawAt overwrites the card's
// X, Y and Angle and leaves the leader offsets dX and dY as DrawDBLabels set them. The members are
// references, so the object, card, form and placement must outlive it.
class LineCards {
public:
    LineCards(const TAMObject& object, DBCard& card, DBCardForm& form, const DBCardPlacement& placement,
              double storedAngle)
        : FObject(object), FCard(card), FForm(form), FPlacement(placement), FStoredAngle(storedAngle)
    {
    }

    // Places the card at `s` along the line (store units) and draws it.
    void DrawAt(double s)
    {
        constexpr double pi = std::numbers::pi;
        double bearing = 0;
        TDblPoint point;
        FObject.PointAtDistance(bearing, point, s);
        FCard.X = point.X / 100;
        FCard.Y = point.Y / 100;
        double angle = FStoredAngle;
        if (FPlacement.AlongLine) {
            // Upright folds the angle by half turns into -90..90 degrees so the text is not upside
            // down: a bearing of 200 degrees gives 110, then -70.
            angle = bearing - pi / 2;
            if (FPlacement.Upright) {
                while (angle > pi / 2)
                    angle -= pi;
                while (angle < -pi / 2)
                    angle += pi;
            }
        }
        FCard.Angle = angle;
        FForm.DrawCard(FCard);
    }

    void DrawByMode(int mode, double length)
    {
        const DBCardPlacement& p = FPlacement;
        switch (mode) {
        case 1:
            DrawAt(p.Distance * 100);
            break;
        case 2:
            DrawAt(length - p.Distance * 100);
            break;
        case 3:
            DrawAt(length * p.Percent / 100);
            break;
        case 4: {
            // With length 10000, Start 10 and Step 20, (100 - 10) / 20 = 4.5 rounds to the even 4:
            // the loop draws at 10, 30, 50 and 70, and the call after it at 90.
            int n = CardCount(length / 100 - p.Start, p.Step);
            if (p.Start * 100 <= length) {
                for (int i = 0; i < n; ++i)
                    DrawAt((i * p.Step + p.Start) * 100);
            }
            DrawAt((n * p.Step + p.Start) * 100);
            break;
        }
        case 5: {
            // One card in the middle of each of n equal pieces: length 10000 and Step 30 give n =
            // 3, so cards at about 1667, 5000 and 8333.
            int n = std::max(1, CardCount(length / 100, p.Step));
            if (n == 1) {
                DrawAt(length / 2);
                break;
            }
            double piece = length / n;
            for (int i = 0; i <= n - 2; ++i)
                DrawAt((i + 0.5) * piece);
            DrawAt((n - 0.5) * piece);
            break;
        }
        default:
            DrawAt(length / 2);
            break;
        }
    }

private:
    const TAMObject& FObject;
    DBCard& FCard;
    DBCardForm& FForm;
    const DBCardPlacement& FPlacement;
    double FStoredAngle;
};

} // namespace

void TMapLayer::DrawDBLabels(DBCardDataSet& dataSet, const TAMObject& object, DBCard& card, DBCardForm& form)
{
    // Half the sum is the centre, and a further 100 turns hundredths into map units. This is set
    // before the early returns, so the caller's card is reset even when nothing is drawn.
    card.X = (object.GetXMin() + object.GetXMax()) / 200;
    card.Y = (object.GetYMin() + object.GetYMax()) / 200;
    card.dX = 0;
    card.dY = 0;
    card.Angle = 0;
    int32_t code = object.GetCode();
    if (code < 1)
        return;
    dataSet.GotoRecordCode(code);
    if (dataSet.GetRecordCode() != code)
        return;
    if (object.GetCardHidden())
        return;
    uint8_t type = ItemType();
    if (type != ITEM_CONTOUR && type != ITEM_LINE)
        return;
    // A stored object read from the layer's store keeps its card points aside.
    bool stored = object.GetCardKept() && object.KeptAside();
    TObjDBViewData view;
    if (stored)
        view.FromCardPoints(object.SaveArea());
    // CardAngle counts ten-thousandths of a degree with the opposite sign: 450000 becomes -45
    // degrees, in radians.
    double storedAngle = stored ? -(view.CardAngle / 10000.0) * std::numbers::pi / 180 : 0.0;
    if (stored) {
        card.dX = view.LeaderDX / 100.0;
        card.dY = view.LeaderDY / 100.0;
    }
    if (type == ITEM_CONTOUR) {
        if (stored) {
            card.X += view.CardDX / 100.0;
            card.Y += view.CardDY / 100.0;
            card.Angle = storedAngle;
        }
        form.DrawCard(card);
        return;
    }
    DBCardPlacement placement = form.Placement();
    LineCards cards(object, card, form, placement, storedAngle);
    double length = object.GetLength();
    // An object without kept card points passes mode 0, which falls to the default branch: one
    // card at mid-length.
    cards.DrawByMode(stored ? placement.Mode : 0, length);
}
