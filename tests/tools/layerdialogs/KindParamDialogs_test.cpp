// Load and store of the layer kinds' own fields in their parameter dialogs,
// one table of cases per dialog.

#include "foundation/drawing/Palette.h"
#include "foundation/ui/FileNameEdit.h"
#include "foundation/ui/TColorGrid256.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TGeoPointLayer.h"
#include "mapmodel/layers/TMapGrid.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tools/layerdialogs/TGeoPointParam.h"
#include "tools/layerdialogs/TMapGridParam.h"
#include "tools/layerdialogs/TMapGroupParam.h"
#include "tools/layerdialogs/TMapLineParam.h"
#include "tools/layerdialogs/TMapPlgParam.h"
#include "tools/layerdialogs/TMapSymParam.h"
#include "tools/layerdialogs/TMapTextParam.h"
#include "tools/styleeditor/TSetTextStyle.h"

#include "ui_TGeoPointParam.h"
#include "ui_TMapGridParam.h"
#include "ui_TMapGroupParam.h"
#include "ui_TMapSymParam.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives UTF-8 bytes, the form in which the expected texts of the tables are compared, so Cyrillic
// captions match and can be printed when a check fails.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The one checked button among the named ones, or "" when none is.
std::string CheckedOf(const QWidget& dialog, const std::vector<const char*>& names)
{
    // Starts as "", the value the tables use where a stored number has no button.
    std::string checked;
    for (const char* name : names) {
        // Searches the descendants by object name. QAbstractButton covers radio buttons and tool
        // buttons, so one helper serves both kinds of group.
        auto* button = dialog.findChild<QAbstractButton*>(name);
        EXPECT_TRUE(button) << name;
        if (button && button->isChecked()) {
            // An earlier hit would have filled the string. With two buttons down the check fails
            // and the later name is returned.
            EXPECT_EQ(checked, "") << "two buttons down";
            checked = name;
        }
    }
    return checked;
}

// Presses the button as a user would: a checkable one changes state and its signals are sent,
// while a disabled one does nothing. The ASSERT leaves this helper alone, so the calling test runs
// on after a missing name.
void Click(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(name);
    ASSERT_TRUE(button) << name;
    button->click();
}

// Collects the messages the dialogs show instead of showing them.
class ShownMessages {
public:
    ShownMessages()
    {
        // Copying the hooks in force means that Message alone is replaced and the others keep
        // working.
        UiHooks hooks = CurrentUiHooks();
        // The hook holds a pointer to this object, so it must not stay installed after the object
        // is gone; the destructor sees to that.
        hooks.Message = [this](MessageKind, const std::string& text) { Texts.push_back(text); };
        FOld = InstallUiHooks(hooks);
    }
    // Puts the earlier hooks back. Nested objects must therefore end in the reverse order of their
    // creation, as locals do.
    ~ShownMessages() { InstallUiHooks(FOld); }
    std::vector<std::string> Texts;

private:
    UiHooks FOld;
};

// ---------------------------------------------------------------------------
// Storage mode and flags of the contour, line and text dialogs.

const std::vector<const char*> STORAGE_RADIOS = {"rbInternal", "rbTalv", "rbTalvVeltra"};

// One row of a load, click and store round. The rows pair the stored modes 1, 2 and 3 with
// rbInternal, rbTalv and rbTalvVeltra; 0 and 7 have no radio.
struct StorageCase {
    const char* Name;
    uint8_t ItemType;
    const char* Caption;
    const char* FlagBox;   // the kind's check box of one element flag
    // The bit behind FlagBox. The test flips it in each round and expects the other bits to stay.
    uint16_t FlagBit;
    uint16_t Mode;         // stored before
    const char* Shown;     // radio checked on opening, "" none
    const char* Chosen;    // radio clicked, nullptr none
    // With no radio clicked this equals Mode, even for 0 and 7: OK must not replace a mode it
    // could not show.
    uint16_t ModeAfterOk;
};

// In ContourTalvToInternal mode 2 opens with rbTalv down, the click moves to rbInternal, and OK
// stores 1. In ContourUnknownModeChosen mode 7 opens with no radio down, and clicking rbTalvVeltra
// stores 3.
const StorageCase STORAGE_CASES[] = {
    {"ContourTalvToInternal", IT_CONTOUR, "Параметры контурного слоя ", "cbxOtkos", EF_SLOPE, 2, "rbTalv",
     "rbInternal", 1},
    {"ContourNoneStaysNone", IT_CONTOUR, "Параметры контурного слоя ", "cbxSpline", EF_SPLINE, 0, "", nullptr, 0},
    {"ContourUnknownModeKept", IT_CONTOUR, "Параметры контурного слоя ", "cbxOtkos", EF_SLOPE, 7, "", nullptr, 7},
    {"ContourUnknownModeChosen", IT_CONTOUR, "Параметры контурного слоя ", "cbxOtkos", EF_SLOPE, 7, "",
     "rbTalvVeltra", 3},
    {"LineVeltra", IT_LINE, "Параметры слоя линий", "cbxSpline", EF_SPLINE, 3, "rbTalvVeltra", nullptr, 3},
    {"LineInternalToTalv", IT_LINE, "Параметры слоя линий", "cbxSpline", EF_SPLINE, 1, "rbInternal", "rbTalv", 2},
    {"TextTalv", IT_TEXT, "MapTextParam", "cbSizeTalv", EF_SIZE_CORRECT, 2, "rbTalv", nullptr, 2},
    {"TextNoneToVeltra", IT_TEXT, "MapTextParam", "cbSizeTalv", EF_SIZE_CORRECT, 0, "", "rbTalvVeltra", 3},
};

// Picks the dialog class by layer kind and hands ownership to the caller. A kind other than
// contour and line gets the text dialog, so a row for a further kind needs its own branch here.
std::unique_ptr<TMapItemParam> StorageDialog(uint8_t itemType)
{
    if (itemType == IT_CONTOUR)
        return std::make_unique<TMapPlgParam>();
    if (itemType == IT_LINE)
        return std::make_unique<TMapLineParam>();
    return std::make_unique<TMapTextParam>();
}

// Carries no state; the test body builds its own map and layer for each row.
class StorageModeDialogs : public testing::TestWithParam<StorageCase> {};

TEST_P(StorageModeDialogs, LoadAndStore)
{
    const StorageCase& c = GetParam();
    TMap map;
    // The three kinds in the table share StoreOutlineLayer, which has the storage mode, so one
    // cast serves them all. A kind without it stops at the next line.
    auto* layer = dynamic_cast<StoreOutlineLayer*>(AddElement(map, c.ItemType, "Слой"));
    ASSERT_TRUE(layer);
    layer->SetStorageMode(c.Mode);
    // Two rounds on the same layer, so the box is seen both loading and storing each state of the
    // flag.
    for (bool flagOn : {true, false}) {
        SCOPED_TRACE(flagOn);
        // Clears the bit and then sets it if wanted, leaving its neighbours alone. The arithmetic
        // is done in int, hence the cast back to 16 bits.
        layer->SetElementFlags(uint16_t((layer->ElementFlags() & ~c.FlagBit) | (flagOn ? c.FlagBit : 0)));
        // The first round's OK has stored ModeAfterOk. Without this reset the second round of
        // ContourTalvToInternal would open on mode 1 instead of 2.
        layer->SetStorageMode(c.Mode);
        // Taken before the dialog opens, to show after OK that the neighbouring bits were not
        // touched.
        const uint16_t otherFlags = layer->ElementFlags() & ~c.FlagBit;
        std::unique_ptr<TMapItemParam> dialog = StorageDialog(c.ItemType);
        EXPECT_EQ(Utf8(dialog->windowTitle()), c.Caption);
        dialog->SetItem(layer);
        dialog->show();
        EXPECT_EQ(CheckedOf(*dialog, STORAGE_RADIOS), c.Shown);
        auto* flag = dialog->findChild<QCheckBox*>(c.FlagBox);
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->isChecked(), flagOn);

        // Rows with nullptr leave the radios alone, which tests that OK writes the old mode back.
        if (c.Chosen)
            Click(*dialog, c.Chosen);
        flag->click();
        dialog->btOk->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(layer->StorageMode(), c.ModeAfterOk);
        // The click has reversed the box, so the stored bit must be the opposite of the one the
        // round began with.
        EXPECT_EQ((layer->ElementFlags() & c.FlagBit) != 0, !flagOn);
        EXPECT_EQ(layer->ElementFlags() & ~c.FlagBit, otherFlags);
        EXPECT_TRUE(layer->IsModified());
    }
}

// The row's Name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KindParamDialogs, StorageModeDialogs, testing::ValuesIn(STORAGE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// Changes a radio and two boxes, then cancels; the layer must show none of the three.
TEST(KindParamDialogs, ContourCancelStoresNothing)
{
    TMap map;
    auto* layer = dynamic_cast<TCADPolyLayer*>(AddElement(map, IT_CONTOUR, "Участки"));
    ASSERT_TRUE(layer);
    // Mode 2 differs from the 1 that rbInternal stands for, so a store on Cancel would be noticed.
    layer->SetStorageMode(2);
    // The set-up itself may mark the layer as modified. Clearing the mark here ties the last check
    // to the dialog.
    ClearModifiedBelow(map);
    TMapPlgParam dialog;
    dialog.SetItem(layer);
    dialog.show();
    Click(dialog, "rbInternal");
    Click(dialog, "cbxOtkos");
    Click(dialog, "cbxSpline");
    dialog.btCancel->click();
    EXPECT_EQ(layer->StorageMode(), 2);
    // The two clicks had ticked boxes that were clear on opening, so true here would mean that a
    // click or Cancel stored them.
    EXPECT_FALSE(layer->GetSlope());
    EXPECT_FALSE(layer->GetSpline());
    EXPECT_FALSE(layer->IsModified());
}

// ---------------------------------------------------------------------------
// The sign dialog's flag, only for a sign layer.

TEST(KindParamDialogs, SignLayerFlagBothWaysAndOnlyForSignLayers)
{
    TMap map;
    auto* signs = dynamic_cast<TSymLayer*>(AddElement(map, IT_SIGN, "Знаки"));
    TMapItem* contours = AddElement(map, IT_CONTOUR, "Контура");
    ASSERT_TRUE(signs);
    // Each pass sets the layer's flag and opens a fresh dialog, so the box can have its state from
    // the layer alone.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        signs->SetUseLayerSign(on);
        TMapSymParam dialog;
        EXPECT_EQ(Utf8(dialog.windowTitle()), "Свойства слоя знаков");
        dialog.SetItem(signs);
        dialog.show();
        EXPECT_EQ(dialog.ui->cbxUseDefaultStyle->isChecked(), on);
        dialog.ui->cbxUseDefaultStyle->click();
        dialog.btOk->click();
        EXPECT_EQ(signs->GetUseLayerSign(), !on);
    }

    // Another layer: the box is neither loaded nor stored into its flags.
    const uint16_t flags = contours->ElementFlags();
    TMapSymParam dialog;
    dialog.SetItem(contours);
    // Ticked before show on purpose: if opening the dialog loaded the box for a contour layer, the
    // tick would be lost and the next check would fail.
    dialog.ui->cbxUseDefaultStyle->setChecked(true);
    dialog.show();
    EXPECT_TRUE(dialog.ui->cbxUseDefaultStyle->isChecked());
    dialog.btOk->click();
    // The whole flag word is compared, so the tick must not land in any bit of the contour layer.
    EXPECT_EQ(contours->ElementFlags(), flags);
}

// ---------------------------------------------------------------------------
// Geodetic points.

const std::vector<const char*> SHAPE_BUTTONS = {"sbCircle", "sbTreug", "sbTrObr", "sbSqr", "sbRomb"};
// Both button lists stand in the order of the stored numbers: sbSqr at index 3 is stored as 3, and
// sbSolid at index 2 as 2.
const std::vector<const char*> FILL_BUTTONS = {"sbClear", "sbPoint", "sbSolid"};

// One row of three steps: the fields put into the layer, what the dialog shows for them, and what
// the layer holds after the clicks, the typing and OK.
struct GeoPointCase {
    const char* Name;
    // A set of bits, one per caption box: 7 ticks all three, 2 the height box, 4 the coordinates
    // box and 0 none.
    int32_t LabelFlags;
    uint8_t Shape;
    uint8_t Fill;
    double Size;
    double Line;
    // shown
    bool NameBox, HeightBox, KoordBox;
    const char* ShapeShown;
    const char* FillShown;
    // The size is shown with one decimal and the line width with two, so 2.26 appears as 2.3 and
    // 0.126 as 0.13.
    const char* SizeShown;
    const char* LineShown;
    // typed and clicked
    const char* ShapeChosen; // nullptr: untouched
    const char* FillChosen;
    // Kept as text so that a row can also type something that is not a number.
    const char* SizeTyped;
    const char* LineTyped;
    // stored after OK
    uint8_t ShapeAfter;
    uint8_t FillAfter;
    // OK reads the text back even where nothing was typed. A layer with 2.26 therefore ends with
    // 2.3, the rounded value that was on show.
    double SizeAfter;
    double LineAfter;
    // True where a typed number cannot be read; then exactly one message is expected, otherwise
    // none.
    bool ErrorShown;
};

// The last two rows fix the order of storing. With size "abc" the new shape and fill are stored,
// but neither size nor line is, although "0.5" is a good line width. With line "x" the size 3 is
// already stored and the line stays 0.3. Shape 9 and fill 5 have no button and come back
// unchanged.
const GeoPointCase GEOPOINT_CASES[] = {
    {"SizeTwoLineQuarter", GEOPOINT_SHOW_NAME, 0, 0, 1.5, 0, true, false, false, "sbCircle", "sbClear", "1.5",
     "0.00", "sbSqr", "sbSolid", "2", "0.25", 3, 2, 2.0, 0.25, false},
    {"AllCaptionsRhombDot", 7, 4, 1, 2.26, 0.126, true, true, true, "sbRomb", "sbPoint", "2.3", "0.13", nullptr,
     nullptr, nullptr, nullptr, 4, 1, 2.3, 0.13, false},
    {"UnknownShapeAndFillKept", 0, 9, 5, 1, 0.1, false, false, false, "", "", "1.0", "0.10", nullptr, nullptr,
     nullptr, nullptr, 9, 5, 1.0, 0.1, false},
    {"BadSizeKeepsSizeAndLine", 2, 1, 2, 1.5, 0.3, false, true, false, "sbTreug", "sbSolid", "1.5", "0.30",
     "sbTrObr", "sbClear", "abc", "0.5", 2, 0, 1.5, 0.3, true},
    {"BadLineKeepsLineOnly", 4, 2, 0, 1.5, 0.3, false, false, true, "sbTrObr", "sbClear", "1.5", "0.30", nullptr,
     nullptr, "3", "x", 2, 0, 3.0, 0.3, true},
};

class GeoPointDialog : public testing::TestWithParam<GeoPointCase> {};

TEST_P(GeoPointDialog, LoadAndStore)
{
    const GeoPointCase& c = GetParam();
    TMap map;
    auto* layer = dynamic_cast<TGeoPointLayer*>(AddElement(map, IT_GEOPOINT, "Пункты"));
    ASSERT_TRUE(layer);
    layer->LabelFlags = c.LabelFlags;
    layer->MarkerShape = c.Shape;
    layer->Fill = c.Fill;
    layer->MarkerSize = c.Size;
    layer->LineWidth = c.Line;
    layer->MarkerColor = 0x0000FF;
    // Leaves the modified mark clear after the fields were filled, so the mark checked at the end
    // comes from the dialog.
    ClearModifiedBelow(map);

    // Made before the dialog and so destroyed after it: a message sent at any time in the dialog's
    // life is collected.
    ShownMessages messages;
    TGeoPointParam dialog;
    dialog.SetItem(layer);
    dialog.show();
    EXPECT_EQ(dialog.ui->cbNamePoint->isChecked(), c.NameBox);
    EXPECT_EQ(dialog.ui->cbHeightPoint->isChecked(), c.HeightBox);
    EXPECT_EQ(dialog.ui->cbKoord->isChecked(), c.KoordBox);
    EXPECT_EQ(CheckedOf(dialog, SHAPE_BUTTONS), c.ShapeShown);
    EXPECT_EQ(CheckedOf(dialog, FILL_BUTTONS), c.FillShown);
    EXPECT_EQ(Utf8(dialog.ui->edSize->text()), c.SizeShown);
    EXPECT_EQ(Utf8(dialog.ui->edLine->text()), c.LineShown);

    if (c.ShapeChosen)
        Click(dialog, c.ShapeChosen);
    if (c.FillChosen)
        Click(dialog, c.FillChosen);
    if (c.SizeTyped)
        dialog.ui->edSize->setText(c.SizeTyped);
    if (c.LineTyped)
        dialog.ui->edLine->setText(c.LineTyped);
    // The expected colour is the one the grid itself reports, so the check does not depend on
    // which cell it picks for the layer's colour.
    const uint32_t cellColor = dialog.ui->cgSymbol->GetColor();
    dialog.btOk->click();

    // Holds for the rows with bad numbers too: the message does not keep the dialog open.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(layer->MarkerColor, cellColor);
    EXPECT_EQ(layer->MarkerShape, c.ShapeAfter);
    EXPECT_EQ(layer->Fill, c.FillAfter);
    EXPECT_DOUBLE_EQ(layer->MarkerSize, c.SizeAfter);
    EXPECT_DOUBLE_EQ(layer->LineWidth, c.LineAfter);
    // No caption box was clicked, so OK must leave the caption bits as they were.
    EXPECT_EQ(layer->LabelFlags, c.LabelFlags);
    EXPECT_TRUE(layer->IsModified());
    EXPECT_EQ(messages.Texts.size(), c.ErrorShown ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(KindParamDialogs, GeoPointDialog, testing::ValuesIn(GEOPOINT_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// Stores through one dialog and loads through a second one. The inner block destroys the first, so
// the texts can come from the layer alone.
TEST(KindParamDialogs, GeoPointReopensWithStoredSizes)
{
    TMap map;
    auto* layer = dynamic_cast<TGeoPointLayer*>(AddElement(map, IT_GEOPOINT, "Пункты"));
    ASSERT_TRUE(layer);
    {
        TGeoPointParam dialog;
        dialog.SetItem(layer);
        dialog.show();
        dialog.ui->edSize->setText("2");
        dialog.ui->edLine->setText("0.25");
        dialog.btOk->click();
    }
    TGeoPointParam dialog;
    dialog.SetItem(layer);
    dialog.show();
    // The typed "2" returns as "2.0", since the text is formed again from the stored number.
    EXPECT_EQ(Utf8(dialog.ui->edSize->text()), "2.0");
    EXPECT_EQ(Utf8(dialog.ui->edLine->text()), "0.25");
}

// The caption boxes write to the layer at the click, while the size waits for OK. Cancel therefore
// drops the size but does not take the captions back.
TEST(KindParamDialogs, GeoPointCaptionsChangeAtOnceAndCancelKeepsThem)
{
    TMap map;
    auto* layer = dynamic_cast<TGeoPointLayer*>(AddElement(map, IT_GEOPOINT, "Пункты"));
    ASSERT_TRUE(layer);
    layer->LabelFlags = GEOPOINT_SHOW_NAME | GEOPOINT_SHOW_HEIGHT;
    layer->MarkerSize = 1.5;
    ClearModifiedBelow(map);
    TGeoPointParam dialog;
    dialog.SetItem(layer);
    dialog.show();
    // A pending edit of the other sort, to be lost on Cancel.
    dialog.ui->edSize->setText("4");
    dialog.ui->cbHeightPoint->click();
    // Height was on, so the click removes its bit and leaves the name bit.
    EXPECT_EQ(layer->LabelFlags, GEOPOINT_SHOW_NAME);
    dialog.ui->cbKoord->click();
    EXPECT_EQ(layer->LabelFlags, GEOPOINT_SHOW_NAME | GEOPOINT_SHOW_COORDINATES);
    EXPECT_TRUE(layer->IsModified());
    dialog.btCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(layer->LabelFlags, GEOPOINT_SHOW_NAME | GEOPOINT_SHOW_COORDINATES);
    EXPECT_DOUBLE_EQ(layer->MarkerSize, 1.5);
}

// The font buttons open the text style dialog on the caption's font; its
// OK writes the font back at once, and the return reloads every field.
TEST(KindParamDialogs, GeoPointFontButtonsEditTheirFontAndReload)
{
    struct FontCase {
        const char* Button;
        // A pointer to member, so the same test body can read and write whichever of the three
        // fonts the row names.
        StoredFontDesc TGeoPointLayer::*Font;
        bool Accept;
    };
    // The fourth row repeats the coordinates font with Cancel, to show that the sub-dialog's
    // changes are then dropped.
    const FontCase cases[] = {
        {"btNameFont", &TGeoPointLayer::NameFont, true},
        {"btHeightFont", &TGeoPointLayer::HeightFont, true},
        {"btKoordFont", &TGeoPointLayer::CoordinatesFont, true},
        {"btKoordFont", &TGeoPointLayer::CoordinatesFont, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + (c.Accept ? " OK" : " Cancel"));
        TMap map;
        auto* layer = dynamic_cast<TGeoPointLayer*>(AddElement(map, IT_GEOPOINT, "Пункты"));
        ASSERT_TRUE(layer);
        (layer->*c.Font).Font.FontHeight = 12;
        ClearModifiedBelow(map);
        // A copy made before the click, to be compared with the font the style dialog starts from.
        const TFontDesc before = (layer->*c.Font).Font;
        TGeoPointParam dialog;
        dialog.SetItem(layer);
        dialog.show();
        // These two edits are not stored. They are there to be replaced when the fields are loaded
        // again.
        dialog.ui->edSize->setText("9.9");
        dialog.edName->setText("не сохранено");

        bool seen = false;
        // The click further down blocks in the style dialog's own event loop, so the work inside
        // it must be queued first. A zero timer fires once that loop runs. The lambda refers to
        // locals, which is sound because the click returns before they end.
        QTimer::singleShot(0, &dialog, [&] {
            auto* style = dynamic_cast<TSetTextStyle*>(QApplication::activeModalWidget());
            if (!style) {
                // Some other modal window would block the click for good, so it is closed. The
                // flag then stays false and the check after the click reports it.
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            // The sub-dialog must open on the font of the pressed button, with height 12.
            EXPECT_EQ(style->FontDesc, before);
            style->FontDesc.FontHeight = 20;
            style->FontDesc.FontStyle = TSetTextStyle::STYLE_BOLD;
            if (c.Accept)
                style->accept();
            else
                style->reject();
        });
        // Returns once the style dialog has closed; by then the timer's function has run.
        Click(dialog, c.Button);
        EXPECT_TRUE(seen);
        EXPECT_EQ((layer->*c.Font).Font.FontHeight, c.Accept ? 20 : 12);
        // Accepting the sub-dialog is enough to mark the layer, before the outer OK.
        EXPECT_EQ(layer->IsModified(), c.Accept);
        // Back from the sub-dialog: typed values give way to the layer's.
        EXPECT_EQ(Utf8(dialog.ui->edSize->text()), "1.5");
        // The name is loaded again like the size. The expected size 1.5 is a new layer's own, as
        // this test sets none.
        EXPECT_EQ(Utf8(dialog.edName->text()), "Пункты");
        // Cancelling the outer dialog does not undo a font that was accepted: the height stays 20.
        dialog.btCancel->click();
        EXPECT_EQ((layer->*c.Font).Font.FontHeight, c.Accept ? 20 : 12);
    }
}

// ---------------------------------------------------------------------------
// Grid layer.

struct GridCase {
    const char* Name;
    uint8_t GridType;
    const char* SystemName;
    const char* ShownType; // "" none
    const char* ChosenType;
    // A std::string because one row builds a name of 250 letters.
    std::string TypedName; // empty: untouched
    // A double because the control is given fractions here, such as 7.5.
    double CountTyped;     // negative: untouched
    uint8_t TypeAfter;
    std::string NameAfter;
    // The count is stored whole: 7.5 gives 8 and 2.4 gives 2. Rows that type nothing keep the 12
    // set by the test.
    int32_t CountXAfter;
};

// LongNameCut types 250 letters and expects the first 200. Type 5 has no radio, so none is down on
// opening and OK keeps the 5.
const GridCase GRID_CASES[] = {
    {"PlanSheetsUnchanged", GRID_PLAN_SHEETS, "Местная прямоугольная", "rbPlanGrid", nullptr, "", -1,
     GRID_PLAN_SHEETS, "Местная прямоугольная", 12},
    {"ToCoordinateGrid", GRID_PLAN_SHEETS, "", "rbPlanGrid", "rbCoordGrid", "Гаусса-Крюгера 1942 года", 7.5,
     GRID_COORDINATES, "Гаусса-Крюгера 1942 года", 8},
    {"LongNameCut", GRID_COORDINATES, "Условная прямоугольная", "rbCoordGrid", nullptr, std::string(250, 'q'), 2.4,
     GRID_COORDINATES, std::string(200, 'q'), 2},
    {"UnknownTypeKept", 5, "своя", "", nullptr, "", -1, 5, "своя", 12},
};

class GridDialog : public testing::TestWithParam<GridCase> {};

TEST_P(GridDialog, LoadAndStore)
{
    const GridCase& c = GetParam();
    TMap map;
    auto* grid = dynamic_cast<TMapGrid*>(AddElement(map, IT_GRID, "Сетка"));
    ASSERT_TRUE(grid);
    grid->GridType = c.GridType;
    grid->SystemName.SetText(c.SystemName);
    // A seven-digit value with a half and a negative one with a quarter need both range and
    // decimals in the controls. Both are exact in binary, so any loss comes from the dialog.
    grid->StartX = 6065000.5;
    grid->StartY = -250.25;
    grid->StepX = 250;
    grid->StepY = 500;
    grid->CountX = 12;
    grid->CountY = 8;
    ClearModifiedBelow(map);

    TMapGridParam dialog;
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Параметры сетки планов");
    dialog.SetItem(grid);
    EXPECT_EQ(dialog.GetGrid(), grid);
    dialog.show();
    EXPECT_EQ(CheckedOf(dialog, {"rbPlanGrid", "rbCoordGrid"}), c.ShownType);
    // The name is read as the combo's text, not as an index, so an own name such as "своя" shows
    // as well.
    EXPECT_EQ(Utf8(dialog.ui->cbNameSystem->currentText()), c.SystemName);
    EXPECT_DOUBLE_EQ(dialog.ui->seStartX->value(), 6065000.5);
    EXPECT_DOUBLE_EQ(dialog.ui->seStartY->value(), -250.25);
    EXPECT_DOUBLE_EQ(dialog.ui->seStepX->value(), 250);
    EXPECT_DOUBLE_EQ(dialog.ui->seStepY->value(), 500);
    EXPECT_DOUBLE_EQ(dialog.ui->seCountX->value(), 12);
    EXPECT_DOUBLE_EQ(dialog.ui->seCountY->value(), 8);

    if (c.ChosenType)
        Click(dialog, c.ChosenType);
    if (!c.TypedName.empty())
        dialog.ui->cbNameSystem->setEditText(QString::fromStdString(c.TypedName));
    // Zero would be a real count, so a negative number marks the rows that leave it alone.
    if (c.CountTyped >= 0)
        dialog.ui->seCountX->setValue(c.CountTyped);
    // Changed in each row, so even PlanSheetsUnchanged has one edit to store: 500 becomes 125.5
    // while the other numbers stay.
    dialog.ui->seStepY->setValue(125.5);
    dialog.btOk->click();

    EXPECT_EQ(grid->GridType, c.TypeAfter);
    EXPECT_EQ(grid->SystemName.Text(), c.NameAfter);
    EXPECT_EQ(grid->CountX, c.CountXAfter);
    EXPECT_EQ(grid->CountY, 8);
    EXPECT_DOUBLE_EQ(grid->StartX, 6065000.5);
    EXPECT_DOUBLE_EQ(grid->StartY, -250.25);
    EXPECT_DOUBLE_EQ(grid->StepX, 250);
    EXPECT_DOUBLE_EQ(grid->StepY, 125.5);
    EXPECT_TRUE(grid->IsModified());
}

INSTANTIATE_TEST_SUITE_P(KindParamDialogs, GridDialog, testing::ValuesIn(GRID_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// With a contour layer GetGrid gives nullptr, yet OK still stores the name, a field that does not
// need a grid.
TEST(KindParamDialogs, GridDialogOnAnotherLayerStoresBaseFieldsOnly)
{
    TMap map;
    TMapItem* contours = AddElement(map, IT_CONTOUR, "Контура");
    TMapGridParam dialog;
    dialog.SetItem(contours);
    EXPECT_EQ(dialog.GetGrid(), nullptr);
    dialog.show();
    dialog.edName->setText("Контура 2");
    dialog.btOk->click();
    EXPECT_EQ(contours->Name(), "Контура 2");
}

// ---------------------------------------------------------------------------
// Groups. "{maps}" and "{other}" stand for two folders of the test; the map
// lies in {maps}, and {other}/old.mpk exists.

struct GroupCase {
    const char* Name;
    uint8_t Independent;
    const char* FileName;  // stored before
    // The numbers 0 to 3 stand for rbRemote, rbShown, rbDuplicated and rbOwn, in that order.
    uint8_t LinkType;
    const char* ShownType;
    const char* ShownPage;
    const char* ShownFolder;
    // Empty in the nested rows: no link radio is down, although the group may hold a link type.
    const char* ShownLink;
    const char* ChosenType;
    const char* ChosenLink;
    // An empty text is a real entry that clears the field, so nullptr is needed to mean untouched.
    const char* TypedFile; // nullptr: untouched
    uint8_t IndependentAfter;
    const char* FileAfter; // in stored form
    uint8_t LinkAfter;
};

// A typed name without a folder is joined to the folder on show: "new.mpk" goes to {other} because
// old.mpk exists there and moved the folder. A missing file leaves the map's folder on show, yet
// its untouched name is stored as it was. An empty name is not joined, and "D:\\arch\\cover.mpk"
// keeps its own folder. A group left nested or made nested keeps its file name and link type.
const GroupCase GROUP_CASES[] = {
    {"BareNameJoinedToMapFolder", 0, "", 0, "rbIndependent", "GroupFile", "{maps}", "rbRemote", nullptr,
     "rbDuplicated", "cover.mpk", 0, "{maps}\\cover.mpk", 2},
    {"ExistingFileMovesTheFolder", 0, "{other}\\old.mpk", 1, "rbIndependent", "GroupFile", "{other}", "rbShown",
     nullptr, nullptr, "new.mpk", 0, "{other}\\new.mpk", 1},
    {"MissingFileKeepsMapFolder", 0, "{other}\\gone.mpk", 3, "rbIndependent", "GroupFile", "{maps}", "rbOwn",
     nullptr, nullptr, nullptr, 0, "{other}\\gone.mpk", 3},
    {"EmptyNameNotJoined", 0, "", 1, "rbIndependent", "GroupFile", "{maps}", "rbShown", nullptr, nullptr, "", 0, "",
     1},
    {"NameWithFolderKept", 0, "", 0, "rbIndependent", "GroupFile", "{maps}", "rbRemote", nullptr, nullptr,
     "D:\\arch\\cover.mpk", 0, "D:\\arch\\cover.mpk", 0},
    {"NestedShowsEmptyPage", 1, "keep.mpk", 2, "rbNested", "Group", "{maps}", "", nullptr, nullptr, nullptr, 1,
     "keep.mpk", 2},
    {"IndependentBecomesNested", 0, "{other}\\old.mpk", 1, "rbIndependent", "GroupFile", "{other}", "rbShown",
     "rbNested", nullptr, nullptr, 1, "{other}\\old.mpk", 1},
    {"NestedBecomesIndependent", 1, "", 0, "rbNested", "Group", "{maps}", "", "rbIndependent", "rbOwn",
     "part.mpk", 0, "{maps}\\part.mpk", 3},
};

class GroupDialog : public testing::TestWithParam<GroupCase> {
protected:
    // Makes both folders and an empty old.mpk. Its existence is what counts, not its content. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("maps") && QDir(Root.path()).mkpath("other"));
        QFile old(Root.filePath("other/old.mpk"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // A local folder of the test, in the form the given place wants.
    std::string Expand(const char* pattern, bool stored) const
    {
        std::string text = pattern;
        for (const char* folder : {"maps", "other"}) {
            const std::string key = std::string("{") + folder + "}";
            std::string local = Root.filePath(folder).toStdString();
            // The layer holds stored paths while the dialog's folder label shows local ones, so
            // the caller says which form it compares with.
            if (stored)
                local = ToStoredPath(local);
            // Searches from the start after each replacement. This ends because the inserted
            // folder path does not contain the key.
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, key.size(), local);
        }
        return text;
    }

    // A new folder for each test, deleted with its contents when the fixture is destroyed.
    QTemporaryDir Root;
};

TEST_P(GroupDialog, LoadAndStore)
{
    const GroupCase& c = GetParam();
    TMap map;
    // Needed before the dialog opens: the map's folder is what the dialog shows when the group has
    // no existing file. Here the map has just a name; no map file is written.
    map.SetFileName(Root.filePath("maps/plan.map").toStdString());
    auto* group = dynamic_cast<TMapGroup*>(AddElement(map, IT_GROUP, "Кадастр"));
    ASSERT_TRUE(group);
    group->SetIndependent(c.Independent);
    group->SetFileName(Expand(c.FileName, true));
    group->SetFileLinkType(c.LinkType);
    ClearModifiedBelow(map);

    TMapGroupParam dialog;
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Параметры покрытия");
    dialog.SetGroup(group);
    EXPECT_EQ(dialog.Item(), group);
    dialog.show();
    // isHidden asks about the box's own state, so a hidden parent page could not make this check
    // pass.
    EXPECT_TRUE(dialog.cbxDrawCount->isHidden());
    EXPECT_EQ(CheckedOf(dialog, {"rbIndependent", "rbNested"}), c.ShownType);
    // Pages are told apart by object name: "GroupFile" for an independent group and "Group" for a
    // nested one.
    EXPECT_EQ(Utf8(dialog.ui->nbGroupParam->currentWidget()->objectName()), c.ShownPage);
    EXPECT_EQ(Utf8(dialog.ui->dlbGroupFile->text()), Expand(c.ShownFolder, false));
    EXPECT_EQ(CheckedOf(dialog, {"rbRemote", "rbShown", "rbDuplicated", "rbOwn"}), c.ShownLink);

    if (c.ChosenType) {
        Click(dialog, c.ChosenType);
        // The page must change at the click, before OK.
        EXPECT_EQ(Utf8(dialog.ui->nbGroupParam->currentWidget()->objectName()),
                  std::string(c.ChosenType) == "rbNested" ? "Group" : "GroupFile");
    }
    // Comes after the type. In NestedBecomesIndependent no link radio was down while nested; then
    // rbOwn is chosen and stored as 3.
    if (c.ChosenLink)
        Click(dialog, c.ChosenLink);
    if (c.TypedFile)
        dialog.ui->edFileName->SetFileName(QString::fromUtf8(c.TypedFile));
    dialog.btOk->click();

    EXPECT_EQ(group->Independent(), c.IndependentAfter);
    EXPECT_EQ(group->FileName(), Expand(c.FileAfter, true));
    EXPECT_EQ(group->FileLinkType(), c.LinkAfter);
    // Expected of the rows without an edit too: OK alone marks the group.
    EXPECT_TRUE(group->IsModified());
}

INSTANTIATE_TEST_SUITE_P(KindParamDialogs, GroupDialog, testing::ValuesIn(GROUP_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KindParamDialogs, GroupNameCutToSixtyAndFileFieldDefaults)
{
    TMap map;
    TMapItem* group = AddElement(map, IT_GROUP, "Кадастр");
    TMapGroupParam dialog;
    // The field holds a file mask until a group is set.
    EXPECT_EQ(Utf8(dialog.ui->edFileName->FileName()), "*.mpk");
    // The filter is a list of pairs, a caption and then its mask, separated by bars.
    EXPECT_EQ(Utf8(dialog.ui->edFileName->Dialog().Filter), "Файлы покрытий (*.mpk)|*.mpk|Все файлы (*.*)|*.*");
    dialog.SetItem(group);
    dialog.show();
    // Set in code, past the edit's own limit.
    dialog.edName->setText(QString(70, QChar(0x0436)));
    dialog.btOk->click();
    // The cut counts characters, not bytes. This letter takes two bytes in UTF-8, so the 60 that
    // remain fill 120 bytes; a cut at 60 bytes would leave 30.
    EXPECT_EQ(QString::fromStdString(group->Name()), QString(60, QChar(0x0436)));
}

} // namespace
