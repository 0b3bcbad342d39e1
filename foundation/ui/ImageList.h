#pragma once
// A list of images of one size, addressed by index (tree nodes, tool
// buttons and pages refer to their images by index).

#include <QPixmap>
#include <vector>

class ImageList {
public:
    ImageList(int width, int height) : FWidth(width), FHeight(height) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // An image of another size is scaled to the list's size.
    int Add(const QPixmap& image);
    // A null pixmap for an index outside the list.
    QPixmap Image(int index) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QPixmap> FImages;
};
