#pragma once
// Picture files for the viewer's tests, made by ImageMagick in a temporary
// folder (a missing ImageMagick fails the test), and a viewer laid out with
// an image view of a known size.

#include <QColor>
#include <QEvent>
#include <QPoint>
#include <QSize>

#include <string>

class QWidget;
class TfmBitmapView;

// `convert <source> <file>`; source is ImageMagick's, e.g. "xc:red". False
// (with a test failure) when ImageMagick is missing or fails.
bool MakePicture(const std::string& file, QSize size, const std::string& source);

// Shows the viewer with its image view (the panel less the scroll bars)
// `view` pixels large.
void ShowWithView(TfmBitmapView& viewer, QSize view);

// The colour the picture box shows at (x, y).
QColor BoxPixel(TfmBitmapView& viewer, int x, int y);

// A mouse event of `type` at `at` in the widget's own pixels.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button);

// The script that runs ImageMagick's convert and tiffinfo for the tests,
// failing when the tool is missing or fails.
std::string PictureTools();
