#include "app/mainwindow/ActionImages.h"

#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TMapWindow.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class WindowImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
    }

    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
};

// The picture at tool-bar size, as the screen gets it.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

int PaintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

// The spin arrows of the height box have arrows of their own.
bool TakesPicture(const QToolButton* button)
{
    return button->arrowType() == Qt::NoArrow;
}

} // namespace

TEST_F(WindowImages, EveryToolBarControlShowsOnlyItsPicture)
{
    const auto bars = Window->findChildren<QToolBar*>();
    ASSERT_GE(bars.size(), 3);
    int buttons = 0;
    for (QToolBar* bar : bars) {
        for (QAction* place : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(place));
            if (!button)
                continue; // labels, the coordinate panel, the style sample
            ++buttons;
            const std::string name = button->defaultAction() ? button->defaultAction()->objectName().toStdString()
                                                             : button->objectName().toStdString();
            EXPECT_FALSE(button->icon().isNull()) << name;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
            // A caption beside the picture would make the button wide.
            EXPECT_LT(button->sizeHint().width(), 48) << name;
        }
    }
    // New, open, query, databases, exit; the eight plan buttons; the scale
    // and zoom lists, set-up, back and the calculator.
    EXPECT_GE(buttons, 18);
    auto* coordinates = Window->statusBar()->findChild<QToolButton*>("bObjectKoord");
    ASSERT_NE(coordinates, nullptr);
    EXPECT_FALSE(coordinates->icon().isNull());
}

TEST_F(WindowImages, MenuCommandsCarryThePicturesOfTheirButtons)
{
    for (const char* name :
         {"acNewMap", "acOpenMap", "acSaveAsMap", "acCloseMap", "acMapProperty", "acPrint", "acExit", "acAllView",
          "acViewUp", "acViewDown", "acUndoView", "acViewSetup", "acLayerManager", "acTransform", "acDataQuery",
          "acDataManger", "acLinkObject", "acBitmapView", "acSetup", "acStyleEdit", "acSetPassword", "acUserInfo",
          "acWhatsNew", "acAbout"}) {
        auto* action = Window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->icon().isNull()) << name;
    }
    // A recent map is known by its name only.
    EXPECT_TRUE(Window->acOldFile[0]->icon().isNull());
    // The command and its plan button look alike.
    EXPECT_EQ(Picture(Window->acViewUp->icon()), Picture(Window->btPlusPlan->icon()));
    EXPECT_EQ(Picture(Window->acPrint->icon()), Picture(Window->btPrintMap->icon()));
}

TEST(ActionImages, PanelButtonsShowPicturesAndThePanelKeepsItsDesignSize)
{
    TEditPanel panel;
    for (QToolButton* button : panel.findChildren<QToolButton*>()) {
        if (!TakesPicture(button))
            continue;
        const std::string name = button->objectName().toStdString();
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_TRUE(button->text().isEmpty()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }
    // Designed at 333 × 114: every row fits that width, with the editor row
    // shown and, with the editor off, with the balance button in place.
    constexpr int DESIGN_WIDTH = 333;
    for (bool editorOn : {false, true}) {
        panel.SetEditorOn(editorOn);
        EXPECT_LE(panel.minimumSizeHint().width(), DESIGN_WIDTH) << editorOn;
        EXPECT_LE(panel.sizeHint().width(), DESIGN_WIDTH) << editorOn;
    }
    // The editor row, the widest, nearly fills it.
    EXPECT_GE(panel.sizeHint().width(), DESIGN_WIDTH * 3 / 4);
    panel.show();
    EXPECT_EQ(panel.width(), DESIGN_WIDTH);
    EXPECT_EQ(panel.height(), 114);
}

TEST_F(WindowImages, DifferentCommandsHaveDifferentPictures)
{
    TEditPanel panel;
    std::vector<std::pair<std::string, QIcon>> controls;
    // Qt's own extension buttons of the bars carry the style's pictures.
    const auto ours = [](const QObject* control, const QIcon& icon) {
        return !icon.isNull() && !control->objectName().startsWith("qt_");
    };
    for (QAction* action : Window->findChildren<QAction*>())
        if (ours(action, action->icon()))
            controls.emplace_back(action->objectName().toStdString(), action->icon());
    for (QWidget* root : {static_cast<QWidget*>(Window.get()), static_cast<QWidget*>(&panel)})
        for (QToolButton* button : root->findChildren<QToolButton*>())
            if (!button->defaultAction() && ours(button, button->icon()))
                controls.emplace_back(button->objectName().toStdString(), button->icon());
    ASSERT_GE(controls.size(), 50u);

    // A command offered both in a menu and on a button shows one picture.
    const std::set<std::set<std::string>> shared = {
        {"acAllView", "btAllPlan"},  {"acViewUp", "btPlusPlan"},      {"acViewDown", "btMinusPlan"},
        {"acPrint", "btPrintMap"},   {"acLayerManager", "btLayerMap"}, {"acViewSetup", "btSetupMap"},
        {"acUndoView", "sbUndoView"},
    };
    std::map<QByteArray, std::set<std::string>> byPicture;
    for (const auto& [name, icon] : controls) {
        const QImage image = Picture(icon);
        // Drawn inside the box, neither empty nor a filled square.
        const int painted = PaintedPixels(image);
        EXPECT_GT(painted, 16) << name;
        EXPECT_LT(painted, 16 * 16) << name;
        byPicture[QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()))].insert(
            name);
    }
    for (const auto& [picture, names] : byPicture) {
        if (names.size() > 1) {
            EXPECT_TRUE(shared.count(names)) << *names.begin() << " looks like " << *names.rbegin();
        }
    }
}

TEST(ActionImages, ControlsWithoutAPictureGetNone)
{
    for (const char* name : {"", "acOldFile01", "sbHTUp", "acDataTable", "pbCurPreView", "SBSELECT"})
        EXPECT_TRUE(ActionImage(name).isNull()) << name;
    EXPECT_FALSE(ActionImage("sbSelect").isNull());
}
