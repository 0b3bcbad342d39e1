/*
 * Stores pixmaps in order of adding, so an index stays valid as the list grows.
 */
#include "foundation/ui/ImageList.h"

int ImageList::Add(const QPixmap& image)
{
    // Scaling ignores the aspect ratio: 32 × 16 becomes 16 × 16 by halving the width.
    if (image.width() == FWidth && image.height() == FHeight)
        FImages.push_back(image);
    else
        FImages.push_back(image.scaled(FWidth, FHeight));
    return Count() - 1;
}

QPixmap ImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FImages[size_t(index)];
}
