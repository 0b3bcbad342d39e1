/*
 * Lets the user pick one map field of a form and writes each edit of its name and data labels
 * straight into that object. Showing the dialog refills the lists from Form; choosing or adding a
 * line sets FCurrent, and ShowCurrent copies its values into the detail controls. Control signals
 * come back through small handlers to shared setters, which store the value and mark the field
 * modified. Two members guard this path: FUpdating is false while code fills the controls, and a
 * null FCurrent turns edits into no-ops. Form must be set before the dialog is shown.
 */
#include "database/recordview/TfmEditForms.h"

#include "foundation/drawing/Palette.h"
#include "mapmodel/tables/ControlLayout.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "mapmodel/tables/TMapViewSet.h"
#include "tools/styleeditor/TSetTextStyle.h"

#include "ui_TfmEditForms.h"

#include <QButtonGroup>
#include <QCheckBox>

namespace {

// Both capacities count QString's UTF-16 units, not the bytes of the stored UTF-8: 60 Cyrillic
// letters pass uncut and take 120 bytes.
constexpr int DISPLAY_NAME_CAPACITY = 60;
constexpr int FONT_NAME_CAPACITY = 250;
// The vertical alignment lives in bits 4 to 7 of a layout's flags.
constexpr int16_t VERTICAL_MASK = 0xF0;
// These values apply after the shift by four bits, so in the flags base line is 0x10 and bottom is
// 0x20.
constexpr int16_t VERTICAL_TOP = 0;
constexpr int16_t VERTICAL_BASE_LINE = 1;
constexpr int16_t VERTICAL_BOTTOM = 2;
// Stored as they are in a layout's Alignment. Right is 1 and center is 2, which differs from the
// left, center, right order of the buttons.
constexpr uint8_t ALIGN_LEFT = 0;
constexpr uint8_t ALIGN_RIGHT = 1;
constexpr uint8_t ALIGN_CENTER = 2;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Cuts before the conversion to UTF-8, so a multi-byte character is never split in the middle of
// its bytes.
std::string Cut(const QString& text, int capacity)
{
    return text.left(capacity).toStdString();
}

// Text of a line in the map field list: label "Height" on field "H" gives "Height (H)".
QString LineOf(const TDBPoleMap& field)
{
    return Q(field.LabelText + " (" + field.FieldName + ")");
}

// One exclusive group per row of alignment buttons: exactly one pressed.
void MakeExclusive(QWidget* owner, std::initializer_list<QAbstractButton*> buttons)
{
    // The owner is the group's parent and deletes it, so no pointer to it is kept.
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QAbstractButton* button : buttons)
        group->addButton(button);
}

} // namespace

TfmEditForms::TfmEditForms(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmEditForms>())
{
    ui->setupUi(this);
    // Comes after setupUi so that this object name is the one that stays.
    setObjectName("fmEditForms");
    // Horizontal and vertical buttons need separate groups for each label; in a common group,
    // pressing "top" would release "left".
    MakeExclusive(this, {ui->sbNameLeftTA, ui->sbNameCenterTA, ui->sbNameRightTA});
    MakeExclusive(this, {ui->sbNameTopTA, ui->sbNameBaseLineTA, ui->sbNameBottomTA});
    MakeExclusive(this, {ui->sbDataLeftTA, ui->sbDataCenterTA, ui->sbDataRightTA});
    MakeExclusive(this, {ui->sbDataTopTA, ui->sbDataBaseLineTA, ui->sbDataBottomTA});

    connect(ui->sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
    connect(ui->sbAddMapPole, &QToolButton::clicked, this, [this] { sbAddMapPoleClick(); });
    // The guard sits here and not in lbMapPoleClick, because clearing or extending the list also
    // changes the current row.
    connect(ui->lbMapPole, &QListWidget::currentRowChanged, this, [this] {
        if (FUpdating)
            lbMapPoleClick();
    });
    connect(ui->cbxSelPole, &QComboBox::currentIndexChanged, this, [this] { cbxSelPoleChange(); });
    connect(ui->edName, &QLineEdit::textChanged, this, [this] { edNameChange(); });
    connect(ui->btNameFont, &QPushButton::clicked, this, [this] { btNameFontClick(); });
    connect(ui->btDataFont, &QPushButton::clicked, this, [this] { btDataFontClick(); });
    const std::pair<QSpinBox*, void (TfmEditForms::*)()> spins[] = {
        {ui->seNameX, &TfmEditForms::seNameXChange}, {ui->seNameY, &TfmEditForms::seNameYChange},
        {ui->seNameW, &TfmEditForms::seNameWChange}, {ui->seNameH, &TfmEditForms::seNameHChange},
        {ui->seDataX, &TfmEditForms::seDataXChange}, {ui->seDataY, &TfmEditForms::seDataYChange},
        {ui->seDataW, &TfmEditForms::seDataWChange}, {ui->seDataH, &TfmEditForms::seDataHChange},
    };
    // The init-capture copies the member pointer into the lambda, which must not refer to the
    // local array after the constructor ends.
    for (const auto& [spin, handler] : spins)
        connect(spin, &QSpinBox::valueChanged, this, [this, handler = handler] { (this->*handler)(); });
    connect(ui->cbNameView, &QCheckBox::clicked, this, [this] { cbNameViewClick(); });
    connect(ui->cbDataView, &QCheckBox::clicked, this, [this] { cbDataViewClick(); });
    // These use clicked, which setChecked does not emit, so showing a field's alignment does not
    // run the handlers.
    const std::pair<QToolButton*, void (TfmEditForms::*)()> aligns[] = {
        {ui->sbNameLeftTA, &TfmEditForms::sbNameLeftTAClick},
        {ui->sbNameCenterTA, &TfmEditForms::sbNameCenterTAClick},
        {ui->sbNameRightTA, &TfmEditForms::sbNameRightTAClick},
        {ui->sbNameTopTA, &TfmEditForms::sbNameTopTAClick},
        {ui->sbNameBaseLineTA, &TfmEditForms::sbNameBaseLineTAClick},
        {ui->sbNameBottomTA, &TfmEditForms::sbNameBottomTAClick},
        {ui->sbDataLeftTA, &TfmEditForms::sbDataLeftTAClick},
        {ui->sbDataCenterTA, &TfmEditForms::sbDataCenterTAClick},
        {ui->sbDataRightTA, &TfmEditForms::sbDataRightTAClick},
        {ui->sbDataTopTA, &TfmEditForms::sbDataTopTAClick},
        {ui->sbDataBaseLineTA, &TfmEditForms::sbDataBaseLineTAClick},
        {ui->sbDataBottomTA, &TfmEditForms::sbDataBottomTAClick},
    };
    for (const auto& [button, handler] : aligns)
        connect(button, &QToolButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // The buttons of both lists other than adding a map field have no
    // action; the "Вывод на карте" page and the scroll box stay empty.
    FormCreate();
}

TfmEditForms::~TfmEditForms() = default;

void TfmEditForms::FormCreate()
{
    FUpdating = true;
}

// Refills on each showing, so a Form assigned between two showings is picked up.
void TfmEditForms::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Rebuilds the lists from Form and leaves no map field chosen. The detail controls keep their
// former contents, but edits in them are ignored while FCurrent is null. Without a Form nothing is
// touched.
void TfmEditForms::FormActivate()
{
    if (!Form)
        return;
    // Must precede the clearing and filling below, whose signals would otherwise reach the
    // handlers.
    FUpdating = false;
    FCurrent = nullptr;
    ui->lbFormPole->clear();
    ui->cbxSelPole->clear();
    for (int i = 0; i < Form->Count(); ++i) {
        if (const TDBPoleForm* field = Form->GetPoleForm(i)) {
            ui->lbFormPole->addItem(Q(field->FieldName));
            ui->cbxSelPole->addItem(Q(field->FieldName));
        }
    }
    // A combo box selects the first item added to it; this undoes that, as no map field is current
    // yet.
    ui->cbxSelPole->setCurrentIndex(-1);
    // Lines follow the order of the form's map fields, since lbMapPoleClick and RewriteLine use
    // the row as the index there.
    ui->lbMapPole->clear();
    for (int i = 0; i < Form->GetPoleMapCount(); ++i) {
        if (const TDBPoleMap* field = Form->GetPoleMap(i))
            ui->lbMapPole->addItem(LineOf(*field));
    }
    FUpdating = true;
}

void TfmEditForms::sbExitClick()
{
    // Edits are already in the form's objects, so closing has nothing to store.
    accept();
}

void TfmEditForms::sbAddMapPoleClick()
{
    if (!Form)
        return;
    // A new map field has the designer's defaults: "Поле на карте", no
    // display name, both layouts at 0, 0, 100 × 20 in Arial 8, both labels
    // drawn.
    auto field = std::make_unique<TDBPoleMap>();
    field->SetModified(true);
    // Taken before the move below, which leaves the unique_ptr empty; the map view then owns the
    // field.
    TDBPoleMap* added = field.get();
    Form->MapView().Add(std::move(field));
    Form->SetModified(true);
    // Keeps the row change from running lbMapPoleClick; the new field is made current directly
    // below.
    FUpdating = false;
    // The line shows the bare field name until the first change of name or field rewrites it as
    // label and field.
    ui->lbMapPole->addItem(Q(added->FieldName));
    ui->lbMapPole->setCurrentRow(ui->lbMapPole->count() - 1);
    FUpdating = true;
    FCurrent = added;
    ShowCurrent();
}

void TfmEditForms::lbMapPoleClick()
{
    const int row = ui->lbMapPole->currentRow();
    // A row of -1 (no line chosen) or one beyond the form's map fields gives no current field,
    // which disables the edits.
    FCurrent = Form && row >= 0 && row < Form->GetPoleMapCount() ? Form->GetPoleMap(row) : nullptr;
    ShowCurrent();
}

// Copies the current field into the detail controls. Setting texts, indexes and spin values emits
// change signals, so FUpdating is off meanwhile; otherwise the field would be written back and
// marked modified merely by being looked at.
void TfmEditForms::ShowCurrent()
{
    if (!FCurrent)
        return;
    FUpdating = false;
    ui->edName->setText(Q(FCurrent->LabelText));
    // A field name that is not in the form gives -1 from findText, which leaves the combo box
    // empty; the stored name stays.
    ui->cbxSelPole->setCurrentIndex(ui->cbxSelPole->findText(Q(FCurrent->FieldName)));
    const ControlLayout& name = FCurrent->NameLayout;
    const ControlLayout& data = FCurrent->ValueLayout;
    ui->seNameX->setValue(name.X);
    ui->seNameY->setValue(name.Y);
    ui->seNameW->setValue(name.Width);
    ui->seNameH->setValue(name.Height);
    ui->seDataX->setValue(data.X);
    ui->seDataY->setValue(data.Y);
    ui->seDataW->setValue(data.Width);
    ui->seDataH->setValue(data.Height);
    ui->cbNameView->setChecked(FCurrent->GetNameVisible());
    ui->cbDataView->setChecked(FCurrent->GetDataVisible());
    ShowAlignment(Label::Name);
    ShowAlignment(Label::Data);
    FUpdating = true;
}

// Presses one button per row; the exclusive groups release the others. Unknown alignment values
// show as left or top, yet the stored value is kept until a button is clicked.
void TfmEditForms::ShowAlignment(Label label)
{
    const ControlLayout& layout = LayoutOf(label);
    const bool name = label == Label::Name;
    QToolButton* left = name ? ui->sbNameLeftTA : ui->sbDataLeftTA;
    QToolButton* right = name ? ui->sbNameRightTA : ui->sbDataRightTA;
    QToolButton* center = name ? ui->sbNameCenterTA : ui->sbDataCenterTA;
    switch (layout.Alignment) {
    case ALIGN_RIGHT:
        right->setChecked(true);
        break;
    case ALIGN_CENTER:
        center->setChecked(true);
        break;
    default:
        left->setChecked(true);
        break;
    }
    // Flags of 0x23 give 0x20 after the mask and 2 after the shift, so the bottom button is
    // pressed.
    switch ((layout.Flags & VERTICAL_MASK) >> 4) {
    case VERTICAL_BASE_LINE:
        (name ? ui->sbNameBaseLineTA : ui->sbDataBaseLineTA)->setChecked(true);
        break;
    case VERTICAL_BOTTOM:
        (name ? ui->sbNameBottomTA : ui->sbDataBottomTA)->setChecked(true);
        break;
    default:
        (name ? ui->sbNameTopTA : ui->sbDataTopTA)->setChecked(true);
        break;
    }
}

// Returns a reference into the current field, so writing through it edits the field itself.
// FCurrent must not be null.
ControlLayout& TfmEditForms::LayoutOf(Label label) const
{
    return label == Label::Name ? FCurrent->NameLayout : FCurrent->ValueLayout;
}

// Marks only the map field, not the form. Callers check FCurrent first.
void TfmEditForms::Changed()
{
    FCurrent->SetModified(true);
}

// Finds the line by the field's index in the map view and not by the selected row; a field or line
// not found is skipped.
void TfmEditForms::RewriteLine()
{
    const int row = Form ? Form->MapView().IndexOf(FCurrent) : -1;
    if (QListWidgetItem* line = row >= 0 ? ui->lbMapPole->item(row) : nullptr)
        line->setText(LineOf(*FCurrent));
}

void TfmEditForms::cbxSelPoleChange()
{
    if (!FUpdating || !FCurrent || ui->cbxSelPole->currentIndex() < 0)
        return;
    FCurrent->FieldName = ui->cbxSelPole->currentText().toStdString();
    Changed();
    // An empty display name takes the field's name (through edName's own
    // change).
    if (ui->edName->text().isEmpty())
        ui->edName->setText(ui->cbxSelPole->currentText());
    // Still needed when the display name was not empty, because edNameChange then does not run.
    RewriteLine();
}

void TfmEditForms::edNameChange()
{
    if (!FUpdating || !FCurrent)
        return;
    // Only the stored label is cut; the edit box keeps the text as typed.
    FCurrent->LabelText = Cut(ui->edName->text(), DISPLAY_NAME_CAPACITY);
    Changed();
    RewriteLine();
}

// Common setter of the spin box handlers: the label picks the layout and the member pointer picks
// the coordinate or size within it.
void TfmEditForms::StoreBox(Label label, int16_t ControlLayout::*member, int value)
{
    if (!FUpdating || !FCurrent)
        return;
    LayoutOf(label).*member = int16_t(value);
    Changed();
}

// The box handlers from here on differ only in label, member and spin box; the constructor's table
// ties each to its control.
void TfmEditForms::seNameXChange()
{
    StoreBox(Label::Name, &ControlLayout::X, ui->seNameX->value());
}

void TfmEditForms::seNameYChange()
{
    StoreBox(Label::Name, &ControlLayout::Y, ui->seNameY->value());
}

void TfmEditForms::seNameWChange()
{
    StoreBox(Label::Name, &ControlLayout::Width, ui->seNameW->value());
}

void TfmEditForms::seNameHChange()
{
    StoreBox(Label::Name, &ControlLayout::Height, ui->seNameH->value());
}

void TfmEditForms::seDataXChange()
{
    StoreBox(Label::Data, &ControlLayout::X, ui->seDataX->value());
}

void TfmEditForms::seDataYChange()
{
    StoreBox(Label::Data, &ControlLayout::Y, ui->seDataY->value());
}

void TfmEditForms::seDataWChange()
{
    StoreBox(Label::Data, &ControlLayout::Width, ui->seDataW->value());
}

void TfmEditForms::seDataHChange()
{
    StoreBox(Label::Data, &ControlLayout::Height, ui->seDataH->value());
}

// Visibility bits live in the map field's own Flags, whereas alignment and transparency bits live
// in the flags of each label's layout.
void TfmEditForms::SetVisible(Label label, bool on)
{
    if (!FUpdating || !FCurrent)
        return;
    const int16_t bit = label == Label::Name ? POLE_MAP_NAME_VISIBLE : POLE_MAP_DATA_VISIBLE;
    FCurrent->Flags = int16_t(on ? (FCurrent->Flags | bit) : (FCurrent->Flags & ~bit));
    Changed();
}

void TfmEditForms::cbNameViewClick()
{
    SetVisible(Label::Name, ui->cbNameView->isChecked());
}

void TfmEditForms::cbDataViewClick()
{
    SetVisible(Label::Data, ui->cbDataView->isChecked());
}

void TfmEditForms::SetHorizontal(Label label, uint8_t alignment)
{
    if (!FUpdating || !FCurrent)
        return;
    LayoutOf(label).Alignment = alignment;
    Changed();
}

// Replaces bits 4 to 7 and keeps the rest: flags 0x13 with value 2 become 0x03, then 0x23.
void TfmEditForms::SetVertical(Label label, int16_t value)
{
    if (!FUpdating || !FCurrent)
        return;
    ControlLayout& layout = LayoutOf(label);
    layout.Flags = int16_t((layout.Flags & ~VERTICAL_MASK) | (value << 4));
    Changed();
}

// The alignment handlers from here on pass a fixed label and value; the setters do the checks.
void TfmEditForms::sbNameLeftTAClick()
{
    SetHorizontal(Label::Name, ALIGN_LEFT);
}

void TfmEditForms::sbNameCenterTAClick()
{
    SetHorizontal(Label::Name, ALIGN_CENTER);
}

void TfmEditForms::sbNameRightTAClick()
{
    SetHorizontal(Label::Name, ALIGN_RIGHT);
}

void TfmEditForms::sbNameTopTAClick()
{
    SetVertical(Label::Name, VERTICAL_TOP);
}

void TfmEditForms::sbNameBaseLineTAClick()
{
    SetVertical(Label::Name, VERTICAL_BASE_LINE);
}

void TfmEditForms::sbNameBottomTAClick()
{
    SetVertical(Label::Name, VERTICAL_BOTTOM);
}

void TfmEditForms::sbDataLeftTAClick()
{
    SetHorizontal(Label::Data, ALIGN_LEFT);
}

void TfmEditForms::sbDataCenterTAClick()
{
    SetHorizontal(Label::Data, ALIGN_CENTER);
}

void TfmEditForms::sbDataRightTAClick()
{
    SetHorizontal(Label::Data, ALIGN_RIGHT);
}

void TfmEditForms::sbDataTopTAClick()
{
    SetVertical(Label::Data, VERTICAL_TOP);
}

void TfmEditForms::sbDataBaseLineTAClick()
{
    SetVertical(Label::Data, VERTICAL_BASE_LINE);
}

void TfmEditForms::sbDataBottomTAClick()
{
    SetVertical(Label::Data, VERTICAL_BOTTOM);
}

// Loads one label's font, colours and flags into the text style dialog and copies them back only
// on acceptance, so cancelling leaves the field unchanged and unmarked.
void TfmEditForms::EditFont(Label label)
{
    if (!FCurrent)
        return;
    ControlLayout& layout = LayoutOf(label);
    TSetTextStyle dialog(this);
    dialog.SetPalette(ProgramPalette());
    dialog.FontDesc.FontName = layout.FontName;
    dialog.FontDesc.FontHeight = int16_t(layout.FontHeight);
    dialog.FontDesc.FontStyle = layout.FontStyle;
    dialog.FontDesc.ColorText = layout.FontColor;
    dialog.FontDesc.ColorFon = layout.BackColor;
    dialog.FontDesc.fTrans = (layout.Flags & LAYOUT_TRANSPARENT) ? 1 : 0;
    dialog.cbRussian->setChecked((layout.Flags & LAYOUT_CYRILLIC) != 0);
    // A set ShowDialog replaces exec; its result is judged in the same way.
    const int result = ShowDialog ? ShowDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    const TFontDesc& font = dialog.FontDesc;
    layout.FontName = Cut(Q(font.FontName), FONT_NAME_CAPACITY);
    layout.FontHeight = font.FontHeight;
    layout.FontStyle = font.FontStyle;
    layout.FontColor = font.ColorText;
    layout.BackColor = font.ColorFon;
    // Clears both bits first so that an option switched off in the dialog is really removed; the
    // vertical alignment and other bits are carried over.
    int16_t flags = int16_t(layout.Flags & ~(LAYOUT_TRANSPARENT | LAYOUT_CYRILLIC));
    if (font.fTrans != 0)
        flags |= LAYOUT_TRANSPARENT;
    if (dialog.cbRussian->isChecked())
        flags |= LAYOUT_CYRILLIC;
    layout.Flags = flags;
    Changed();
}

void TfmEditForms::btNameFontClick()
{
    EditFont(Label::Name);
}

void TfmEditForms::btDataFontClick()
{
    EditFont(Label::Data);
}
