/*
 * Wires the OK and Cancel buttons to the dialog's accept and reject, which end the modal loop that
 * Execute runs and set its result. The help button's state is worked out once during construction
 * and again whenever UpdateHelpButton is called.
 */
#include "database/tree/TfmOkCancelDialog.h"

#include "ui_TfmOkCancelDialog.h"

#include <QGuiApplication>
#include <QScreen>

TfmOkCancelDialog::TfmOkCancelDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmOkCancelDialog>())
{
    ui->setupUi(this);
    setObjectName("fmOkCancelDialog");
    connect(ui->btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
    UpdateHelpButton();
}

void TfmOkCancelDialog::showEvent(QShowEvent* event)
{
    // Centred on the screen rather than over the window that opened it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // On an available area of 1920 by 1040 at 0,0, a 400 by 300 dialog gets its top left
        // corner at 760,370.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TfmOkCancelDialog::~TfmOkCancelDialog() = default;

bool TfmOkCancelDialog::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfmOkCancelDialog::UpdateHelpButton()
{
    // Asks only while the context is 0; once one is found, later calls keep it.
    if (FHelpContext == 0)
        FHelpContext = GetHelpContext();
    ui->btHelp->setVisible(FHelpContext != 0);
}

QWidget* TfmOkCancelDialog::ClientArea() const
{
    return ui->pnlClient;
}

QFrame* TfmOkCancelDialog::pnlControl() const
{
    return ui->pnlControl;
}

QPushButton* TfmOkCancelDialog::btOk() const
{
    return ui->btOk;
}

QPushButton* TfmOkCancelDialog::btCancel() const
{
    return ui->btCancel;
}

QPushButton* TfmOkCancelDialog::btHelp() const
{
    return ui->btHelp;
}
