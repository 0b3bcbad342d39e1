// The program started on the demo, the sign mode entered on the signs layer,
// a sign picked in the picker tool window as the user clicks it, the sign
// finished, the map closed, and the signs' store read back from its file.

#include "tests/samples/DemoProgramRun.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/ProgramMain.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFiles.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/styleeditor/TSelSymbol.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const char* const SIGNS_LAYER = "Условные знаки";

// How many signs of each number the layer holds.
std::map<int32_t, int> SignCounts(TMapObj* element)
{
    std::map<int32_t, int> counts;
    auto* layer = dynamic_cast<TSymLayer*>(element);
    if (!layer)
        return counts;
    for (TEditObjPtr obj = layer->FindFirstObject(); obj; obj = layer->FindNextObject())
        ++counts[obj->SignNumber()];
    return counts;
}

void ClickRow(QListView* list, int row)
{
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    const QPoint global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

TEST(DemoSignPicker, ASignPickedInTheToolWindowIsStoredWithItsCode)
{
    DemoProgramRun run;

    std::map<int32_t, int> before;
    int32_t picked = 0;
    bool closed = false;
    ProgramSteps steps;
    steps.ServerName = "vorlan-demo-signpicker-test-" + std::to_string(QCoreApplication::applicationPid());
    steps.MessageLoop = [&](TMapWindow& window) {
        window.resize(900, 700);
        window.show();
        window.FormActivate();
        ASSERT_NE(window.Map(), nullptr);
        auto* signs = dynamic_cast<TSymLayer*>(window.Map()->FindByName(SIGNS_LAYER));
        ASSERT_NE(signs, nullptr);
        before = SignCounts(signs);
        window.Map()->SetCurrentLayer(signs);
        window.CurrentLayerChanged();

        window.SetEditorOn(true);
        window.SetEditMode(emSymbol);
        TSelSymbol* picker = window.SignPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_FALSE(picker->isModal());
        // Every sign of the demo's style library, at the view's scale.
        ASSERT_EQ(picker->Symbols().Count(), 3);
        EXPECT_DOUBLE_EQ(picker->PreviewScale(), window.GetScaleDenominator());

        // The user clicks the last sign whose code is not the layer's own.
        int row = picker->Symbols().Count() - 1;
        while (row > 0 && picker->Symbols().Item(row)->Cod() == signs->GetLayerStyleCode())
            --row;
        picked = picker->Symbols().Item(row)->Cod();
        ClickRow(picker->lbxSymbol, row);
        ASSERT_EQ(picker->GetSymbolCode(), picked);
        window.FinishInput();
        window.WaitForDrawEnd();

        // The picker's place went into the settings.
        picker->move(123, 45);
        EXPECT_EQ(Globals().Cfg->SymListX, 123);
        EXPECT_EQ(Globals().Cfg->SymListY, 45);

        closed = window.CloseMap();
        // It listed the closed map's signs: it went with the map.
        EXPECT_EQ(window.SignPicker(), nullptr);
    };
    run.Run(steps);
    EXPECT_TRUE(closed);
    ASSERT_NE(picked, 0);

    // The map read back as the program opens it.
    {
        TMap& map = run.Reopen();
        std::map<int32_t, int> expected = before;
        ++expected[picked];
        EXPECT_EQ(SignCounts(map.FindByName(SIGNS_LAYER)), expected);
    }
}

} // namespace
