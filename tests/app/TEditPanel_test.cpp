/*
 * Drives a real edit panel through its modes and its editor switch and reads the result back from
 * its child widgets. SetMode decides the status text, the pressed button and which inputs are
 * hidden, so one table row per mode holds the expected state of the whole panel. The helpers look
 * widgets up by object name, which ties the tests to those names. The panel is never shown, so the
 * checks rest on each widget's own hidden flag.
 */
#include "app/TEditPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace {

QToolButton* Button(TEditPanel& panel, const char* name)
{
    // Null when no tool button has that object name; the callers dereference the result directly,
    // so a renamed button crashes the test.
    return panel.findChild<QToolButton*>(name);
}

bool Shown(TEditPanel& panel, const char* name)
{
    auto* widget = panel.findChild<QWidget*>(name);
    // isVisible() would be false for every child here because the panel itself is not shown;
    // isHidden() tells only whether the widget was hidden itself. A missing widget counts as not
    // shown.
    return widget && !widget->isHidden();
}

} // namespace

TEST(TEditPanel, ModePressesItsButtonAloneAndShowsItsInputs)
{
    TEditPanel panel;
    const struct {
        int Mode;
        const char* Text;
        const char* Pressed;
        bool TextInputs;
        bool Card;
    } cases[] = {
        {1, "Корр. контура", "sbEditPoly", false, true},
        {2, "Корр. линии", "sbEditLine", false, true},
        {3, "Корр. текста", "sbEditText", true, false},
        {4, "Корр. сноски", "sbEditNote", true, false},
        {5, "Коор. знака", "sbEditPoint", false, false},
        {6, "Выбор объекта", "sbSelect", false, false},
        {7, "Выбор фрагмента", "sbSetView", false, false},
    };
    const char* modeButtons[] = {"sbEditPoly", "sbEditLine", "sbEditText", "sbEditNote",
                                 "sbEditPoint", "sbSelect",   "sbSetView"};
    // One panel runs through the modes in turn, so each step also proves that the button and
    // inputs of the mode before were put back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        panel.SetMode(c.Mode);
        EXPECT_EQ(panel.lbStatEdit()->text().toStdString(), c.Text);
        for (const char* name : modeButtons)
            EXPECT_EQ(Button(panel, name)->isChecked(), std::string(name) == c.Pressed) << name;
        EXPECT_EQ(Shown(panel, "edText"), c.TextInputs);
        EXPECT_EQ(Shown(panel, "edHT"), c.TextInputs);
        EXPECT_EQ(Shown(panel, "sbMemo"), !c.TextInputs);
        EXPECT_EQ(Shown(panel, "lbStatEdit"), !c.TextInputs);
        EXPECT_EQ(Shown(panel, "sbCard"), c.Card);
        EXPECT_TRUE(panel.PanelEnabled());
    }

    // Mode 0 only changes the text.
    panel.SetMode(0);
    EXPECT_EQ(panel.lbStatEdit()->text().toStdString(), "Операции редактирования");
    // sbSetView is still pressed from mode 7, the last row of the table.
    EXPECT_TRUE(Button(panel, "sbSetView")->isChecked());
}

TEST(TEditPanel, EditorRowFollowsTheEditorSwitch)
{
    TEditPanel panel;
    EXPECT_TRUE(panel.EditorOn());
    EXPECT_FALSE(panel.plOper()->isHidden());
    panel.SetEditorOn(false);
    EXPECT_TRUE(panel.plOper()->isHidden());
    panel.SetEditorOn(true);
    EXPECT_FALSE(panel.plOper()->isHidden());
}
