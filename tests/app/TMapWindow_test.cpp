/*
 * Checks the title of a main window that has no map.
 */
#include "app/TMapWindow.h"

#include <gtest/gtest.h>

TEST(TMapWindow, CaptionWithoutMapIsTheProgramName)
{
    TMapWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Vorlan");
}
