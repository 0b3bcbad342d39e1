// The simple style picker: the list of one kind with the preselection, two
// styles of one name told apart, the modal run, the style editor opened on
// the same file, and the previews and list samples against a reference.

#include "tools/styleeditor/TSelectStyleDlg.h"
#include "tools/styleeditor/TStyleEdit.h"

#include "tests/tools/styleeditor/StylePickerTestSupport.h"

#include "foundation/styles/TLineStyle.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/QtCanvas.h"

#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SelectStyleDlgTest : public ::testing::Test {
protected:
    TempDir Dir;
    std::string FileName = Dir.File("styles.mst");
    std::unique_ptr<TFileStyle> Styles = MakeSimpleStyles(FileName);
    TSelectStyleDlg Dialog;

    void Open(uint16_t kind, int32_t code)
    {
        Dialog.StyleFile = Styles.get();
        Dialog.KindFilter = kind;
        Dialog.StyleCode = code;
        Dialog.show();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Dialog.lbStyleName()->count(); ++i)
            names.push_back(Dialog.lbStyleName()->item(i)->text().toStdString());
        return names;
    }
    TMapStyle* CurrentEntryStyle() const { return TSelectStyleDlg::EntryStyle(Dialog.lbStyleName()->currentItem()); }
};

struct PreselectCase {
    const char* Name;
    uint16_t Kind;
    int32_t Code;
    std::vector<std::string> Names;
    int32_t CurrentCode; // 0: no current style
    int CurrentRow;
};

class SelectStyleDlgPreselect : public SelectStyleDlgTest, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(SelectStyleDlgPreselect, ListsOneKindSortedAndSelectsTheCode)
{
    const PreselectCase& c = GetParam();
    Open(c.Kind, c.Code);
    EXPECT_EQ(Names(), c.Names);
    EXPECT_EQ(Dialog.lbStyleName()->currentRow(), c.CurrentRow);
    if (c.CurrentCode == 0) {
        // The first entry is only highlighted; OK would return the code
        // the caller gave.
        EXPECT_EQ(Dialog.CurrentStyle, nullptr);
        EXPECT_EQ(Dialog.StyleCode, c.Code);
        EXPECT_EQ(Dialog.lbCodStyle()->text(), "00000000");
        return;
    }
    ASSERT_NE(Dialog.CurrentStyle, nullptr);
    EXPECT_EQ(Dialog.CurrentStyle->Code, c.CurrentCode);
    EXPECT_EQ(CurrentEntryStyle(), Dialog.CurrentStyle);
    EXPECT_EQ(Dialog.StyleCode, c.CurrentCode);
    EXPECT_EQ(Dialog.lbCodStyle()->text().toStdString(), std::to_string(c.CurrentCode));
}

const PreselectCase PRESELECT_CASES[] = {
    {"Polygon", 1, 100002, {"Газон", "Пашня"}, 100002, 1},
    {"Text", 3, 300001, {"Подпись"}, 300001, 0},
    // The second of two styles of one name, found by its code.
    {"SecondOfOneName", 2, 200003, {"Граница", "Дубль", "Дубль"}, 200003, 2},
    {"UnknownCode", 2, 123, {"Граница", "Дубль", "Дубль"}, 0, 0},
    // A code of another kind is not offered in this list.
    {"CodeOfAnotherKind", 2, 100001, {"Граница", "Дубль", "Дубль"}, 0, 0},
    {"NoStyleOfTheKind", 4, 100001, {}, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectStyleDlgPreselect, ::testing::ValuesIn(PRESELECT_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each entry carries its own style: a click on either of two entries of one
// name shows and picks that very style.
TEST_F(SelectStyleDlgTest, EntriesOfOneNameAreToldApart)
{
    Open(2, 200001);
    QListWidget& list = *Dialog.lbStyleName();
    for (int row : {2, 1, 2}) {
        SCOPED_TRACE(row);
        list.setCurrentRow(row);
        emit list.itemClicked(list.item(row));
        TMapStyle* style = TSelectStyleDlg::EntryStyle(list.item(row));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Name, "Дубль");
        EXPECT_EQ(Dialog.CurrentStyle, style);
        EXPECT_EQ(Dialog.StyleCode, style->Code);
    }
    EXPECT_NE(TSelectStyleDlg::EntryStyle(list.item(1)), TSelectStyleDlg::EntryStyle(list.item(2)));
    EXPECT_EQ(Dialog.StyleCode, 200003);
}

TEST_F(SelectStyleDlgTest, ModalPickReturnsTheCode)
{
    struct Run {
        const char* Name;
        std::function<void(TSelectStyleDlg&)> Act;
        int Result;
        int32_t Code;
    };
    const Run runs[] = {
        {"ClickAndOk",
         [](TSelectStyleDlg& d) {
             d.lbStyleName()->setCurrentRow(1);
             d.btOK()->click();
         },
         QDialog::Accepted, 200002},
        {"DoubleClick",
         [](TSelectStyleDlg& d) {
             d.lbStyleName()->setCurrentRow(2);
             emit d.lbStyleName()->itemDoubleClicked(d.lbStyleName()->item(2));
         },
         QDialog::Accepted, 200003},
        {"OkUntouched", [](TSelectStyleDlg& d) { d.btOK()->click(); }, QDialog::Accepted, 200001},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.Name);
        Dialog.StyleFile = Styles.get();
        Dialog.KindFilter = 2;
        Dialog.StyleCode = 200001;
        bool preselected = false;
        WhenModal<TSelectStyleDlg>([&](TSelectStyleDlg& d) {
            preselected = d.lbStyleName()->currentItem()->text() == QString::fromUtf8("Граница");
            run.Act(d);
        });
        EXPECT_EQ(Dialog.exec(), run.Result);
        EXPECT_TRUE(preselected);
        EXPECT_EQ(Dialog.StyleCode, run.Code);
    }
}

// The editor opens on the picker's file, kind and style; when it ends with
// OK the file is read again and the editor's current style is selected.
// Cancel keeps the list as it was. The button and a click on the preview
// both open it.
TEST_F(SelectStyleDlgTest, EditorOpensOnTheFileAndItsOkReloads)
{
    Open(2, 200002);
    TMapStyle* before = Dialog.CurrentStyle;
    std::string openedOn;
    int32_t openedCode = 0;
    uint16_t openedKind = 0;
    WhenModal<TStyleEdit>([&](TStyleEdit& editor) {
        openedOn = editor.StyleFile() ? editor.StyleFile()->FileName() : "";
        openedCode = editor.GetCurrentCode();
        openedKind = editor.KindFilter();
        editor.reject();
    });
    // A click on the preview opens the editor too.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Dialog.pbPreView(), &click);
    EXPECT_EQ(openedOn, FileName);
    EXPECT_EQ(openedCode, 200002);
    EXPECT_EQ(openedKind, 2);
    EXPECT_EQ(Dialog.CurrentStyle, before);
    EXPECT_EQ(Dialog.StyleCode, 200002);

    WhenModal<TStyleEdit>([&](TStyleEdit& editor) {
        editor.StyleFile()->FindByCode(200003)->Name = "Аллея";
        editor.StyleFile()->SetModified(true);
        editor.SelectByCode(200003);
        editor.OkClick();
    });
    Dialog.btStyleEdit()->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Аллея", "Граница", "Дубль"}));
    EXPECT_EQ(Dialog.StyleCode, 200003);
    ASSERT_NE(Dialog.CurrentStyle, nullptr);
    EXPECT_EQ(Dialog.CurrentStyle->Name, "Аллея");
    EXPECT_EQ(CurrentEntryStyle(), Dialog.CurrentStyle);
    EXPECT_EQ(Styles->FindByCode(200003), Dialog.CurrentStyle);
}

// A picker whose file cannot be opened by the editor says so and keeps its
// list.
TEST_F(SelectStyleDlgTest, EditorOnAMissingFileReportsTheError)
{
    RecordingUi ui;
    Open(2, 200001);
    std::filesystem::remove(FileName);
    Dialog.btStyleEdit()->click();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Dialog.StyleCode, 200001);
    EXPECT_EQ(Names().size(), 3u);
}

uint32_t Pixel(const QImage& image, int x, int y)
{
    return QColorToRgb(image.pixelColor(x, y));
}

// Whether a pixel of the colour lies in the box.
bool InkIn(const QImage& image, const QRect& box, uint32_t color)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (Pixel(image, x, y) == color)
                return true;
    return false;
}

// The previews of "Газон", "Граница" and "Подпись" side by side at 4 pixels
// per mm (200 × 140 each), and below them their list entries (200 × 20).
QImage DrawPreviews(TFileStyle& styles)
{
    QImage image(600, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int32_t codes[] = {100001, 200001, 300001};
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < 3; ++i) {
        TMapStyle* style = styles.FindByCode(codes[i]);
        {
            QtCanvas canvas(painter, QPoint(-200 * i, 0));
            TSelectStyleDlg::PaintPreview(canvas, style, 200, 140, 4);
        }
        TSelectStyleDlg::PaintEntry(painter, QRect(200 * i, 140, 200, 20), *style, Qt::white, Qt::black, 4);
    }
    painter.end();
    return image;
}

TEST_F(SelectStyleDlgTest, PreviewsAndSamplesMatchTheReference)
{
    QImage image = DrawPreviews(*Styles);
    // Bands and frame.
    EXPECT_EQ(Pixel(image, 0, 70), 0x000000u);
    EXPECT_EQ(Pixel(image, 405, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 405, 50), 0xC0C0C0u);
    EXPECT_EQ(Pixel(image, 405, 90), 0x808080u);
    // Polygon: the yellow under-layer and green hatch inside a 2-pixel blue
    // outline at 10 pixels in.
    EXPECT_TRUE(InkIn(image, QRect(9, 60, 3, 1), 0xFF0000));
    EXPECT_TRUE(InkIn(image, QRect(40, 40, 20, 20), 0x00FFFF));
    EXPECT_TRUE(InkIn(image, QRect(40, 40, 20, 20), 0x008000));
    EXPECT_EQ(Pixel(image, 5, 5), 0xFFFFFFu);
    // Line: red dashes from (10, 10) towards (133, 46).
    EXPECT_TRUE(InkIn(image, QRect(208, 8, 8, 6), 0x0000FF));
    EXPECT_EQ(Pixel(image, 380, 20), 0xFFFFFFu);
    // Text: blue letters about the centre, none in the corners.
    EXPECT_TRUE(InkIn(image, QRect(470, 60, 60, 20), 0xFF0000));
    EXPECT_FALSE(InkIn(image, QRect(405, 5, 20, 20), 0xFF0000));
    // Samples at the right end of each entry: the outline, the line, the
    // text; the names at the left.
    EXPECT_TRUE(InkIn(image, QRect(150, 142, 48, 16), 0xFF0000));
    EXPECT_TRUE(InkIn(image, QRect(350, 142, 48, 16), 0x0000FF));
    EXPECT_TRUE(InkIn(image, QRect(550, 142, 48, 16), 0xFF0000));
    EXPECT_FALSE(InkIn(image, QRect(0, 140, 140, 20), 0xFF0000));
    ExpectMatchesReference(image, std::string(STYLE_PICKER_EXPECTED_DIR) + "/select_style_previews.png", 48, 80);
}

// The dialog paints its preview through the same routine on every paint
// request.
TEST_F(SelectStyleDlgTest, PreviewWidgetShowsTheCurrentStyle)
{
    Open(1, 100001);
    QImage shot = Dialog.pbPreView()->grab().toImage();
    EXPECT_EQ(Pixel(shot, 0, shot.height() / 2), 0x000000u);
    EXPECT_TRUE(InkIn(shot, QRect(30, 30, 40, 40), 0x00FFFF));
}

} // namespace
