/*
 * Builds the splash from its layout, centres it on the primary screen and then sets the version
 * text.
 */
#include "app/shell/TStartForm.h"

#include "app/shell/ProgramVersion.h"

#include "ui_TStartForm.h"

#include <QGuiApplication>
#include <QScreen>

TStartForm::TStartForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TStartForm>())
{
    ui->setupUi(this);
    setObjectName("StartForm");
    // The screen area without task bars is used; with no screen the window keeps its default
    // place.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = rect();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    FormActivate();
}

TStartForm::~TStartForm() = default;

void TStartForm::FormActivate()
{
    ui->lbVersion->setText(QString::fromStdString(ProgramVersionText()));
}

QLabel* TStartForm::lbVersion() const
{
    return ui->lbVersion;
}
