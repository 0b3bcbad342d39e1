/*
 * Shows the progress of a running operation and records the wish to stop it. The caller sets the
 * line count and the range, then feeds texts and positions. The abort button merely raises
 * StatusAbortFlag, which the operation has to poll; nothing here stops the work or closes the
 * window.
 */
#include "foundation/ui/TStatusForm.h"

#include "ui_TStatusForm.h"

#include <QGuiApplication>
#include <QScreen>

bool StatusAbortFlag = false;

TStatusForm::TStatusForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TStatusForm>())
{
    FUi->setupUi(this);
    setFixedSize(size());
    connect(FUi->btAbort, &QPushButton::clicked, this, [this] { btAbortClick(); });
}

TStatusForm::~TStatusForm() = default;

void TStatusForm::SetLineCount(int count)
{
    int lines = 0;
    if (count == 1)
        lines = 60;
    else if (count == 2)
        lines = 121;
    else
        return;
    // The new height reaches resizeEvent, which places the panels. With a button panel of 40
    // pixels, two lines give a height of 161.
    setFixedSize(width(), FUi->pnlButton->height() + lines);
}

void TStatusForm::SetProcessText(const std::string& text)
{
    FUi->lbStr1->setText(QString::fromStdString(text));
    // A busy loop may not return to the message loop for a while, so the label is painted at once
    // instead of being queued. A hidden window gets its text painted when shown.
    if (isVisible())
        FUi->lbStr1->repaint();
}

void TStatusForm::SetMin(int value)
{
    FUi->pbProc1->setMinimum(value);
}

void TStatusForm::SetMax(int value)
{
    FUi->pbProc1->setMaximum(value);
}

int TStatusForm::GetPosition() const
{
    return FUi->pbProc1->value();
}

void TStatusForm::SetPosition(int value)
{
    // QProgressBar ignores a value outside its range: with 1 to 10, position 11 changes nothing.
    // Set the range first.
    FUi->pbProc1->setValue(value);
}

void TStatusForm::SetAbortVisible(bool flag)
{
    FUi->btAbort->setVisible(flag);
    // Hiding the button leaves the flag alone, so a request already made can still be read.
    if (flag)
        StatusAbortFlag = false;
}

void TStatusForm::btAbortClick()
{
    StatusAbortFlag = true;
}

QLabel* TStatusForm::lbStr1() const { return FUi->lbStr1; }
QProgressBar* TStatusForm::pbProc1() const { return FUi->pbProc1; }
QLabel* TStatusForm::lbStr2() const { return FUi->lbStr2; }
QProgressBar* TStatusForm::pbProc2() const { return FUi->pbProc2; }
QWidget* TStatusForm::pnlButton() const { return FUi->pnlButton; }
QPushButton* TStatusForm::btAbort() const { return FUi->btAbort; }

void TStatusForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The button panel keeps the bottom; the upper panel takes the rest and
    // cuts off the second line when the window is made for one.
    int buttons = FUi->pnlButton->height();
    FUi->pnlButton->setGeometry(0, height() - buttons, width(), buttons);
    FUi->pnlProcess->setGeometry(0, 0, width(), height() - buttons);
}

void TStatusForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With a parent, the placing is left to QDialog.
    if (parentWidget())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // An area 1920 wide has its centre at 959 and a window 400 wide at 199, so the left edge
        // goes to 760.
        move(area.center() - rect().center());
    }
}
