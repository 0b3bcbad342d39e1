// The record view: the forms generated for a dataset and the controls built
// for the current form, file groups included.
#include "database/recordview/TDBViewForm.h"

#include "database/controls/TDBCheckBox.h"
#include "database/controls/TDBComboBox.h"
#include "database/controls/TDBEdit.h"
#include "database/controls/TDBImage.h"
#include "database/controls/TDBMemo.h"
#include "database/controls/TDBTextExt.h"
#include "database/controls/TLabel.h"
#include "database/controls/TRxDBComboEdit.h"
#include "database/controls/TRxDBLookupCombo.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/tables/FormValueControl.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/canvas/CanvasColors.h"

#include "ui_TDBViewForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <set>

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the texts of the layouts and fields are
// taken to be UTF-8, like the Russian literals below.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Delphi's system colours of the generated forms.
constexpr int32_t CL_BTN_FACE = int32_t(0xFF00000F);
constexpr int32_t CL_WINDOW = int32_t(0xFF000005);

// A plain value edit: the set's forms read and fill it by the placed field.
class FormEdit : public QLineEdit, public FormValueControl {
public:
    using QLineEdit::QLineEdit;
    std::string Text() const override { return text().toStdString(); }
    // Goes through setText, which does not raise textEdited, so filling the edit from code is not
    // taken for typing by the handler connected in MakeValueControls.
    void SetText(const std::string& value) override { setText(Q(value)); }
};

// The label of a file group: shows the file name, keeps the path as its
// hint, and acts when clicked.
class FileLabel : public QLabel, public FormValueControl {
public:
    using QLabel::QLabel;
    std::string Text() const override { return toolTip().toStdString(); }
    // Changes only the hint. The visible file name is the label's own text and has to be set
    // separately through setText.
    void SetText(const std::string& value) override { setToolTip(Q(value)); }
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // OnClick stays empty until MakeFileGroup assigns it, and calling an empty std::function
        // throws, hence the test. Releasing any button but the left one does nothing more than the
        // base class does.
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
    }
};

// Only the two system colours above depend on the palette; every other value is turned into fixed
// RGB by ResolveColorRgb, whatever the window looks like.
QColor LayoutColor(int32_t color, const QPalette& palette)
{
    // Stored forms keep the system's button-face and window colours as
    // system colours; a control takes them from its own palette, so that
    // the form looks like the window around it.
    if (color == CL_BTN_FACE)
        return palette.color(QPalette::Button);
    if (color == CL_WINDOW)
        return palette.color(QPalette::Base);
    return RgbToQColor(ResolveColorRgb(uint32_t(color), nullptr));
}

QFont LayoutFont(const ControlLayout& layout)
{
    QFont font(Q(layout.FontName));
    // The sign of the height is dropped, so 15 and -15 both give 15 pixels. Zero leaves the
    // default size of QFont, since setPixelSize needs a positive number.
    if (layout.FontHeight != 0)
        font.setPixelSize(std::abs(int(layout.FontHeight)));
    // FontStyle is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. A value of 5, for
    // example, gives a bold underlined font.
    font.setBold(layout.FontStyle & 1);
    font.setItalic(layout.FontStyle & 2);
    font.setUnderline(layout.FontStyle & 4);
    font.setStrikeOut(layout.FontStyle & 8);
    return font;
}

// The text colour is set in both WindowText and Text because labels draw with the first and edits
// with the second. With background false, the fill roles and autoFillBackground stay as they were,
// and a label lets the panel behind it show through.
void ApplyFontAndColors(QWidget* w, const ControlLayout& layout, bool background)
{
    w->setFont(LayoutFont(layout));
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, LayoutColor(layout.FontColor, palette));
    palette.setColor(QPalette::Text, LayoutColor(layout.FontColor, palette));
    if (background) {
        const QColor back = LayoutColor(layout.BackColor, palette);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Base, back);
        w->setAutoFillBackground(true);
    }
    w->setPalette(palette);
}

// Decides in GenerateForm which fields get a box two lines high; only these two field types count.
bool IsMemoField(const TMField& field)
{
    return field.FieldType() == 16 || field.FieldType() == 18;
}

// The control comes back without a parent and belongs to the caller, who has to give it one and
// list it through AddControl so that FreeControls deletes it.
QWidget* MakeDataControl(DataControlRole role)
{
    switch (role) {
    case DataControlRole::Edit: return new TDBEdit;
    case DataControlRole::CheckBox: return new TDBCheckBox;
    case DataControlRole::ComboEdit: return new TRxDBComboEdit;
    case DataControlRole::TextLabel: return new TDBTextExt;
    case DataControlRole::Memo: return new TDBMemo;
    case DataControlRole::Image: return new TDBImage;
    case DataControlRole::ComboBox: return new TDBComboBox;
    case DataControlRole::LookupCombo: return new TRxDBLookupCombo;
    case DataControlRole::Label: return new TLabel;
    }
    // Reached only by a value outside the enumerators; it still yields a control, so the caller
    // never gets null.
    return new TLabel;
}

// Cut to at most `count` characters (not bytes).
std::string LeftChars(const std::string& text, int count)
{
    // Counting is done on the QString, so a Cyrillic letter, two bytes in UTF-8, counts as one and
    // is never cut in half: the first 3 of "Фильтр" are "Фил".
    return Q(text).left(count).toStdString();
}

} // namespace

void TDBViewForm::GenerateViewForm()
{
    GenerateForm(false);
}

void TDBViewForm::GenerateFindForm()
{
    GenerateForm(true);
}

// Lays out one row for each field that is marked visible for the chosen layout, caption on the
// left and value on the right, then hands the form to BuildControls. FOwnFormFind remembers which
// layout was made, and MakeValueControls reads it to choose between filter edits and bound data
// controls.
void TDBViewForm::GenerateForm(bool findLayout)
{
    // While a record is being edited the form is left alone, since a rebuild would delete the
    // controls being typed into.
    if (!FDataSet || GetEditMode())
        return;
    // The controls point into the old form's placed fields: they go first.
    FreeControls();
    // FCurrentForm may point at the form that the next assignment destroys, so it is cleared
    // first. A stored form shown at the moment stays current until BuildControls replaces it.
    if (FCurrentForm == FOwnForm.get())
        FCurrentForm = nullptr;
    FOwnForm = std::make_unique<TDBDataForm>();
    FOwnFormFind = findLayout;
    TDBDataForm& form = *FOwnForm;
    form.Name = "Обычная форма";
    form.PageMode = 0;
    // The caption starts 3 pixels below the value's top, which brings its text level with the text
    // in the taller box. Both tops grow by the same step, so the offset holds for every row.
    int captionTop = 8;
    int valueTop = 5;
    TMFieldList& fields = FDataSet->Fields();
    for (int i = 0; i < fields.GetCount(); ++i) {
        TMField* field = fields.GetField(i);
        if (!field || !(findLayout ? field->GetViewOnFind() : field->GetViewOnForm()))
            continue;
        auto pole = std::make_unique<TDBPoleForm>();
        pole->FieldName = LeftChars(field->GetName(), FORM_FIELD_NAME_CAPACITY);
        for (ControlLayout* layout : {&pole->Caption, &pole->Value}) {
            InitControlLayout(*layout);
            layout->FontName = "Arial";
            layout->FontHeight = 15;
            layout->FontColor = 0;
            layout->FontStyle = 0;
            layout->Alignment = 0;
        }
        pole->Caption.BackColor = CL_BTN_FACE;
        pole->Value.BackColor = CL_WINDOW;
        pole->Caption.X = 5;
        pole->Caption.Y = int16_t(captionTop);
        pole->Caption.Width = 153;
        pole->Caption.Height = findLayout ? 18 : 19;
        pole->Value.X = 160;
        pole->Value.Y = int16_t(valueTop);
        pole->Value.Height = findLayout ? 19 : 21;
        // A lookup field shows the text of its linked field, so the linked width counts. Without a
        // linked field its own width stays.
        int32_t width = field->GetDisplayWidth();
        if (!findLayout && field->IsLookup())
            if (TMField* linked = field->GetLinkedField(false))
                width = linked->GetDisplayWidth();
        // Eight pixels are allowed per character: a display width of 20 gives 160 pixels.
        // MakeValueControls later stretches or cuts a box that does not fit the data area.
        pole->Value.Width = int16_t(width * 8);
        int step = findLayout ? 22 : 23;
        // A memo takes two lines: its box is 44 pixels high and the step becomes 23 + 22 = 45, so
        // a memo with its value at 5 puts the next value at 50. The find layout keeps one line, as
        // a filter is typed into a plain edit, and so does a link, which becomes a file group.
        if (!findLayout && IsMemoField(*field) && !field->IsLink()) {
            pole->Value.Height = 2 * 21 + 2;
            step += 22;
        }
        captionTop += step;
        valueTop += step;
        form.Add(std::move(pole));
    }
    BuildControls(&form);
}

// Undoes BuildControls. It must run while the placed fields still exist, because it reaches into
// them through FPlaced.
void TDBViewForm::FreeControls()
{
    // A stored form outlives its controls, so each placed field has to drop its pointer before the
    // control is deleted. Entries whose field was not found have no Pole and are skipped.
    for (PlacedControls& placed : FPlaced)
        if (placed.Pole)
            placed.Pole->SetValueControl(nullptr);
    FPlaced.clear();
    // A control listed twice is freed once.
    std::set<QWidget*> freed;
    // The explicit delete also covers controls made without a parent, which Qt would not free
    // along with the panel. A child deleted this way removes itself from its parent.
    for (QWidget* control : FControls)
        if (control && freed.insert(control).second)
            delete control;
    FControls.clear();
}

void TDBViewForm::AddControl(QWidget* control)
{
    // The order of this list is the order in which FocusNextControl walks, so controls must be
    // added in the order the user should step through them.
    FControls.push_back(control);
    // A child added to a panel that is already visible stays hidden until shown. A control without
    // a parent must not be shown, as it would open as a window of its own.
    if (control->parentWidget())
        control->show();
}

// Replaces all generated controls with those of the given form; null leaves the data area empty.
void TDBViewForm::BuildControls(TDBDataForm* form)
{
    if (GetEditMode())
        return;
    // Choosing the stored form already on display costs nothing. The own form is exempt from this
    // test because it has just been generated anew and needs its controls made.
    if (form && form == FCurrentForm && form != FOwnForm.get())
        return;
    FreeControls();
    FCurrentForm = form;
    if (!form) {
        ui->tcPagesData->hide();
        ui->sbEditOn->setEnabled(false);
        return;
    }
    ui->tcPagesData->setVisible(form->PageMode == 1 || form->PageMode == 2);
    // Keeps 24 pixels free at the right of the data area: a viewport 524 wide leaves 500 for the
    // controls.
    const int usableWidth = ui->sbData->viewport()->width() - 24;
    // Controls anchored right follow the data area from the width they were
    // laid out for, which before the window is first shown is not its own.
    FAnchorWidth = usableWidth + 24;
    // Sized before the loop because MakeValueControls writes to the entry with its own index.
    // Entry i always belongs to placed field i, which is also the index passed to the file group's
    // click handlers.
    FPlaced.resize(size_t(form->Count()));
    for (int i = 0; i < form->Count(); ++i)
        MakeValueControls(*form, i, usableWidth);
    // Values are loaded only once all the controls exist; a stored form's values are not filled in
    // here.
    if (FDataSet && form == FOwnForm.get()) {
        RefreshDataSetValues(*FDataSet, nullptr);
        UpdateRecordLabel();
    }
}

void TDBViewForm::MakeValueControls(TDBDataForm& form, int index, int usableWidth)
{
    TDBPoleForm* pole = form.GetPoleForm(index);
    if (!pole)
        return;
    PlacedControls& placed = FPlaced[size_t(index)];
    const bool dataSetForm = FDataSet && &form == FOwnForm.get();
    TMField* field = dataSetForm ? FDataSet->FieldByName(pole->FieldName) : nullptr;
    // Leaves the entry in FPlaced empty, without Pole or controls, and FreeControls allows for
    // that.
    if (dataSetForm && !field)
        return;
    placed.Pole = pole;
    placed.Field = field;
    // Controls of a placed field on a named page are made but never shown.
    QWidget* parent = (!dataSetForm && !pole->PageName.empty()) ? nullptr : ui->pnData;

    auto* caption = new QLabel(Q(pole->FieldName), parent);
    const ControlLayout& cl = pole->Caption;
    caption->setGeometry(cl.X, cl.Y, cl.Width, cl.Height);
    ApplyFontAndColors(caption, cl, true);
    caption->setAlignment(cl.Alignment == 1   ? Qt::AlignRight | Qt::AlignVCenter
                          : cl.Alignment == 2 ? Qt::AlignHCenter | Qt::AlignVCenter
                                              : Qt::AlignLeft | Qt::AlignVCenter);
    placed.Caption = caption;
    AddControl(caption);

    const ControlLayout& vl = pole->Value;
    // A box keeps its laid-out width only if it ends before the usable width. With 500 usable and
    // X at 160, a width of 160 ends at 320 and stays; a width of 400 would end at 560, so it
    // becomes 340 and is marked as anchored right. A width of zero is stretched the same way.
    // anchorWidth keeps the computed width even when it is below the 1 pixel minimum applied to
    // the geometry.
    auto place = [&](QWidget* control, bool keepWidth) {
        int width = vl.Width;
        if (!keepWidth && !(vl.X + vl.Width < usableWidth && vl.Width > 0)) {
            width = usableWidth - vl.X;
            control->setProperty("anchorRight", true);
            control->setProperty("anchorWidth", width);
        }
        control->setGeometry(vl.X, vl.Y, std::max(width, 1), vl.Height);
    };
    auto plainEdit = [&](const std::string& text) {
        auto* edit = new FormEdit(parent);
        edit->setText(Q(text));
        place(edit, false);
        ApplyFontAndColors(edit, vl, true);
        // textEdited comes only from the user's typing. In find mode, typing into any of these
        // edits switches off the choice in cbFindNom.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (GetFindMode())
                ui->cbFindNom->setChecked(false);
        });
        return edit;
    };

    if (dataSetForm) {
        // On the find layout every field, whatever its role, gets a plain edit holding its current
        // filter text; nothing is bound to the data source.
        if (FOwnFormFind) {
            auto* edit = plainEdit(field->FilterText);
            placed.Value = edit;
            AddControl(edit);
            return;
        }
        const DataControlRole role = field->GetControlClass();
        // A link field shown as a label becomes a file group. Its file can be changed only if
        // editing is allowed and the field itself is not read-only.
        if (role == DataControlRole::Label && field->IsLink()) {
            MakeFileGroup(placed, index, true, EditAllowed() && !field->GetReadOnly());
            return;
        }
        QWidget* control = MakeDataControl(role);
        control->setParent(parent);
        if (auto* data = dynamic_cast<DataControl*>(control))
            field->BindControl(*data, FDataSet->GetDataSource());
        // A check box keeps its own width; other controls may be stretched to the right edge.
        place(control, role == DataControlRole::CheckBox);
        if (role == DataControlRole::CheckBox)
            control->resize(control->width(), vl.Height);
        // Labels keep a transparent background and turn bold to stand out from the captions. Input
        // controls are filled with the layout colour and start disabled.
        ApplyFontAndColors(control, vl, role != DataControlRole::Label && role != DataControlRole::TextLabel);
        if (role == DataControlRole::Label || role == DataControlRole::TextLabel) {
            QFont font = control->font();
            font.setBold(true);
            control->setFont(font);
        } else {
            control->setEnabled(false);
        }
        placed.Value = control;
        AddControl(control);
        return;
    }

    TDBPole* setField = FDataBaseSet ? FDataBaseSet->FindField(pole->FieldName) : nullptr;
    if (setField && setField->Kind == POLE_PICTURE) {
        MakeFileGroup(placed, index, false, EditAllowed());
        return;
    }
    auto* edit = plainEdit({});
    edit->setEnabled(false);
    // Limits typing to the size of the string field, so that no longer text can be entered; a size
    // of zero sets no limit.
    if (setField && setField->Kind == POLE_STRING && setField->Size > 0)
        edit->setMaxLength(setField->Size);
    // From here the placed field reads and fills the edit through FormValueControl, until
    // FreeControls takes the pointer back.
    pole->SetValueControl(edit);
    placed.Value = edit;
    AddControl(edit);
}

// Builds the view, select and clear buttons and the file label as one row of square buttons as
// high as the value box. A data set form puts select after the label, a stored form before it.
// With 500 usable, X at 160 and a height of 21, the label is 500 - 63 - 160 - 2 = 275 wide. On a
// data set form it starts at 183, with select at 459 and clear at 480; on a stored form select is
// at 182, the label at 204 and clear again at 480.
void TDBViewForm::MakeFileGroup(PlacedControls& placed, int index, bool dataSetForm, bool enabled)
{
    const ControlLayout& vl = placed.Pole->Value;
    QWidget* parent = (!dataSetForm && !placed.Pole->PageName.empty()) ? nullptr : ui->pnData;
    const int usableWidth = ui->sbData->viewport()->width() - 24;
    const int h = vl.Height;
    auto button = [&](QToolButton* glyph, const char* hint) {
        auto* b = new QToolButton(parent);
        // The look is copied from the buttons designed in the ui file, so a change of icon there
        // reaches every file group.
        b->setIcon(glyph->icon());
        b->setText(glyph->text());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(QString::fromUtf8(hint));
        b->setProperty("tag", index);
        return b;
    };
    auto* view = button(ui->sbView, "просмотр");
    auto* select = button(ui->sbSel, "выбор файла");
    auto* clear = button(ui->sbLinkClear, "очистить");
    select->setProperty("changesRecord", true);
    clear->setProperty("changesRecord", true);
    select->setProperty("anchorRight", true);
    clear->setProperty("anchorRight", true);
    auto* label = new FileLabel(parent);
    label->setProperty("tag", index);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    label->setPalette(palette);
    label->setFont(LayoutFont(vl));

    // The buttons anchored right keep where they would stand beside a label
    // of this width even while the area is too narrow to show it.
    const int fullLabelWidth = usableWidth - 3 * h - vl.X - 2;
    const int labelWidth = std::max(fullLabelWidth, 1);
    view->setGeometry(vl.X, vl.Y, h, h);
    if (dataSetForm) {
        const int labelLeft = vl.X + h + 2;
        label->setGeometry(labelLeft, vl.Y, labelWidth, h);
        select->setGeometry(labelLeft + labelWidth + 1, vl.Y, h, h);
        clear->setGeometry(labelLeft + labelWidth + h + 1, vl.Y, h, h);
        select->setProperty("anchorX", labelLeft + fullLabelWidth + 1);
        clear->setProperty("anchorX", labelLeft + fullLabelWidth + h + 1);
        // Clicking the label opens the file on a data set form but chooses a new one on a stored
        // form.
        label->OnClick = [this, index] { sbViewClick(index); };
    } else {
        select->setGeometry(vl.X + h + 1, vl.Y, h, h);
        const int labelLeft = vl.X + 2 * h + 2;
        label->setGeometry(labelLeft, vl.Y, labelWidth, h);
        clear->setGeometry(labelLeft + labelWidth + 1, vl.Y, h, h);
        select->setProperty("anchorX", vl.X + h + 1);
        clear->setProperty("anchorX", labelLeft + fullLabelWidth + 1);
        label->OnClick = [this, index] { sbSelClick(index); };
    }
    // The view button is left out of this, so a file can be looked at even without the right to
    // change it.
    const bool mayChange = enabled && UserMayEdit();
    select->setEnabled(mayChange);
    clear->setEnabled(mayChange);
    connect(view, &QToolButton::clicked, this, [this, index] { sbViewClick(index); });
    connect(select, &QToolButton::clicked, this, [this, index] { sbSelClick(index); });
    connect(clear, &QToolButton::clicked, this, [this, index] { sbLinkClearClick(index); });

    placed.Value = label;
    placed.FileLabel = label;
    placed.ViewButton = view;
    placed.SelectButton = select;
    placed.ClearButton = clear;
    // The placed field now holds the label, whose Text is the path in the hint and not the visible
    // name.
    placed.Pole->SetValueControl(label);
    for (QWidget* w : {static_cast<QWidget*>(view), static_cast<QWidget*>(label), static_cast<QWidget*>(select),
                       static_cast<QWidget*>(clear)})
        AddControl(w);
}
