/*
 * Fills the about box once, in the constructor: the layout is built first, since the labels and
 * the button exist only after setupUi, then icon, version and file date are put in.
 */
#include "app/shell/TAboutBox.h"

#include "app/shell/ProgramVersion.h"

#include "ui_TAboutBox.h"

#include <QApplication>
#include <QStyle>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setObjectName("AboutBox");
    // Without an application icon the style's computer icon is shown.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ui->ProgramIcon->setPixmap(icon.pixmap(48, 48));
    ui->lbNomVersion->setText(QString::fromStdString(ProgramVersionText()));
    ui->lbDateVersion->setText(QString::fromStdString(ProgramFileDateText()));
    connect(ui->OKButton, &QDialogButtonBox::accepted, this, [this] { accept(); });
}

TAboutBox::~TAboutBox() = default;

QLabel* TAboutBox::lbNomVersion() const
{
    return ui->lbNomVersion;
}

QLabel* TAboutBox::lbDateVersion() const
{
    return ui->lbDateVersion;
}
