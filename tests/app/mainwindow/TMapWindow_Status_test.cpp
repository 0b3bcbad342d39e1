/*
 * Checks how the main window reports the object under edit: the status labels, the card button
 * with its hidden flag, and the painted sample of the current layer's style. The fixture builds a
 * window in a temporary program folder, opens an empty map and makes a layer current that records
 * what is written into it. The tests then hand the window a stored contour or a new current layer,
 * call the update, click or paint method, and read labels, messages, canvas calls or pixels.
 * Window, settings, user and style switches are program-wide state, so set-up and tear-down order
 * matters.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/TEditPanel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the card-hidden flag of every object written back into it.
class CardRecordingLayer : public TMapLayer {
public:
    CardRecordingLayer(TMapObj* owner, uint8_t itemType, int32_t styleCode = -1)
        : TMapLayer(owner), FStyleCode(styleCode)
    {
        SetItemType(itemType);
    }
    int32_t GetLayerStyleCode() override { return FStyleCode; }
    bool AddObject(TEditObj& obj) override
    {
        StoredCardHidden.push_back(obj.GetCardHidden());
        return true;
    }
    bool ReplaceObject(TEditObj& obj) override
    {
        StoredCardHidden.push_back(obj.GetCardHidden());
        return true;
    }
    // One entry for each write, whether it came as an add or a replace, in the order of the calls.
    // Comparing the whole vector therefore checks the number of writes as well as the flag.
    std::vector<bool> StoredCardHidden;

private:
    int32_t FStyleCode;
};

constexpr int32_t AREA_CODE = 401;

// One area style of a plain green fill (0x00BBGGRR) with an outline of the
// same colour.
std::shared_ptr<TStyleFile> GreenAreaStyles()
{
    auto file = std::make_shared<TStyleFile>();
    auto style = std::make_unique<TFSContur>();
    style->SetCod(AREA_CODE);
    auto variant = std::make_unique<TFSSymContur>();
    variant->SetScale(500);
    // The element is given the raw address of its variant. Moving the unique pointers below hands
    // over ownership but does not move the objects, so this address stays good.
    auto element = std::make_unique<TCINorm>(variant.get());
    element->SetColor(0x00C000);
    element->BrushStyle = 0;
    element->OutlineWidth = 0;
    element->OutlineColor = 0x00C000;
    variant->Add(std::move(element));
    style->Add(std::move(variant));
    file->Root().Add(std::move(style));
    return file;
}

class ObjectStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is built, so that the ini file written next to it in the temporary
        // folder is the one beside the program.
        SetProgramFileName(Dir.File("vorlan"));
        // No start map: the first activation then asks for nothing.
        WriteFileBytes(Dir.File("vorlan.ini"), "[MapEdit]\r\nVorlanOpenState=0\r\n");
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Window->FormActivate();
        Window->DMMapView->resize(400, 300);
        Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
        auto layer = std::make_unique<CardRecordingLayer>(Window->Map(), IT_CONTOUR);
        // The map owns the layer after the move below. This plain pointer only observes it and
        // ends with the window's map.
        Contours = layer.get();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(Contours);

        UsersFileUser record;
        record.Login = "ivanov";
        record.Level = 1;
        record.Active = true;
        auto user = std::make_unique<MUser>(Dir.File("users.bin"));
        user->Assign(UsersFile{}, record);
        Globals().CurrentUser = std::move(user);
        // Messages raised during set-up are dropped, so a test that counts messages sees only its
        // own.
        Ui.Messages.clear();
    }

    void TearDown() override
    {
        // The window goes first, while the globals released below still exist.
        Window.reset();
        // The text sample test points this switch at a style file in its own local scope, so the
        // pointer must not be carried into the next test.
        Switches().SimpleStyleFile = nullptr;
        ReleaseGlobals();
        Globals().CurrentUser.reset();
        Globals().Cfg.reset();
        FreeDatabaseGroups();
        SetProgramPalette(nullptr);
        SetProgramFileName("");
    }

    // A contour as a pick from the layer gives it: stored, card kept.
    std::unique_ptr<TEditObj> StoredContour()
    {
        auto obj = std::make_unique<TEditObj>(Window->DMMapView);
        obj->ResetForKind(EDIT_CONTOUR);
        // A square with a side of 100. The expected label texts rest on it: four points and a
        // perimeter of 4 * 100 = 400.
        for (const TDblPoint& p : {TDblPoint{0, 0}, TDblPoint{100, 0}, TDblPoint{100, 100}, TDblPoint{0, 100}})
            obj->AddPoint(p.X, p.Y);
        // Cleared after the points are added, so that the contour passes for one just read from
        // its layer.
        obj->SetModified(false);
        auto locator = std::make_unique<TFindPolyData>();
        // The locator tells where the object came from. The card test relies on it when it looks
        // for the written contour in this layer.
        locator->Layer = Contours;
        obj->SetLocator(std::move(locator));
        obj->SetCardKept(true);
        return obj;
    }

    // A new current layer of the item type; its styles come by the code.
    void MakeCurrentLayer(uint8_t itemType, int32_t styleCode)
    {
        auto layer = std::make_unique<CardRecordingLayer>(Window->Map(), itemType, styleCode);
        // The layer becomes current before the map owns it. That works because moving the unique
        // pointer leaves the layer at the same address.
        Window->Map()->SetCurrentLayer(layer.get());
        Window->Map()->Add(std::move(layer));
    }

    QToolButton* CardButton() const { return Window->EditPanel()->findChild<QToolButton*>("sbCard"); }
    static std::string Text(const QLabel* label) { return label->text().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    CardRecordingLayer* Contours = nullptr;
};

} // namespace

TEST_F(ObjectStatus, LabelsFollowTheObjectUnderEditOnlyInTheSelectAndPointModes)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    Window->SetEditObj(StoredContour());
    // The index counts from zero, so 2 is the third point (100, 100). The labels turn it into "3
    // из 4" and "100.00 : 100.00".
    Window->EditObj()->SetCurrent(2);
    ASSERT_EQ(Window->DMMapView->MouseMode(), mmPoint);

    Window->UpdateObjectStatus();
    EXPECT_EQ(Text(Window->lbObject), "контур");
    EXPECT_EQ(Text(Window->lbPoints), "3 из 4");
    EXPECT_EQ(Text(Window->lbObjectKoord), "100.00 : 100.00");
    EXPECT_EQ(Text(Window->lbPerimetr), "400.00 м");
    EXPECT_EQ(Window->lbPerimetr->toolTip().toStdString(), "периметр контура");

    // In the frame modes the labels keep what they showed.
    Window->DMMapView->SetMouseMode(mmZoomFrame);
    // The object is taken away while a frame mode is on, so the old text below can only be a label
    // left untouched. The same call in the select mode then clears them.
    Window->SetEditObj(nullptr);
    Window->UpdateObjectStatus();
    EXPECT_EQ(Text(Window->lbObject), "контур");

    Window->DMMapView->SetMouseMode(mmSelect);
    Window->UpdateObjectStatus();
    EXPECT_EQ(Text(Window->lbObject), " n/a");
    for (const QLabel* label : {Window->lbPoints, Window->lbObjectKoord, Window->lbPerimetr, Window->lbSquare})
        EXPECT_EQ(Text(label), "");
}

TEST_F(ObjectStatus, HiddenCardIsStoredWithTheContour)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    Window->SetEditObj(StoredContour());
    Window->UpdateCardButton();
    EXPECT_TRUE(Window->GetObjectCard());
    EXPECT_TRUE(CardButton()->isChecked());

    // The user lets the button up: the card goes hidden.
    CardButton()->setChecked(false);
    // In Qt setChecked does not emit clicked, so the handler is called by hand after the button
    // has taken the state that a real click would give it.
    Window->sbCardClick();
    EXPECT_FALSE(Window->GetObjectCard());
    EXPECT_FALSE(CardButton()->isChecked());
    EXPECT_TRUE(Ui.Messages.empty());

    Window->FinishInput();
    // Exactly one write is expected, and the stored flag is the reverse of what GetObjectCard
    // returned.
    EXPECT_EQ(Contours->StoredCardHidden, std::vector<bool>{true});

    // A contour without a card of its own leaves the button up.
    auto noCard = StoredContour();
    noCard->SetCardKept(false);
    Window->SetEditObj(std::move(noCard));
    // Pressed on purpose, since otherwise a button that was already up would pass the check
    // without any update.
    CardButton()->setChecked(true);
    Window->UpdateCardButton();
    EXPECT_FALSE(CardButton()->isChecked());
}

TEST_F(ObjectStatus, CardButtonWithoutLineOrContourWarnsAndPopsUp)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    // The button is put down first, as a click would leave it. The handler must then undo that
    // state as well as warn, because there is no line or contour to apply it to.
    CardButton()->setChecked(true);
    Window->sbCardClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Выберите линию или контур\rи повторите операцию");
    EXPECT_FALSE(CardButton()->isChecked());
    EXPECT_FALSE(Window->GetObjectCard());
}

TEST_F(ObjectStatus, CardSwitchDoesNothingWhileTheEditorIsOff)
{
    Window->SetEditObj(StoredContour());
    Window->SetObjectCard(true);
    EXPECT_TRUE(Window->GetObjectCard());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(ObjectStatus, StyleSampleWithoutCurrentLayerIsAWhiteBox)
{
    Window->Map()->SetCurrentLayer(nullptr);
    RecordingCanvas canvas(40, 20, 96);
    Window->pbCurPreViewPaint(canvas, 40, 20);
    const auto rects = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Brush->Color(), 0xFFFFFFu);
    EXPECT_TRUE(rects[0].Pen->IsStock());
    // The pen is null, so the rectangle's right and bottom reach past the box.
    EXPECT_EQ(rects[0].Args, (std::vector<int64_t>{0, 0, 41, 21}));

    // The box on the window paints the same through its own canvas.
    Window->CreateObjectStatusControls();
    // Grabbing the widget runs its real paint path. The last pixel is read because a rectangle one
    // short at the right or bottom would leave just that edge unpainted.
    const QImage shown = Window->pbCurPreView->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 255, 255));
}

TEST_F(ObjectStatus, StyleSampleOfALineLayerWithoutItsStyleIsASilverBox)
{
    MakeCurrentLayer(IT_LINE, 1234);
    RecordingCanvas canvas(40, 20, 96);
    Window->pbCurPreViewPaint(canvas, 40, 20);
    const auto rects = canvas.CallsNamed("Rectangle");
    // The white box comes first and the silver one is drawn over it, so the second call holds the
    // result.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].Brush->Color(), 0xC0C0C0u);
    EXPECT_EQ(rects[1].Args, (std::vector<int64_t>{0, 0, 41, 21}));
    EXPECT_TRUE(canvas.CallsNamed("Polyline").empty());
}

TEST_F(ObjectStatus, StyleSampleOfATextLayerWritesCentredLettersOverFourBands)
{
    // The switch keeps a plain pointer, so this object has to live until the painting is done.
    TFileStyle simple;
    auto style = std::make_unique<TTextStyle>();
    style->Code = 500;
    simple.Add(std::move(style));
    Switches().SimpleStyleFile = &simple;
    // The layer's code has to equal the style's code 500, or the sample would find no text style.
    MakeCurrentLayer(IT_TEXT, 500);

    RecordingCanvas canvas(40, 20, 96);
    Window->pbCurPreViewPaint(canvas, 40, 20);
    std::vector<uint32_t> bandColours;
    for (const CanvasCall& call : canvas.CallsNamed("Rectangle"))
        bandColours.push_back(call.Brush->Color());
    // Five rectangles for four bands: the first is the white box under the whole sample, followed
    // by the bands in white, silver, grey and black.
    EXPECT_EQ(bandColours, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000}));
    const auto texts = canvas.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "АБаб");
    const TSize size = canvas.GetTextExtent("АБаб");
    // The extent is measured on the same canvas, so the check does not depend on font metrics. A
    // text 24 wide, for example, would start at (40 - 24) / 2 = 8.
    EXPECT_EQ(texts[0].Args, (std::vector<int64_t>{(40 - size.cx) / 2, (20 - size.cy) / 2}));
}

TEST_F(ObjectStatus, StyleSampleOfAContourLayerFillsTheInnerRectangleInsideAFrame)
{
    Window->Map()->SetStyleFile(GreenAreaStyles());
    // The code ties the layer to the one style in the map's style file. With another code the
    // green fill would not be found.
    MakeCurrentLayer(IT_CONTOUR, AREA_CODE);
    QImage image(40, 30, QImage::Format_ARGB32);
    // Magenta is none of the expected colours, so a pixel that the sample leaves unpainted fails
    // the checks.
    image.fill(Qt::magenta);
    {
        // The inner block ends the painter before the pixels are read from the image.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        Window->pbCurPreViewPaint(canvas, 40, 30);
    }
    // Colours 0x00BBGGRR: the fixture's green fill in the middle, the black
    // frame at the edge, the grey band between frame and fill at the bottom.
    EXPECT_EQ(image.pixel(20, 15), qRgb(0, 0xC0, 0));
    EXPECT_EQ(image.pixel(0, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 27), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixel(20, 2), qRgb(0xFF, 0xFF, 0xFF));
}
