/*
 * Drives the print dialog through its own controls and handlers and checks what reaches the fake
 * printer and the program-wide print settings. The fixture installs the printer and a fresh record
 * before each test and puts the earlier ones back afterwards. The dialog reads both when it is
 * shown, so a test that wants other starting values sets them before calling Shown. Messages to
 * the user are collected in Ui, where the tests count them.
 */
#include "app/printing/TPrintMap.h"

#include "foundation/drawing/DrawHelpers.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/printing/FakePrinter.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The dialog over a fake printer, shown (so it is filled) without a map.
class PrintDialog : public ::testing::Test {
protected:
    PrintDialog()
    {
        auto fake = std::make_unique<FakePrinter>(std::vector<std::string>{"Первый", "Второй"});
        // Taken before the move, which leaves the unique_ptr null. The installed printer is owned
        // elsewhere, and this pointer only lets the tests reach it.
        Fake = fake.get();
        Previous = SetPrinter(std::move(fake));
        PrintSettings() = MapPrintSettings{};
        PrintSettings().fViewRamk = true;
        PrintSettings().WidthRamk = 0.5;
        PrintSettings().Copies = 1;
    }
    ~PrintDialog() override
    {
        // The dialogs are local to the test bodies, so they are gone before the fake printer is
        // replaced here.
        SetPrinter(std::move(Previous));
        PrintSettings() = Saved;
    }

    std::unique_ptr<TPrintMap> Shown()
    {
        auto dialog = std::make_unique<TPrintMap>();
        // The centre is set before show, because showing fills the preview from it. The dialog is
        // not run modally, so the test goes on and can press its buttons.
        dialog->CenterX = 100;
        dialog->CenterY = 200;
        dialog->show();
        return dialog;
    }

    // Initialised before the constructor body runs, so it holds the record as it was before the
    // body resets it.
    MapPrintSettings Saved = PrintSettings();
    std::unique_ptr<Printer> Previous;
    FakePrinter* Fake = nullptr;
    RecordingUi Ui;
};

} // namespace

TEST_F(PrintDialog, FillsFromThePrinterAndTheRecord)
{
    PrintSettings().NamePrint = "Второй";
    auto d = Shown();
    EXPECT_TRUE(d->Ready());
    EXPECT_EQ(d->cbListPrint->count(), 2);
    EXPECT_EQ(d->cbListPrint->currentText(), "Второй");
    EXPECT_EQ(Fake->PrinterIndex(), 1);
    EXPECT_EQ(d->lbPLW->text(), "210");
    EXPECT_EQ(d->lbPLH->text(), "297");
    EXPECT_TRUE(d->sbListPort->isChecked());
    EXPECT_TRUE(d->lbError->text().isEmpty());
    EXPECT_EQ(d->cbViewScale->currentText(), "47.50%");
    EXPECT_EQ(d->edRamkWidth->text(), "0.50");
    EXPECT_FALSE(d->pnlListSize->isEnabled());
    EXPECT_DOUBLE_EQ(d->dmViewPrint->GetCenterX(), 100);
    EXPECT_DOUBLE_EQ(d->dmViewPrint->GetScale(), 1.0);
    // The preview view sits on the map area of the page image.
    EXPECT_EQ(d->dmViewPrint->geometry().left(), d->Layout().MapArea.Left);
    EXPECT_EQ(d->dmViewPrint->width(), d->Layout().MapArea.Width());

    // Landscape asks the printer again.
    d->sbListLands->click();
    EXPECT_EQ(Fake->Orientation(), PrinterOrientation::Landscape);
    EXPECT_EQ(d->lbPLW->text(), "297");
    EXPECT_EQ(PrintSettings().PageOrient, 1);

    // Another printer in the list becomes current and is remembered.
    d->cbListPrint->setCurrentIndex(0);
    // The handler is called directly, so the check does not depend on which signal of the combo
    // box the dialog listens to.
    d->cbListPrintChange();
    EXPECT_EQ(Fake->PrinterIndex(), 0);
    EXPECT_EQ(PrintSettings().NamePrint, "Первый");

    // The whole sheet fits the window; zoom steps are 1.25.
    d->resize(900, 600);
    d->sbAllViewClick();
    EXPECT_LE(d->pbAllList->height(), 600);
    // The lower bound keeps a tiny page from passing as one that fits the window.
    EXPECT_GT(d->pbAllList->height(), 300);
    const double zoom = PrintSettings().PreviewZoom;
    d->btPlusPlanClick();
    EXPECT_NEAR(PrintSettings().PreviewZoom, zoom * 1.25, 1e-12);
    d->cbViewScale->setEditText("100%");
    d->cbViewScaleClick();
    EXPECT_NEAR(PrintSettings().PreviewZoom, 1.0, 1e-12);
    // At a zoom of 1 a screen pixel stands for its true size in millimetres, for example 25.4 / 96
    // = 0.2646 on a 96 dpi screen.
    EXPECT_NEAR(d->dmViewPrint->ScaleCorrection(), 25.4 / ScreenPixelsPerInch(), 1e-12);
}

TEST_F(PrintDialog, APrinterThatCannotReportIsMarked)
{
    Fake->FailMetrics = true;
    auto d = Shown();
    EXPECT_EQ(d->lbError->text(), "!!!^");
    EXPECT_TRUE(d->PrinterError());
}

TEST_F(PrintDialog, OnlyTheButtonsCloseIt)
{
    auto d = Shown();
    d->close();
    EXPECT_TRUE(d->isVisible());
    // Escape normally rejects a QDialog. Sending the key straight to the dialog makes the check
    // independent of the keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d.get(), &escape);
    EXPECT_TRUE(d->isVisible());
    d->btCancel->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(PrintDialog, FrameWidthStaysBetweenTheSpinLimits)
{
    auto d = Shown();
    // Changed in the record only, while the edit field still shows 0.50. The buttons step from the
    // record: one click takes 0.1 to 0.05, and the other four leave it there.
    PrintSettings().WidthRamk = 0.1;
    for (int i = 0; i < 5; ++i)
        d->sbRamkWidthDown->click();
    EXPECT_NEAR(PrintSettings().WidthRamk, 0.05, 1e-9);
    PrintSettings().WidthRamk = 49.97;
    for (int i = 0; i < 5; ++i)
        d->sbRamkWidthUp->click();
    // One step of 0.05 goes through from 49.97, and the remaining four clicks add nothing, so the
    // value comes to rest slightly above 50.
    EXPECT_NEAR(PrintSettings().WidthRamk, 50.02, 1e-9);
    EXPECT_EQ(d->edRamkWidth->text(), "50.02");

    // A width that is no number keeps the stored one and is reported.
    d->edRamkWidth->setText("толсто");
    d->edRamkWidthChange();
    EXPECT_NEAR(PrintSettings().WidthRamk, 50.02, 1e-9);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    Ui.Messages.clear();

    // The fixture starts with the frame switched on, so one click switches it off.
    d->cbRamka->click();
    EXPECT_FALSE(PrintSettings().fViewRamk);
    EXPECT_FALSE(d->edRamkWidth->isEnabled());
}

TEST_F(PrintDialog, FreeSheetInPagesAndItsPageCounts)
{
    auto d = Shown();
    d->rbMLFree->click();
    EXPECT_TRUE(PrintSettings().HasOption(poFreePage));
    EXPECT_TRUE(d->pnlListSize->isEnabled());

    d->seListX->setValue(4);
    // Entering the field switches the size to pages, and leaving it stores the count, so the two
    // handlers are called in that order.
    d->seListXEnter();
    EXPECT_TRUE(d->rbForPage->isChecked());
    d->seListXExit();
    // A reference to the live record, so the checks further down see what later edits store.
    const MapPrintSettings& s = PrintSettings();
    const double p = s.PrintableWidth * 25.4 / s.DpiX;
    const double n = (s.OffsetX + s.RightGap) * 25.4 / s.DpiX;
    EXPECT_NEAR(s.SizeFX, 4 * p - 3 * n + n, 1e-9);
    // The field shows whole millimetres, 756 here, while the record keeps the exact 756.07 or so.
    EXPECT_EQ(d->edMapLW->value(), static_cast<int>(std::nearbyint(s.SizeFX)));

    // Back to millimetres: the counts follow the size.
    d->edMapLW->setValue(520);
    d->edMapLWExit();
    EXPECT_TRUE(d->rbForSize->isChecked());
    EXPECT_EQ(s.SizeFX, 520);
    EXPECT_EQ(d->seListX->value(), s.SheetsAcross);
    // With 10 mm margins on this printer, about 514 mm divided by 196 mm of printable width gives
    // 2 whole pages, plus one for the rest.
    EXPECT_EQ(s.SheetsAcross, 3);
}

TEST_F(PrintDialog, PrintLaysOutTheMapOrRefusesAndStaysOpen)
{
    auto d = Shown();
    // Margins that leave no map area: a warning, the dialog stays.
    d->edLeftOrd->setValue(150);
    // 150 + 60 mm take up the whole 210 mm of paper width, so nothing is left for the map.
    d->edRightOrd->setValue(60);
    d->btPrint->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Finished());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    Ui.Messages.clear();

    d->edLeftOrd->setValue(10);
    d->edRightOrd->setValue(10);
    d->cbScale->setEditText("500");
    d->cbScaleChange();
    // Called after the scale is set, because the ground distance covered by 10 preview pixels
    // depends on it. Moving up changes X alone.
    d->sbScrUpClick(10);
    d->btPrint->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const MapPrintSettings& s = PrintSettings();
    EXPECT_DOUBLE_EQ(s.Scale, 500);
    EXPECT_EQ(s.Left, 10);
    // Moved up by 10 preview pixels at 1:500 and the preview's density.
    EXPECT_GT(d->CenterX, 100);
    EXPECT_DOUBLE_EQ(d->CenterY, 200);
    // The frame is laid out around the shifted centre, not around the one the dialog was opened
    // with.
    EXPECT_NEAR((s.MapFrame.TopX + s.MapFrame.BottomX) / 2, d->CenterX, 1e-9);
    EXPECT_EQ(s.MapRect.Width(), 4960 - 2 * 236);
}
