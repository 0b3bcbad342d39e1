#pragma once
// Drawing of one stored contour or line object inside a layer draw: the
// object's vertices go through the context's screen list, clipped to the
// view, to the area or line style (or the layer's easy style), followed by
// the vertex markers and the selection outline. The context holds all that
// the layer prepared; the drawer keeps nothing between objects.
//
// Exceptions of the styles pass to the layer, which skips the object.

#include "mapmodel/draw/VectorClipper.h"
#include "mapmodel/draw/VectorDrawContext.h"

#include <cstdint>
#include <span>

class TAMObject;

class VectorObjectDrawer {
public:
    explicit VectorObjectDrawer(VectorDrawContext& context) : FContext(context), FClipper(context) {}

    // Fill and outline of a closed object (3 points or more) in the passes
    // the context allows, then its number label.
    void DrawContourObject(const TAMObject& object);
    // An open object along the line style, in runs where it leaves the view.
    void DrawLineObject(const TAMObject& object);
    // The same for an object whose points are still the store's words
    // (Y, X per point; see StoreLayerDraw::StoredPoints): converted to the
    // screen straight from them, or loaded into the object first where it
    // leaves the view. Empty words: the object's own points.
    void DrawContourObject(TAMObject& object, std::span<const int32_t> storedPoints);
    void DrawLineObject(TAMObject& object, std::span<const int32_t> storedPoints);

    // Straight lines through the points with the selection pen.
    void SelectionOutline(const TLinePoints& list);
    // Upright crosses on the list's vertices (kinds 2, 3, 4) and marks on
    // the object's corners replaced by fillets, inside the device rectangle.
    void VertexMarkers(const TLinePoints& list, const TAMObject& object);

    // Whether a box touches or crosses the view (the object then needs the
    // region work).
    bool IsBorderBox(double minX, double maxX, double minY, double maxY) const;

private:
    enum class RunKind { ContourOutline, Line };

    // A closed object wholly in view, its points on the screen list.
    void DrawContourInView(const TAMObject& object);
    void DrawNumberIfWanted(const TAMObject& object, double minX, double maxX, double minY, double maxY);

    // The outline walk over the object's points (closed: back to the first
    // point), drawing the runs that lie in or pass the view.
    void WalkRuns(const TAMObject& object, int count, bool closed, RunKind kind);
    // Draws the screen list as a run and clears it.
    void FlushRun(const TAMObject& object, RunKind kind, bool withMarkers);
    void FlushLongRun(const TAMObject& object, RunKind kind);
    void DrawMarkersIfWanted(const TAMObject& object);
    void DrawObjectNumber(const TAMObject& object, double minX, double maxX, double minY, double maxY);

    VectorDrawContext& FContext;
    VectorClipper FClipper;
};
