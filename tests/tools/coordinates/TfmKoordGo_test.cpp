#include "tools/coordinates/TfmKoordGo.h"

#include "foundation/persistence/TextHelpers.h"
#include "platform/core/TextUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/GeoReference.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An angle typed into the field: whole degrees, minutes to 0.001'.
QString Typed(const TGeoAngle& angle)
{
    const double minutes = angle.Minutes + angle.Seconds / 60;
    return QString::fromStdString(Format("%3.0fo%6.3f'", angle.Degrees, minutes));
}

class KoordGo : public ::testing::Test {
protected:
    void SetUp() override { InitGeoReference(DefaultGeoReference()); }
    void TearDown() override { InitGeoReference(DefaultGeoReference()); }

    // Runs the dialog modally, clicking `button` once it is up; the result.
    int RunClicking(QAbstractButton* button)
    {
        QTimer::singleShot(0, button, [button] { button->click(); });
        // A click that leaves the dialog open is followed by a cancel.
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, &Dialog, [this] { Dialog.reject(); });
        cancel.start(50);
        return Dialog.exec();
    }

    RecordingUi Ui;
    TfmKoordGo Dialog;
};

} // namespace

TEST_F(KoordGo, ControlPointTypedToTheMinuteLandsOnItsCoordinates)
{
    Dialog.PageControl->setCurrentWidget(Dialog.tsGeo);
    for (const TGeoControlPoint& p : DefaultGeoReference().Points) {
        Dialog.meSh->setText(Typed(p.B));
        Dialog.meDl->setText(Typed(p.L));
        ASSERT_EQ(Dialog.meSh->displayText().size(), 11);
        ASSERT_TRUE(Dialog.sbGoToClick());
        const double x = Dialog.rseKoordX->value(), y = Dialog.rseKoordY->value();
        // 0.0005' is about 0.9 m of latitude.
        EXPECT_LT(std::hypot(x - p.X, y - p.Y), 5.0) << Dialog.meSh->displayText().toStdString();
        EXPECT_EQ(Dialog.Label5->text().toStdString(), FloatStr("%.2n", x));
        EXPECT_EQ(Dialog.Label6->text().toStdString(), FloatStr("%.2n", y));
    }
    // Thousands are grouped with a blank.
    EXPECT_NE(Dialog.Label5->text().indexOf(' '), -1) << Dialog.Label5->text().toStdString();
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(KoordGo, BlankLongitudeRaisesTheConversionErrorAndChangesNothing)
{
    const TGeoControlPoint& p = DefaultGeoReference().Points[0];
    Dialog.meSh->setText(Typed(p.B));
    Dialog.rseKoordX->setValue(111);
    Dialog.rseKoordY->setValue(222);
    Dialog.Label5->setText("before");
    EXPECT_EQ(Dialog.meDl->displayText().toStdString(), "   o  .   '");
    EXPECT_FALSE(Dialog.sbGoToClick());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_NE(Ui.Messages[0].Text.find("неверное вещественное число"), std::string::npos) << Ui.Messages[0].Text;
    EXPECT_EQ(Dialog.rseKoordX->value(), 111);
    EXPECT_EQ(Dialog.rseKoordY->value(), 222);
    EXPECT_EQ(Dialog.Label5->text(), "before");

    // Neither "добавить знак" nor OK on this page closes the dialog then.
    Dialog.PageControl->setCurrentWidget(Dialog.tsGeo);
    EXPECT_EQ(RunClicking(Dialog.sbAddSymbol), QDialog::Rejected);
    EXPECT_FALSE(Dialog.AddSymbolRequested);
    EXPECT_EQ(RunClicking(Dialog.btOk), QDialog::Rejected);
    EXPECT_EQ(Ui.Messages.size(), 3u);
}

TEST_F(KoordGo, ButtonsCloseWithTheirResults)
{
    const TGeoControlPoint& p = DefaultGeoReference().Points[1];
    Dialog.meSh->setText(Typed(p.B));
    Dialog.meDl->setText(Typed(p.L));

    // The local page is the first shown; OK keeps X and Y as typed.
    Dialog.rseKoordX->setValue(6000000.25);
    Dialog.rseKoordY->setValue(-300.5);
    EXPECT_EQ(RunClicking(Dialog.btOk), QDialog::Accepted);
    EXPECT_EQ(Dialog.PageControl->currentWidget(), Dialog.tsBaseSys);
    EXPECT_EQ(Dialog.rseKoordX->value(), 6000000.25);
    EXPECT_EQ(Dialog.rseKoordY->value(), -300.5);
    EXPECT_FALSE(Dialog.AddSymbolRequested);

    // "добавить знак" converts and asks for the sign.
    Dialog.PageControl->setCurrentWidget(Dialog.tsGeo);
    EXPECT_EQ(RunClicking(Dialog.sbAddSymbol), QDialog::Accepted);
    EXPECT_TRUE(Dialog.AddSymbolRequested);
    EXPECT_NEAR(Dialog.rseKoordX->value(), p.X, 5);

    // OK on the geographic page converts too, and the request is reset.
    Dialog.rseKoordX->setValue(0);
    EXPECT_EQ(RunClicking(Dialog.btOk), QDialog::Accepted);
    EXPECT_FALSE(Dialog.AddSymbolRequested);
    EXPECT_NEAR(Dialog.rseKoordX->value(), p.X, 5);
    EXPECT_NEAR(Dialog.rseKoordY->value(), p.Y, 5);
    EXPECT_TRUE(Ui.Messages.empty());
}
