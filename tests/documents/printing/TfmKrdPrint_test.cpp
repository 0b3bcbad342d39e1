/*
 * Checks that ShowKrdPrint opens a modal form only for a list with objects in it. A zero timer set
 * before each call finds the form from within its event loop, counts it and rejects it, which lets
 * the blocking call return.
 */
#include "documents/printing/TfmKrdPrint.h"

#include "foundation/survey/TGeoObj.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TfmKrdPrint, ShowsModallyOnlyForObjects)
{
    std::vector<std::unique_ptr<TGeoObj>> list;
    int shown = 0;
    auto closeShown = [&] {
        if (auto* form = dynamic_cast<TfmKrdPrint*>(QApplication::activeModalWidget())) {
            ++shown;
            EXPECT_EQ(form->ObjectCount(), 1);
            form->reject();
        }
    };
    QTimer::singleShot(0, closeShown);
    ShowKrdPrint(list);
    // Fires the timer still waiting after the empty call; left over, it could close the second
    // form instead.
    QApplication::processEvents();
    EXPECT_EQ(shown, 0);
    list.push_back(std::make_unique<TGeoObj>());
    QTimer::singleShot(0, closeShown);
    ShowKrdPrint(list);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(list.size(), 1u);
}
