// The printer and orientation dialog of the structure print over a fake
// printer of two names: what it lists and selects, what its buttons change
// on the printer at once, and its answer.

#include "documents/printing/TfmMapStructPrint.h"

#include "platform/printing/FakePrinter.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class MapStructPrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakePrinter>(std::vector<std::string>{"Лазерный", "PDF"});
        Fake = fake.get();
        Previous = SetPrinter(std::move(fake));
    }

    void TearDown() override { SetPrinter(std::move(Previous)); }

    static std::vector<std::string> Listed(const TfmMapStructPrint& dialog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.cbxPrinters->count(); ++i)
            names.push_back(dialog.cbxPrinters->itemText(i).toStdString());
        return names;
    }

    FakePrinter* Fake = nullptr;
    std::unique_ptr<Printer> Previous;
};

TEST_F(MapStructPrintDialog, ShowsThePrinterAsItIsAndChangesItAtOnce)
{
    Fake->SetPrinterIndex(1);
    Fake->SetOrientation(PrinterOrientation::Landscape);
    TfmMapStructPrint dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Печать структуры карты");
    EXPECT_TRUE(dialog.sbListPort->isChecked()) << "portrait is down before the activation";
    dialog.show();
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"Лазерный", "PDF"}));
    EXPECT_EQ(dialog.cbxPrinters->currentIndex(), 1);
    EXPECT_TRUE(dialog.sbListLands->isChecked());
    EXPECT_FALSE(dialog.sbListPort->isChecked());
    EXPECT_EQ(dialog.sbListPort->toolTip().toStdString(), "Лист вертикально");
    EXPECT_EQ(dialog.sbListLands->toolTip().toStdString(), "Лист горизонттально");

    dialog.sbListPort->click();
    EXPECT_EQ(Fake->Orientation(), PrinterOrientation::Portrait);
    EXPECT_TRUE(dialog.sbListPort->isChecked());
    dialog.sbListLands->click();
    EXPECT_EQ(Fake->Orientation(), PrinterOrientation::Landscape);

    dialog.cbxPrinters->setCurrentIndex(0);
    EXPECT_EQ(Fake->PrinterIndex(), 0);

    // The set-up of a printer that is not the system's shows nothing; the
    // display follows the printer afterwards.
    Fake->SetOrientation(PrinterOrientation::Portrait);
    Fake->SetPrinterIndex(1);
    dialog.btPrintSetup->click();
    EXPECT_TRUE(dialog.sbListPort->isChecked());
    EXPECT_EQ(dialog.cbxPrinters->currentIndex(), 1);

    // Cancel keeps what the buttons did.
    dialog.sbListLands->click();
    dialog.btCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Fake->Orientation(), PrinterOrientation::Landscape);
    EXPECT_EQ(Fake->PrinterIndex(), 1);
}

TEST_F(MapStructPrintDialog, ExecuteAnswersTrueOnlyForOk)
{
    for (const bool ok : {true, false}) {
        TfmMapStructPrint dialog;
        QTimer::singleShot(0, &dialog, [&dialog, ok] { (ok ? dialog.btOk : dialog.btCancel)->click(); });
        EXPECT_EQ(dialog.Execute(), ok);
    }
}

} // namespace
