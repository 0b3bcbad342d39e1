/*
 * Ties the controls of a small dialog straight to the fields of an options record the caller owns.
 * A change by the user is stored in the record at once and then passes through Changed, which
 * decides whether the owner is asked to rebuild. Showing the dialog runs the other way: the
 * controls are loaded from the record with the handlers switched off, then one rebuild is
 * requested. There is no working copy, so the record already holds the new values before a button
 * is pressed.
 */
#include "tools/objecttools/TCntPoly.h"

#include "tools/objecttools/TLineContourParams.h"

#include "foundation/ui/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Strips wider than a kilometre are no survey work; the box needs a bound.
constexpr double MAX_WIDTH = 1000;

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TCntPoly::TCntPoly(QWidget* parent) : QDialog(parent)
{
    setObjectName("CntPoly");
    setWindowTitle(QString::fromUtf8("Отбивка контура по линии"));
    edWidth = new QDoubleSpinBox(this);
    edWidth->setObjectName("edWidth");
    edWidth->setRange(0, MAX_WIDTH);
    edWidth->setDecimals(2);
    edWidth->setAlignment(Qt::AlignRight);
    auto* typeBox = new QGroupBox(QString::fromUtf8("построение"), this);
    typeBox->setObjectName("rgTypeLine");
    rgTypeLine = new QButtonGroup(this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    // Ids are given in caption order and are stored as Construction, so reordering the captions
    // would change what a saved choice means.
    int id = 0;
    for (const char* caption : {"по центру", "слева", "справа"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(caption), typeBox);
        rgTypeLine->addButton(radio, id++);
        typeLayout->addWidget(radio);
    }
    cbPreView = MakeCheck(this, "cbPreView", "Образец");
    cbForWidth = MakeCheck(this, "cbForWidth", "По ширине");
    cbAngleRadius = MakeCheck(this, "cbAngleRadius", "Скруглять углы");
    cbContur = MakeCheck(this, "cbContur", "Контур");
    cbContur->setToolTip(QString::fromUtf8("строить только внешний контур"));
    const DialogButtonRow buttons = MakeDialogButtons(*this, "Ok", [this] { accept(); });
    btOk = buttons.Ok;
    btCancel = buttons.Cancel;

    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(edWidth);
    widthRow->addWidget(new QLabel(QString::fromUtf8("м"), this));
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8("Ширина:"), widthRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(typeBox);
    for (QCheckBox* box : {cbPreView, cbForWidth, cbAngleRadius, cbContur})
        layout->addWidget(box);
    layout->addLayout(buttons.Row);
    // Taken after the last row is in the layout, otherwise the size hint would miss it.
    setFixedSize(sizeHint());

    // valueChanged also fires for setValue in code, so FActive has to keep loading apart from
    // editing.
    connect(edWidth, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (FActive && FParams) {
            FParams->Width = value;
            Changed(true);
        }
    });
    connect(rgTypeLine, &QButtonGroup::idClicked, this, [this](int index) {
        // A click on the button already chosen also emits idClicked; comparing with the record
        // spares that rebuild.
        if (FActive && FParams && index != FParams->Construction) {
            FParams->Construction = uint8_t(index);
            Changed(true);
        }
    });
    // One handler serves four flags through a pointer to member. Field and rebuild are captured by
    // copy because the connection outlives the constructor's locals.
    auto bindCheck = [this](QCheckBox* box, bool TLineContourParams::*field, bool rebuild) {
        connect(box, &QCheckBox::toggled, this, [this, field, rebuild](bool on) {
            if (FActive && FParams) {
                FParams->*field = on;
                Changed(rebuild);
            }
        });
    };
    // Switching the preview off only stops later rebuilds: the contour last
    // built stays on screen.
    bindCheck(cbPreView, &TLineContourParams::Preview, false);
    bindCheck(cbForWidth, &TLineContourParams::ByWidth, true);
    bindCheck(cbAngleRadius, &TLineContourParams::FilletCorners, true);
    bindCheck(cbContur, &TLineContourParams::OutlineOnly, true);
}

void TCntPoly::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FParams)
        return;
    // Without this, loading would write back what the controls made of the values: a Width of
    // 5.004 shows as 5.00 and would be stored so, though nobody edited it.
    FActive = false;
    edWidth->setValue(FParams->Width);
    // An id outside 0..2 has no button; the earlier selection then stays.
    if (QAbstractButton* button = rgTypeLine->button(FParams->Construction))
        button->setChecked(true);
    cbPreView->setChecked(FParams->Preview);
    cbForWidth->setChecked(FParams->ByWidth);
    cbAngleRadius->setChecked(FParams->FilletCorners);
    cbContur->setChecked(FParams->OutlineOnly);
    FActive = true;
    Changed(true);
}

void TCntPoly::Changed(bool rebuild)
{
    // OnRebuild may be unset; the option is stored all the same.
    if (rebuild && FParams && FParams->Preview && OnRebuild)
        OnRebuild();
}
