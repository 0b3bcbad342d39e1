/*
 * Edits the height, angle, background and alignment kept in the form's public fields. Each show
 * copies the fields into the controls through FormActivate; after that the controls' signals write
 * every change straight back, so OK and Cancel only end the run with a different result. FLoading
 * keeps the first direction from setting off the second.
 */
#include "tools/layerdialogs/TNoteFontForm.h"

#include "ui_TNoteFontForm.h"

#include "foundation/ui/ColorCombo.h"
#include "tools/layerdialogs/WholeNumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <array>

namespace {

// Not owned. A later form does not replace the first while that one lives.
TNoteFontForm* ResidentForm = nullptr;

// The alignment values by button tag.
constexpr std::array<int32_t, 3> HORZ_ALIGNS = {0, 6, 2};
// The order must match the button lists given to MakeGroup: the baseline button is second, has id
// 1 and so stands for 24.
constexpr std::array<int32_t, 3> VERT_ALIGNS = {0, 24, 8};

QButtonGroup* MakeGroup(QObject* owner, std::initializer_list<QToolButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    int tag = 0;
    for (QToolButton* button : buttons)
        group->addButton(button, tag++);
    return group;
}

// A value missing from the table presses nothing, and the group keeps the button it had.
void PressByValue(QButtonGroup& group, const std::array<int32_t, 3>& values, int32_t value)
{
    for (size_t tag = 0; tag < values.size(); ++tag)
        if (values[tag] == value)
            group.button(int(tag))->setChecked(true);
}

} // namespace

TNoteFontForm::TNoteFontForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TNoteFontForm>())
{
    FUi->setupUi(this);
    edFontSize = FUi->edFontSize;
    edFontAngle = FUi->edFontAngle;
    sBackColor = FUi->sBackColor;
    ccbBackColor = FUi->ccbBackColor;
    sbLeftTA = FUi->sbLeftTA;
    sbCenterTA = FUi->sbCenterTA;
    sbRightTA = FUi->sbRightTA;
    sbTopTA = FUi->sbTopTA;
    sbBaseLineTA = FUi->sbBaseLineTA;
    sbBottomTA = FUi->sbBottomTA;
    cbTextHeight = FUi->cbTextHeight;
    btnOK = FUi->btnOK;
    btnCancel = FUi->btnCancel;
    SetWholeNumberRange(*edFontSize);
    SetWholeNumberRange(*edFontAngle);
    FHorzButtons = MakeGroup(this, {sbLeftTA, sbCenterTA, sbRightTA});
    FVertButtons = MakeGroup(this, {sbTopTA, sbBaseLineTA, sbBottomTA});

    connect(edFontSize, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FLoading)
            TextHeight = value;
    });
    connect(edFontAngle, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FLoading)
            TextAngle = value;
    });
    connect(ccbBackColor, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            BackColor = ccbBackColor->Color();
    });
    connect(sBackColor, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLoading)
            SetBackShown(on);
    });
    // idClicked comes from user clicks and not from setChecked, so the alignment handlers need no
    // FLoading test.
    connect(FHorzButtons, &QButtonGroup::idClicked, this,
            [this](int tag) { HorzAlign = HORZ_ALIGNS[size_t(tag)]; });
    connect(FVertButtons, &QButtonGroup::idClicked, this,
            [this](int tag) { VertAlign = VERT_ALIGNS[size_t(tag)]; });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!ResidentForm)
        ResidentForm = this;
}

TNoteFontForm::~TNoteFontForm()
{
    if (ResidentForm == this)
        ResidentForm = nullptr;
}

TNoteFontForm* TNoteFontForm::Resident()
{
    return ResidentForm;
}

void TNoteFontForm::FormActivate()
{
    // Setting a spin box emits valueChanged. Without the flag a height of 10.5 would be
    // overwritten by the box's whole number just by showing the form.
    FLoading = true;
    ShowWholeNumber(*edFontSize, TextHeight);
    ShowWholeNumber(*edFontAngle, TextAngle);
    sBackColor->setChecked(ShowBack != 0);
    // Done here because the toggled handler does nothing while loading.
    ccbBackColor->setEnabled(ShowBack != 0);
    ccbBackColor->SetColor(BackColor);
    PressByValue(*FVertButtons, VERT_ALIGNS, VertAlign);
    PressByValue(*FHorzButtons, HORZ_ALIGNS, HorzAlign);
    FLoading = false;
}

void TNoteFontForm::SetBackShown(bool shown)
{
    ShowBack = shown ? 1 : 0;
    ccbBackColor->setEnabled(shown);
}

void TNoteFontForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
