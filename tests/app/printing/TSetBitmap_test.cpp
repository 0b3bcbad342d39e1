// "Параметры растра:": shown from the record, stored on OK, untouched on
// Cancel, and kept open on a number it cannot read; and the export command
// around it.

#include "app/printing/MapPrintSettings.h"
#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TSetBitmap.h"
#include "app/shell/ProgramGlobals.h"
#include "foundation/ui/FolderEdit.h"
#include "mapmodel/map/TMap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The dialog and the export command work on two program-wide records. Both are copied before the
// test body runs and written back in the destructor, so a test may overwrite them freely, even if
// it stops at a failed ASSERT.
class SetBitmap : public ::testing::Test {
protected:
    ~SetBitmap() override
    {
        RastrParams() = Saved;
        PrintSettings() = SavedPrint;
    }
    RasterExportSettings Saved = RastrParams();
    MapPrintSettings SavedPrint = PrintSettings();
    RecordingUi Ui;
};

} // namespace

TEST_F(SetBitmap, ShowsTheRecordWithTheCurrentFolderForAnEmptyOne)
{
    // A reference to the live record: it prepares what the dialog shows, and after OK it reads
    // what the dialog stored.
    RasterExportSettings& r = RastrParams();
    r = RasterExportSettings{};
    // Two fields are moved off their defaults before the dialog is built. The other values checked
    // below, such as 200 dpi, a height of 297 and the name, are the defaults of a fresh record.
    r.RastrWidth = 209.7;
    r.RastrPixelFormat = 2;
    TSetBitmap dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Параметры растра:");
    EXPECT_EQ(dialog.rgrPixelFormat()->title(), " Количество цветов растра ");
    EXPECT_EQ(dialog.cbDPI()->currentText(), "200");
    EXPECT_EQ(dialog.cbDPI()->count(), 5);
    EXPECT_EQ(dialog.edWidth()->text(), "209.7");
    EXPECT_EQ(dialog.edHeight()->text(), "297");
    EXPECT_EQ(dialog.edFIleName()->text(), "rastr");
    // The record's folder is empty here, so the dialog offers the current folder in its place.
    EXPECT_EQ(dialog.dlbPathRastr()->Folder().toStdString(), CurrentFolder());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dialog.PixelFormatButton(i)->isChecked(), i == 2) << i;
    EXPECT_EQ(dialog.PixelFormatButton(5)->text(), "24 млн. цветов  (24 bit)");

    // OK stores every field, the names cut to 200 characters.
    dialog.cbDPI()->setEditText("300");
    dialog.edWidth()->setText("100.5");
    dialog.edHeight()->setText("80");
    dialog.edFIleName()->setText("plan");
    // The letter takes two bytes in UTF-8, so the limit counts characters: 200 letters are 400
    // bytes, and a cut at 200 bytes would leave only 100 of them.
    dialog.dlbPathRastr()->SetFolder(QString(250, QChar(u'п')));
    dialog.PixelFormatButton(6)->setChecked(true);
    dialog.BitBtn1()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(r.RastrDpi, 300);
    EXPECT_EQ(r.RastrWidth, 100.5);
    EXPECT_EQ(r.RastrHeight, 80);
    EXPECT_EQ(r.RastrFileName, "plan");
    EXPECT_EQ(QString::fromStdString(r.RastrFolder), QString(200, QChar(u'п')));
    EXPECT_EQ(r.RastrPixelFormat, 6);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(SetBitmap, AnUnreadableNumberKeepsTheDialogOpenOnItsField)
{
    // Each case spoils one field and keeps the others readable. Field is the object name of the
    // widget that must get the focus. A decimal comma is refused, as is an empty text, while the
    // point in 100.5 is accepted in the test above.
    const struct {
        const char* Field;
        const char* Dpi;
        const char* Width;
        const char* Height;
    } cases[] = {{"cbDPI", "двести", "10", "10"}, {"edWidth", "150", "10,5", "10"}, {"edHeight", "150", "10", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        RastrParams() = RasterExportSettings{};
        Ui.Messages.clear();
        TSetBitmap dialog;
        dialog.show();
        // Keyboard focus belongs to the active window, so the dialog is made active before the
        // failed OK moves the focus.
        QApplication::setActiveWindow(&dialog);
        dialog.cbDPI()->setEditText(c.Dpi);
        dialog.edWidth()->setText(c.Width);
        dialog.edHeight()->setText(c.Height);
        dialog.edFIleName()->setText("changed");
        dialog.BitBtn1()->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
        QWidget* focused = dialog.focusWidget();
        ASSERT_NE(focused, nullptr);
        // An editable combo box may hold the focus in its inner line edit, which has another name,
        // so the parent's name is accepted too.
        EXPECT_EQ(focused->objectName().toStdString() == c.Field ||
                      (focused->parentWidget() && focused->parentWidget()->objectName() == c.Field),
                  true)
            << focused->objectName().toStdString();
        // Nothing stored, not even the fields before the unreadable one.
        EXPECT_EQ(RastrParams().RastrDpi, 200);
        EXPECT_EQ(RastrParams().RastrFileName, "rastr");
    }
}

TEST_F(SetBitmap, CancelStoresNothing)
{
    RastrParams() = RasterExportSettings{};
    TSetBitmap dialog;
    dialog.show();
    dialog.cbDPI()->setEditText("600");
    dialog.edFIleName()->setText("other");
    dialog.BitBtn2()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(RastrParams().RastrDpi, 200);
    EXPECT_EQ(RastrParams().RastrFileName, "rastr");
}

TEST_F(SetBitmap, TheCommandOffersTheSheetSizeAndWritesOnlyOnOk)
{
    TempDir out;
    MapPrintSettings& print = PrintSettings();
    print.Scale = 1000;
    print.SetOption(poFreePage, true);
    print.SizeFX = 40;
    print.SizeFY = 30;
    // The free sheet of 40 × 30 mm, margins included, is what the command should offer. The 5 mm
    // margins leave a map area of 30 × 20 mm.
    print.Left = print.Right = print.Top = print.Bottom = 5;
    RastrParams() = RasterExportSettings{};
    RastrParams().RastrFolder = out.Path();
    RastrParams().RastrDpi = 100;
    TMap map;

    QString offered;
    // Registered before the command is called, because the command does not return until its modal
    // dialog is closed, and this callback closes it.
    WhenModal<TSetBitmap>([&](TSetBitmap& d) {
        offered = d.edWidth()->text() + " x " + d.edHeight()->text();
        d.BitBtn2()->click();
    });
    EXPECT_FALSE(PrintToBitmaps(nullptr, map, 0, 0, 0));
    // The size comes from the free sheet in the print settings and replaces the default one in the
    // raster record.
    EXPECT_EQ(offered, "40 x 30");
    EXPECT_FALSE(FileExists(out.File("rastr-1-1.bmp")));

    // Without settings the palette comes from the program folder.
    const std::string savedFolder = Globals().ProgramFolder;
    // The fixture does not save this global, so the test restores it itself once the last export
    // has returned.
    Globals().ProgramFolder = out.Path() + "/";
    WhenModal<TSetBitmap>([&](TSetBitmap& d) { d.BitBtn1()->click(); });
    // The folder holds no map.pal yet, so the command throws after OK, and the next check shows
    // that no bitmap was left behind.
    EXPECT_THROW(PrintToBitmaps(nullptr, map, 0, 0, 0), EInOutError);
    EXPECT_FALSE(FileExists(out.File("rastr-1-1.bmp")));

    WriteFileBytes(out.File("map.pal"), "0 0 0\r\n255 255 255\r\n");
    WhenModal<TSetBitmap>([&](TSetBitmap& d) {
        // Only the width is changed: 20 mm at 100 dpi are round(78.7) = 79 pixels. The height
        // stays at the offered 30 mm, which covers the sheet in one row.
        d.edWidth()->setText("20");
        d.BitBtn1()->click();
    });
    const bool done = PrintToBitmaps(nullptr, map, 0, 0, 0);
    Globals().ProgramFolder = savedFolder;
    EXPECT_TRUE(done);
    // 40 × 30 mm at 100 dpi: 157 × 118 pixels in fragments 79 pixels wide.
    EXPECT_TRUE(FileExists(out.File("rastr-1-1.bmp")));
    // The name carries the row first and then the column. 157 pixels need two fragments of at most
    // 79, so 1-2 exists and 1-3 and 2-1 do not.
    EXPECT_TRUE(FileExists(out.File("rastr-1-2.bmp")));
    EXPECT_FALSE(FileExists(out.File("rastr-1-3.bmp")));
    EXPECT_FALSE(FileExists(out.File("rastr-2-1.bmp")));
    const QImage first(QString::fromStdString(out.File("rastr-1-1.bmp")));
    EXPECT_EQ(first.size(), QSize(79, 118));
}
