/*
 * Checks the shared image lists behind dmImages() and the copying of a tree image into a label.
 * The shared object is only read, and the test that adds an image works on its own TdmImages.
 */
#include "foundation/ui/TdmImages.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(TdmImages, ElementAndStateImages)
{
    TdmImages& images = dmImages();
    EXPECT_EQ(&images, &dmImages());
    ASSERT_EQ(images.ilMapItem.Count(), TdmImages::MAP_ITEM_IMAGES);
    for (int i = 0; i < images.ilMapItem.Count(); ++i)
        EXPECT_EQ(images.ilMapItem.Image(i).size(), QSize(16, 16));
    ASSERT_EQ(images.ilMapState.Count(), 5);
    // The list holds five images, but the states start at 1, so entry 0 is left out.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(images.ilMapState.Image(i).size(), QSize(32, 16));
    // The four states look different.
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 4; ++j)
            EXPECT_NE(images.ilMapState.Image(i).toImage(), images.ilMapState.Image(j).toImage()) << i << j;
    EXPECT_EQ(images.ilTools.Width(), 18);
    EXPECT_EQ(images.ilPageImages.Height(), 16);
}

TEST(TdmImages, TreeObjectImageGoesIntoAnImageControl)
{
    TdmImages images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.ilTreeObjects.Add(red);
    QLabel label;
    images.GetTreeObjectImage(0, label);
    EXPECT_EQ(label.pixmap().toImage().pixel(3, 3), QColor(Qt::red).rgb());
    // Index 5 is past the only image added, and must clear the label instead of leaving the red
    // one.
    images.GetTreeObjectImage(5, label);
    EXPECT_TRUE(label.pixmap().isNull());
}
