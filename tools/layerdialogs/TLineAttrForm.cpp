#include "tools/layerdialogs/TLineAttrForm.h"

#include "ui_TLineAttrForm.h"

#include "foundation/ui/ColorCombo.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "tools/layerdialogs/WholeNumberEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <array>
#include <limits>

namespace {

TLineAttrForm* ResidentForm = nullptr;

// The pen modes of the "Тип:" list, by list index (the platform's pen-mode
// numbers).
constexpr std::array<uint8_t, 9> PEN_MODES = {0, 1, 2, 3, 4, 5, 12, 14, 15};
constexpr int PEN_STYLE_COUNT = 6;

} // namespace

TLineAttrForm::TLineAttrForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TLineAttrForm>())
{
    FUi->setupUi(this);
    // No title-bar buttons: the dialog closes through its own two.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cbColor = FUi->cbColor;
    cbStyle = FUi->cbStyle;
    EdWidth = FUi->EdWidth;
    udWidth = FUi->udWidth;
    cbType = FUi->cbType;
    edStemHeight = FUi->edStemHeight;
    edStemWidth = FUi->edStemWidth;
    edArrowSize = FUi->edArrowSize;
    btnOK = FUi->btnOK;
    btnCancel = FUi->btnCancel;
    for (QSpinBox* edit : {edStemHeight, edStemWidth, edArrowSize})
        SetWholeNumberRange(*edit);
    // The up-down steps the width shown in the edit.
    connect(udWidth, &QSpinBox::valueChanged, this, [this](int value) { EdWidth->setText(QString::number(value)); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!ResidentForm)
        ResidentForm = this;
}

TLineAttrForm::~TLineAttrForm()
{
    if (ResidentForm == this)
        ResidentForm = nullptr;
}

TLineAttrForm* TLineAttrForm::Resident()
{
    return ResidentForm;
}

void TLineAttrForm::FormActivate()
{
    cbColor->SetColor(Color);
    {
        // The edit shows the width itself: a width past the up-down's range
        // would otherwise come back cut to it from an unchanged dialog.
        const QSignalBlocker quiet(udWidth);
        udWidth->setValue(Width);
    }
    EdWidth->setText(QString::number(Width));
    // A style or pen mode outside the lists shows no choice, so that OK
    // keeps it rather than writing whatever the list showed before.
    cbStyle->setCurrentIndex(Style < PEN_STYLE_COUNT ? Style : -1);
    int penIndex = -1;
    for (size_t i = 0; i < PEN_MODES.size(); ++i)
        if (PEN_MODES[i] == PenMode)
            penIndex = int(i);
    cbType->setCurrentIndex(penIndex);
    ShowWholeNumber(*edStemHeight, StemHeight);
    ShowWholeNumber(*edStemWidth, StemWidth);
    ShowWholeNumber(*edArrowSize, ArrowSize);
}

void TLineAttrForm::btnOKClick()
{
    Color = cbColor->Color();
    try {
        const std::string text = EdWidth->text().toStdString();
        const int width = StrToInt(text);
        // The width is kept in 16 bits: a number beyond them is no width.
        if (width < 0 || width > std::numeric_limits<uint16_t>::max())
            throw EConvertError("'" + text + "' - неверное целое число");
        Width = uint16_t(width);
        if (cbStyle->currentIndex() >= 0)
            Style = uint8_t(cbStyle->currentIndex());
        if (cbType->currentIndex() >= 0)
            PenMode = PEN_MODES[size_t(cbType->currentIndex())];
        StemHeight = edStemHeight->value();
        StemWidth = edStemWidth->value();
        ArrowSize = edArrowSize->value();
    } catch (const EConvertError& error) {
        ShowError(error.Message());
    }
    accept();
}

void TLineAttrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
