#pragma once
// How the map draw reaches a dataset's map form: an adapter that turns each
// card the map layer places (object point, leader offset, angle) into a card
// drawing context on the request's device, asks the form whether the card
// can reach the screen and then has the form draw it.

#include "mapmodel/draw/DBCardDrawing.h"

#include <memory>

class TMapForm;
struct TMapDrawParams;

// The adapter keeps references to the form and to the request: both must
// outlive it (the draw keeps its card request until the layer draw ends).
std::unique_ptr<DBCardForm> MakeMapFormCard(TMapForm& form, const TMapDrawParams& request);
