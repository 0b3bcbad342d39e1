#pragma once
// The vector picture both metafile canvases are checked with; the external
// converters that turn their files back into pixels are shared with other
// tests (tests/support/ExternalTools.h).

#include "platform/canvas/Canvas.h"
#include "tests/support/ExternalTools.h"

#include <QImage>
#include <string>
#include <vector>

// Draws a picture of w × h pixels that uses every kind of call the map
// drawing makes: fills, thick outlines, arcs and pies, rounded corners,
// hatches, text (turned and aligned), a clip, colour and monochrome bitmaps.
// The picture is drawn on the canvas as it is (white in the tests). `skip`
// leaves one element out (by its number), for checking that the comparison
// notices a missing element; `elements` has a bit for each element drawn.
constexpr int FIXTURE_ELEMENTS = 11;
constexpr unsigned ALL_ELEMENTS = (1u << FIXTURE_ELEMENTS) - 1;
void DrawFixture(Canvas& canvas, int skip = -1, unsigned elements = ALL_ELEMENTS);
// Shapes whose coordinates lie far outside the picture (hundreds of
// thousands of pixels) and whose visible parts cross it.
void DrawFarShapes(Canvas& canvas);
constexpr int FIXTURE_WIDTH = 480;
constexpr int FIXTURE_HEIGHT = 320;

class TempDir;
// With VORLAN_KEEP_METAFILES naming a folder, copies the files and the
// reference render there, to look at a failed comparison.
void KeepForInspection(const TempDir& dir, const std::vector<std::string>& files, const QImage& reference);
