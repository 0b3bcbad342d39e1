/*
 * Edits a file of drawing styles: a list on one side, a page of controls for the kind of the
 * selected style, and a preview painted through an event filter. Selecting an entry makes its
 * style current and ShowStyle copies it into the controls; a user's change goes straight into the
 * style object, marks the file modified and repaints the preview. FFilling mutes the list's
 * selection handler and FShowing the value handlers while the code itself fills them. List entries
 * and FCurrentStyle point at styles the file owns, so they must be dropped or rebuilt when the
 * file's styles go. The open file is held by an exclusive stream, which is released around a save
 * and taken again while editing goes on.
 */
#include "tools/styleeditor/TStyleEdit.h"

#include "tools/styleeditor/TNewSt.h"

#include "foundation/persistence/StUtils.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TLineStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "foundation/ui/FileChoice.h"

#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include "ui_TStyleEdit.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <array>
#include <utility>

namespace {

constexpr int NAME_LENGTH = TMapStyle::NAME_CAPACITY;
// These two limits apply to the step buttons alone; a typed height is not clamped to them.
constexpr int MIN_TEXT_HEIGHT = 2;
constexpr int MAX_TEXT_HEIGHT = 100;
constexpr int PREVIEW_INSET = 10;
const char* const NOT_AN_INTEGER = "Строка должна содержать целое число!";
const char* const NEW_FILE_TITLE = "Новый файл стилей";
const char* const STYLE_FILE_FILTER = "Файлы стилей (*.mst)|*.mst|Все файлы (*.*)|*.*";
const char* const PATTERN_FILTER = "Растр (*.bmp)|*.bmp|Все файлы (*.*)|*.*";

// A list entry carries its own style, so that styles of one name stay
// apart; entries sort by name regardless of case.
class StyleEntry : public QListWidgetItem {
public:
    // The text is a copy of the name made here, so a later rename must also set the text of the
    // entry, as NameLeft does.
    explicit StyleEntry(TMapStyle* style) : QListWidgetItem(QString::fromStdString(style->Name)), Style(style) {}
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
    TMapStyle* const Style;
};

// The cast is unchecked and relies on AddEntry, which puts nothing but StyleEntry objects into the
// list.
TMapStyle* StyleOf(const QListWidgetItem* item)
{
    return item ? static_cast<const StyleEntry*>(item)->Style : nullptr;
}

// Red is in the lowest byte: 0xC08040 gives red 0x40, green 0x80 and blue 0xC0.
QColor QtColor(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The cut counts QString characters before the conversion to UTF-8, so a name in Cyrillic letters
// may take about twice as many bytes.
std::string CutName(const QString& text)
{
    return text.left(NAME_LENGTH).toStdString();
}

// Presses the button of the value; a value without a button leaves them
// all released (an autoExclusive button cannot be released on its own).
template <size_t N> void PressButton(const std::array<QToolButton*, N>& buttons, int value)
{
    // Passing -1 matches no index and releases the whole row. setChecked does not emit clicked, so
    // the handlers that write the style are not called from here.
    for (size_t i = 0; i < N; ++i) {
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(int(i) == value);
        buttons[i]->setAutoExclusive(true);
    }
}

// Button glyphs in the pen and brush the values stand for.
constexpr std::array<Qt::PenStyle, 6> PEN_STYLES = {Qt::SolidLine,  Qt::DashLine,       Qt::DotLine,
                                                    Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
// The index is the value stored in BrushStyle, so this order must match the first eight entries of
// BrushButtons.
constexpr std::array<Qt::BrushStyle, 8> BRUSH_STYLES = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,
                                                        Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                                        Qt::CrossPattern, Qt::DiagCrossPattern};

// Qt::NoPen draws nothing, so the icon of the last pen value is a blank white field.
QIcon PenIcon(Qt::PenStyle style)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, style));
    painter.drawLine(2, 7, 26, 7);
    return QIcon(pixmap);
}

QIcon BrushIcon(Qt::BrushStyle style)
{
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::black, style));
    painter.drawRect(1, 1, 17, 11);
    return QIcon(pixmap);
}

// Filled without an outline over [left, right) × [top, bottom).
void FillBox(Canvas& canvas, int left, int top, int right, int bottom, uint32_t color)
{
    // The caller must have selected the null pen, as DrawPreview does. The added 1 makes up for
    // the right and bottom edge that Rectangle leaves out when there is no outline.
    canvas.SelectBrush(CanvasBrush::CreateSolid(color));
    canvas.Rectangle(left, top, right + 1, bottom + 1);
}

// An open dialog (the file must exist) or a save dialog (asking before
// overwriting); nothing when cancelled. The folder is not changed.
std::optional<QString> AskFileName(QWidget* parent, const char* filter, const char* extension, bool save,
                                   const QString& start = {})
{
    FileDialogRequest request;
    request.Filter = filter;
    request.DefaultExt = extension;
    request.StartPath = start;
    request.MustExist = !save;
    request.OverwritePrompt = save;
    return ChooseFile(request, parent);
}

// The form's button rows, in the order of the values they stand for.
std::array<QToolButton*, 6> PolygonPenButtons(const Ui::TStyleEdit& ui)
{
    // The position in the row is the PenStyle value: the third button, psbLDot, stands for 2.
    return {ui.psbLSolid, ui.psbLDash, ui.psbLDot, ui.psbLDashDot, ui.psbLDashDD, ui.psbLClear};
}

std::array<QToolButton*, 6> LinePenButtons(const Ui::TStyleEdit& ui)
{
    return {ui.lsbLSolid, ui.lsbLDash, ui.lsbLDot, ui.lsbLDashDot, ui.lsbLDashDD, ui.lsbLClear};
}

// The eight brush styles, then the pattern button.
std::array<QToolButton*, 9> BrushButtons(const Ui::TStyleEdit& ui)
{
    return {ui.psbPSolid, ui.psbPClear, ui.psbPHoriz, ui.psbPVert,  ui.psbPFDiag,
            ui.psbPBDiag, ui.psbPCross, ui.psbPDCross, ui.psbMask};
}

std::array<std::pair<QToolButton*, uint16_t>, 5> FilterButtons(const Ui::TStyleEdit& ui)
{
    // The numbers are compared with TMapStyle::Kind() in FillList; 0 lets all kinds through.
    return {{{ui.sbAllStyle, 0}, {ui.sbPolygStyle, 1}, {ui.sbLineStyle, 2}, {ui.sbTextStyle, 3}, {ui.sbPointStyle, 5}}};
}

} // namespace

ColorGrid16::ColorGrid16(QWidget* parent) : QWidget(parent) {}

// Moves the mark without calling OnChange, so showing a style does not write its colour back. An
// index outside 0 to 15 leaves the mark where it was.
void ColorGrid16::SetIndex(int index)
{
    if (index < 0 || index > 15 || index == FIndex)
        return;
    FIndex = index;
    update();
}

// Cells run row by row, four to a row: index 6 is column 2, row 1. The whole-number division may
// leave a narrow strip at the right and bottom that belongs to no cell.
void ColorGrid16::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int cellWidth = width() / 4;
    const int cellHeight = height() / 4;
    for (int i = 0; i < 16; ++i) {
        const QRect cell((i % 4) * cellWidth, (i / 4) * cellHeight, cellWidth, cellHeight);
        painter.fillRect(cell, QtColor(Index16ToColor(i)));
        if (i == FIndex) {
            painter.setPen(QPen(Qt::white, 1));
            // drawRect outlines one pixel more than the rectangle's width and height, hence the
            // reduced sizes; a white line inside a black one stays visible on dark and light cells
            // alike.
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

void ColorGrid16::mousePressEvent(QMouseEvent* event)
{
    // The minimum of 1 prevents a division by zero in a very small widget.
    const int cellWidth = std::max(1, width() / 4);
    const int cellHeight = std::max(1, height() / 4);
    const int column = int(event->position().x()) / cellWidth;
    const int row = int(event->position().y()) / cellHeight;
    // Clicks in the strip beyond the fourth cell are ignored: with a width of 103 a cell is 25
    // wide, and x = 101 gives column 4.
    if (column < 0 || column > 3 || row < 0 || row > 3)
        return;
    FIndex = row * 4 + column;
    update();
    if (OnChange)
        OnChange();
}

TStyleEdit::TStyleEdit(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TStyleEdit>())
{
    ui->setupUi(this);
    setObjectName("StyleEdit");
    // Converts dots per inch to pixels per millimetre: 96 / 25.4 is about 3.78.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FPixelsPerMm = screen->logicalDotsPerInchX() / 25.4;
    for (QWidget* box : {ui->pbPolygon, ui->pbLine, ui->pbText}) {
        // The event filter paints the whole box, so Qt need not clear the background first.
        box->setAttribute(Qt::WA_OpaquePaintEvent);
        box->installEventFilter(this);
    }
    for (size_t i = 0; i < PEN_STYLES.size(); ++i) {
        PolygonPenButtons(*ui)[i]->setIcon(PenIcon(PEN_STYLES[i]));
        LinePenButtons(*ui)[i]->setIcon(PenIcon(PEN_STYLES[i]));
    }
    for (size_t i = 0; i < BRUSH_STYLES.size(); ++i)
        BrushButtons(*ui)[i]->setIcon(BrushIcon(BRUSH_STYLES[i]));
    ui->nbSetStyle->setCurrentIndex(0);
    ui->edStyleName->setEnabled(false);
    ui->edCodStyle->setEnabled(false);
    // The page and the field states are set before ConnectControls, so none of this setup reaches
    // the handlers.
    SetMode(0);
    ConnectControls();
}

TStyleEdit::~TStyleEdit() = default;

// Joins the controls to the current style. Value handlers take a null pointer while FShowing is
// set, and dynamic_cast of null is null, so one test covers "being filled", "no style" and "style
// of another kind". Handlers on clicked need no such guard, since setting a button's state from
// code does not emit it.
void TStyleEdit::ConnectControls()
{
    connect(ui->lbStyleName, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(ui->edStyleName, &QLineEdit::editingFinished, this, [this] { NameLeft(); });
    connect(ui->edCodStyle, &QLineEdit::editingFinished, this, [this] { CodeLeft(); });
    // editingFinished also comes when the field merely loses the focus, so an unchanged comment
    // must not mark the file modified.
    connect(ui->edPrim, &QLineEdit::editingFinished, this, [this] {
        if (!FStyleFile || ui->edPrim->text().toStdString() == FStyleFile->Comment())
            return;
        FStyleFile->SetComment(ui->edPrim->text().toStdString());
        FStyleFile->SetModified(true);
    });

    for (const auto& [button, kind] : FilterButtons(*ui))
        connect(button, &QToolButton::clicked, this, [this, kind] { SetKindFilter(kind); });
    connect(ui->sbAddStyle, &QToolButton::clicked, this, [this] { AddStyle(); });
    connect(ui->sbDelStyle, &QToolButton::clicked, this, [this] { DeleteStyle(); });

    // Pen style, width and colour: a polygon style is a line style too.
    for (size_t i = 0; i < PEN_STYLES.size(); ++i) {
        const int value = int(i);
        for (QToolButton* button : {PolygonPenButtons(*ui)[i], LinePenButtons(*ui)[i]})
            connect(button, &QToolButton::clicked, this, [this, value] { SetPenStyle(value); });
    }
    for (QSpinBox* width : {ui->pseWLine, ui->lseWLine})
        connect(width, &QSpinBox::valueChanged, this, [this](int value) {
            if (auto* line = dynamic_cast<TLineStyle*>(FShowing ? nullptr : FCurrentStyle)) {
                line->Width = uint16_t(value);
                Changed();
            }
        });
    // OnClick captures the grid itself, because the polygon page and the line page each have their
    // own grid for the same Color field.
    for (TColorGrid256* grid : {ui->cgLinePg, ui->cgLineColor})
        grid->OnClick = [this, grid] {
            if (auto* line = dynamic_cast<TLineStyle*>(FShowing ? nullptr : FCurrentStyle)) {
                line->Color = grid->GetColor();
                Changed();
            }
        };

    // The connections below copy this lambda, as they outlive this function; it looks up the
    // current style anew at each call.
    auto polygon = [this] { return dynamic_cast<TPolygonStyle*>(FShowing ? nullptr : FCurrentStyle); };
    connect(ui->pcbTrans, &QCheckBox::toggled, this, [this, polygon](bool checked) {
        // Runs even while a style is being shown, so the background grid follows the box in both
        // cases.
        ui->cgFonPolyg->setVisible(!checked);
        if (auto* style = polygon()) {
            style->Transparent = checked ? 1 : 0;
            Changed();
        }
    });
    ui->cgFonPolyg->OnClick = [this, polygon] {
        if (auto* style = polygon()) {
            style->BackColor = ui->cgFonPolyg->GetColor();
            Changed();
        }
    };
    ui->cgSolidPg->OnClick = [this, polygon] {
        if (auto* style = polygon()) {
            style->FillColor = ui->cgSolidPg->GetColor();
            Changed();
        }
    };
    for (size_t i = 0; i < BRUSH_STYLES.size(); ++i) {
        const int value = int(i);
        connect(BrushButtons(*ui)[i], &QToolButton::clicked, this, [this, value] { SetBrushStyle(value); });
    }
    connect(ui->psbMask, &QToolButton::clicked, this, [this] { LoadPattern(); });

    auto text = [this] { return dynamic_cast<TTextStyle*>(FShowing ? nullptr : FCurrentStyle); };
    // Pointers to members let one handler serve three flags; the table is read only while
    // connecting, and each handler keeps its own copy of box's field.
    const std::pair<QCheckBox*, uint8_t TTextStyle::*> flags[] = {{ui->tcbTextScale, &TTextStyle::Scalable},
                                                                   {ui->tcbTextRotate, &TTextStyle::Rotatable},
                                                                   {ui->tcbTextTrans, &TTextStyle::Transparent}};
    for (const auto& [box, field] : flags)
        connect(box, &QCheckBox::toggled, this, [this, text, field](bool checked) {
            if (auto* style = text()) {
                style->*field = checked ? 1 : 0;
                Changed();
            }
        });
    // A separate connection without the style test, so the background controls follow the box
    // while ShowStyle fills it too.
    connect(ui->tcbTextTrans, &QCheckBox::toggled, this, [this](bool checked) {
        ui->lbFonColor->setVisible(!checked);
        ui->tcgFon->setVisible(!checked);
    });
    const std::pair<QCheckBox*, uint8_t> fontStyles[] = {{ui->tcbBold, TTextStyle::STYLE_BOLD},
                                                          {ui->tcbItal, TTextStyle::STYLE_ITALIC},
                                                          {ui->tcbUnder, TTextStyle::STYLE_UNDERLINE},
                                                          {ui->tcbStrike, TTextStyle::STYLE_STRIKEOUT}};
    for (const auto& [box, bit] : fontStyles)
        connect(box, &QCheckBox::toggled, this, [this, text, bit](bool checked) {
            if (auto* style = text()) {
                style->FontStyle = checked ? uint8_t(style->FontStyle | bit) : uint8_t(style->FontStyle & ~bit);
                Changed();
            }
        });
    // Fires for a picked face as well as for typed text. The comparison is made after the cut, so
    // characters past the capacity do not mark the file modified.
    connect(ui->cbFontName, &QComboBox::currentTextChanged, this, [this, text](const QString& face) {
        auto* style = text();
        const std::string value = face.left(TTextStyle::FACE_CAPACITY).toStdString();
        if (style && style->FaceName != value) {
            style->FaceName = value;
            Changed();
        }
    });
    connect(ui->cbTextHeight, &QComboBox::currentTextChanged, this,
            [this](const QString& value) { TextHeightChanged(value); });
    connect(ui->sbTextHeightDown, &QToolButton::clicked, this, [this] { StepTextHeight(-1); });
    connect(ui->sbTextHeightUp, &QToolButton::clicked, this, [this] { StepTextHeight(+1); });
    // The text colours come from the 16-colour grid and are stored as full colour values, not as
    // indexes.
    ui->tcgText->OnChange = [this, text] {
        if (auto* style = text()) {
            style->TextColor = Index16ToColor(ui->tcgText->Index());
            Changed();
        }
    };
    ui->tcgFon->OnChange = [this, text] {
        if (auto* style = text()) {
            style->BackColor = Index16ToColor(ui->tcgFon->Index());
            Changed();
        }
    };
    connect(ui->cbRussCS, &QCheckBox::toggled, this, [this, text](bool checked) {
        auto* style = text();
        if (style && style->GetCyrillic() != checked) {
            style->SetCyrillic(checked);
            Changed();
        }
    });

    connect(ui->btOk, &QPushButton::clicked, this, [this] { OkClick(); });
    // reject() ends in done(), so cancelling also asks about unsaved changes and may leave the
    // dialog open.
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->btOpenStyle, &QPushButton::clicked, this, [this] { OpenFileCommand(); });
    connect(ui->sbSaveStyle, &QPushButton::clicked, this, [this] { SaveFile(); });
    connect(ui->btSaveAsStyle, &QPushButton::clicked, this, [this] { SaveFileAs(); });
    connect(ui->btNewStyle, &QPushButton::clicked, this, [this] { NewFile(); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { reject(); });
}

// The handle is also kept for DrawPreview. The two 16-colour text grids take no palette.
void TStyleEdit::SetPalette(PaletteHandle palette)
{
    FPalette = std::move(palette);
    for (TColorGrid256* grid : {ui->cgLinePg, ui->cgFonPolyg, ui->cgSolidPg, ui->cgLineColor})
        grid->SetPalette(FPalette);
    UpdatePreview();
}

// Chooses the page of command buttons: 0 for Normal, 1 for Dialog. Another value is stored but
// leaves the page as it is.
void TStyleEdit::SetMode(int mode)
{
    FMode = mode;
    if (mode == 0)
        ui->nbControlBtn->setCurrentWidget(ui->Normal);
    else if (mode == 1)
        ui->nbControlBtn->setCurrentWidget(ui->Dialog);
}

// Loads a file, takes the exclusive hold and lists its styles. Both failures bring the window in
// line with what is left in the file object and then rethrow, so the caller reports the error.
void TStyleEdit::OpenFile(const std::string& fileName)
{
    // The entries go before the load replaces the styles they point to; FFilling keeps the
    // selection change from reaching ListClick.
    FFilling = true;
    ui->lbStyleName->clear();
    FFilling = false;
    FCurrentStyle = nullptr;
    // Otherwise GetCurrentCode could return a code from the file edited before when the new one
    // has no current style.
    FClosedCode = 0;
    if (!FStyleFile)
        FStyleFile = std::make_unique<TFileStyle>();
    try {
        FStyleFile->LoadFromFile(fileName);
    } catch (...) {
        // A file that is no style file changes nothing; a damaged one
        // leaves what could be read. Either way the file named is held and
        // listed as the file has it now.
        HoldFile();
        // HoldFile reports its own failure instead of throwing, so the rethrow below passes on the
        // load error.
        ShowFileName();
        FillList();
        throw;
    }
    try {
        FStyleFile->OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    } catch (...) {
        // Another editor holds the file: nothing of it is left to edit,
        // so that no save can put these styles over that editor's.
        FStyleFile->Reset();
        FStyleFile->SetComment("");
        ShowFileName();
        ui->edPrim->clear();
        FillList();
        throw;
    }
    ShowFileName();
    ui->edPrim->setText(QString::fromStdString(FStyleFile->Comment()));
    FillList();
    // Cleared last, after the steps that fill the window, so CloseQuery has nothing to ask until
    // the user changes something.
    FStyleFile->SetModified(false);
}

// Checking the button does not emit clicked, so this does not call itself. FillList keeps the
// selected style if its kind passes the new filter and takes the first entry otherwise.
void TStyleEdit::SetKindFilter(uint16_t kind)
{
    FKindFilter = kind;
    for (const auto& [button, value] : FilterButtons(*ui))
        if (value == kind)
            button->setChecked(true);
    FillList();
}

// The style is looked up in the file, not in the list, so one hidden by the kind filter still
// becomes current and is shown with no entry selected.
void TStyleEdit::SelectByCode(int32_t code)
{
    FCurrentStyle = FStyleFile ? FStyleFile->FindByCode(code) : nullptr;
    // Without the mute, clearing the selection would run ListClick, which would set the hidden
    // style's FCurrentStyle to null.
    FFilling = true;
    if (QListWidgetItem* item = ItemOf(FCurrentStyle))
        SelectEntry(item);
    else
        SelectEntry(nullptr);
    FFilling = false;
    ShowStyle();
}

// After the dialog has closed there is no current style, and the code saved by done() is returned;
// callers can therefore read it once exec() is over.
int32_t TStyleEdit::GetCurrentCode() const
{
    return FCurrentStyle ? FCurrentStyle->Code : FClosedCode;
}

// Compares addresses, not names or codes, so two styles that agree in both are still told apart.
// Null means no style, or one the filter leaves out.
QListWidgetItem* TStyleEdit::ItemOf(const TMapStyle* style) const
{
    if (!style)
        return nullptr;
    for (int i = 0; i < ui->lbStyleName->count(); ++i)
        if (StyleOf(ui->lbStyleName->item(i)) == style)
            return ui->lbStyleName->item(i);
    return nullptr;
}

// The list takes ownership of the entry; the style stays with the file or, in AddStyle, with the
// pointer about to be handed to it.
QListWidgetItem* TStyleEdit::AddEntry(TMapStyle* style)
{
    auto* item = new StyleEntry(style);
    ui->lbStyleName->addItem(item);
    return item;
}

// Sets the selection as well as the current item, because ListClick and FillList read
// selectedItems().
void TStyleEdit::SelectEntry(QListWidgetItem* item)
{
    if (item) {
        ui->lbStyleName->setCurrentItem(item);
        item->setSelected(true);
    } else {
        ui->lbStyleName->clearSelection();
        ui->lbStyleName->setCurrentItem(nullptr);
    }
}

// Rebuilds the list for the filter, keeping the selection where possible. Whatever was selected,
// it ends in ListClick, so FCurrentStyle and the controls match the new list.
void TStyleEdit::FillList()
{
    const QList<QListWidgetItem*> selected = ui->lbStyleName->selectedItems();
    // Used below just for comparing addresses and not dereferenced: NewFile resets the file while
    // the old entries are still listed.
    TMapStyle* keep = selected.isEmpty() ? nullptr : StyleOf(selected.first());
    FFilling = true;
    ui->lbStyleName->clear();
    if (FStyleFile)
        for (int i = 0; i < FStyleFile->Count(); ++i) {
            TMapStyle* style = FStyleFile->Items(i);
            if (FKindFilter == 0 || style->Kind() == FKindFilter)
                AddEntry(style);
        }
    QListWidgetItem* item = ItemOf(keep);
    if (!item && ui->lbStyleName->count() > 0)
        item = ui->lbStyleName->item(0);
    SelectEntry(item);
    FFilling = false;
    ListClick();
}

void TStyleEdit::ListClick()
{
    if (FFilling)
        return;
    const QList<QListWidgetItem*> selected = ui->lbStyleName->selectedItems();
    FCurrentStyle = selected.isEmpty() ? nullptr : StyleOf(selected.first());
    ShowStyle();
}

// Copies the current style into the controls of its page. FShowing must be cleared on both ways
// out, or later edits by the user would be ignored.
void TStyleEdit::ShowStyle()
{
    FShowing = true;
    ui->edStyleName->setEnabled(FCurrentStyle != nullptr);
    ui->edCodStyle->setEnabled(FCurrentStyle != nullptr);
    if (!FCurrentStyle) {
        ui->nbSetStyle->setCurrentWidget(ui->tsNoStyle);
        ui->edStyleName->clear();
        ui->edCodStyle->clear();
        FShowing = false;
        return;
    }
    ui->edStyleName->setText(QString::fromStdString(FCurrentStyle->Name));
    ui->edCodStyle->setText(QString::number(FCurrentStyle->Code));
    // Polygon is tested before line, because a polygon style also passes the cast to TLineStyle
    // and would land on the line page.
    if (auto* polygon = dynamic_cast<TPolygonStyle*>(FCurrentStyle)) {
        ui->nbSetStyle->setCurrentWidget(ui->tsPolygon);
        ui->cgLinePg->SetColor(polygon->Color);
        ui->cgFonPolyg->SetColor(polygon->BackColor);
        ui->cgSolidPg->SetColor(polygon->FillColor);
        // The spin box may limit a width outside its range; with FShowing set, the limited number
        // is not written back to the style.
        ui->pseWLine->setValue(polygon->Width);
        ui->pcbTrans->setChecked(polygon->Transparent != 0);
        // toggled comes only when the box changes, so the visibility is also set here for a style
        // with the same flag as the one before.
        ui->cgFonPolyg->setVisible(polygon->Transparent == 0);
        PressButton(PolygonPenButtons(*ui), polygon->PenStyle);
        // The pattern button stands last, after the eight brush styles.
        PressButton(BrushButtons(*ui), polygon->PatternFlag ? 8 : polygon->BrushStyle < 8 ? polygon->BrushStyle : -1);
    } else if (auto* line = dynamic_cast<TLineStyle*>(FCurrentStyle)) {
        ui->nbSetStyle->setCurrentWidget(ui->tsLine);
        ui->cgLineColor->SetColor(line->Color);
        ui->lseWLine->setValue(line->Width);
        PressButton(LinePenButtons(*ui), line->PenStyle);
    } else if (auto* text = dynamic_cast<TTextStyle*>(FCurrentStyle)) {
        ui->nbSetStyle->setCurrentWidget(ui->tsText);
        ui->tcbTextScale->setChecked(text->Scalable != 0);
        ui->tcbTextRotate->setChecked(text->Rotatable != 0);
        ui->tcbTextTrans->setChecked(text->Transparent != 0);
        ui->lbFonColor->setVisible(text->Transparent == 0);
        ui->tcgFon->setVisible(text->Transparent == 0);
        ui->tcbBold->setChecked(text->FontStyle & TTextStyle::STYLE_BOLD);
        ui->tcbItal->setChecked(text->FontStyle & TTextStyle::STYLE_ITALIC);
        ui->tcbUnder->setChecked(text->FontStyle & TTextStyle::STYLE_UNDERLINE);
        ui->tcbStrike->setChecked(text->FontStyle & TTextStyle::STYLE_STRIKEOUT);
        const QString face = QString::fromStdString(text->FaceName);
        // A face that is not installed gives index -1; the edit text set next still shows its
        // name.
        ui->cbFontName->setCurrentIndex(ui->cbFontName->findText(face));
        ui->cbFontName->setEditText(face);
        ui->cbTextHeight->setEditText(QString::number(text->Size));
        // The grid marks the index that ColorToIndex16 gives; the style keeps its exact colour
        // until the user clicks a cell.
        ui->tcgText->SetIndex(ColorToIndex16(text->TextColor));
        ui->tcgFon->SetIndex(ColorToIndex16(text->BackColor));
        ui->cbRussCS->setChecked(text->GetCyrillic());
    } else {
        ui->nbSetStyle->setCurrentWidget(ui->tsPoint);
    }
    FShowing = false;
    UpdatePreview();
}

// The common end of an edit: to be called after the style has been written, as it marks the file
// and asks for a repaint.
void TStyleEdit::Changed()
{
    if (FStyleFile)
        FStyleFile->SetModified(true);
    UpdatePreview();
}

// Requests a repaint of all three boxes; the drawing itself happens in eventFilter when Qt
// delivers the paint event.
void TStyleEdit::UpdatePreview()
{
    ui->pbPolygon->update();
    ui->pbLine->update();
    ui->pbText->update();
}

// Reads a whole number, allowing spaces around it: " 12 " gives 12, while "12a" shows the message
// and returns the focus to the field. On failure value is left untouched, so the caller must test
// the result.
bool TStyleEdit::ReadInteger(QWidget* field, const QString& text, int32_t& value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok);
    if (ok) {
        value = parsed;
        return true;
    }
    // The message box takes the focus, and the field may tell of its
    // editing again while the box is up: one message is enough.
    if (FInError)
        return false;
    FInError = true;
    ShowError(NOT_AN_INTEGER);
    FInError = false;
    field->setFocus();
    return false;
}

// Takes the name when the field is left. The comparison uses the cut name, so leaving the field
// without a change does not mark the file, and the list entry is renamed along with the style.
void TStyleEdit::NameLeft()
{
    if (!FCurrentStyle)
        return;
    const std::string name = CutName(ui->edStyleName->text());
    if (name == FCurrentStyle->Name)
        return;
    FCurrentStyle->Name = name;
    if (QListWidgetItem* item = ItemOf(FCurrentStyle))
        item->setText(QString::fromStdString(name));
    Changed();
}

void TStyleEdit::CodeLeft()
{
    const QString text = ui->edCodStyle->text();
    // An empty field is passed over without a message, and the style keeps its code.
    if (!FCurrentStyle || text.isEmpty())
        return;
    int32_t code = 0;
    if (!ReadInteger(ui->edCodStyle, text, code)) {
        FStyleFile->SetModified(true);
        return;
    }
    if (code == FCurrentStyle->Code)
        return;
    FCurrentStyle->Code = code;
    Changed();
}

// Serves the buttons of both pages, since the cast accepts line and polygon styles; without a
// current style it does nothing.
void TStyleEdit::SetPenStyle(int value)
{
    if (auto* line = dynamic_cast<TLineStyle*>(FCurrentStyle)) {
        line->PenStyle = uint8_t(value);
        Changed();
    }
}

void TStyleEdit::SetBrushStyle(int value)
{
    if (auto* polygon = dynamic_cast<TPolygonStyle*>(FCurrentStyle)) {
        polygon->BrushStyle = uint8_t(value);
        // While the flag stayed set, ShowStyle would go on pressing the pattern button instead of
        // the chosen brush.
        polygon->PatternFlag = 0;
        Changed();
    }
}

// Asks for a picture and gives it to the polygon style as its fill pattern.
void TStyleEdit::LoadPattern()
{
    auto* polygon = dynamic_cast<TPolygonStyle*>(FCurrentStyle);
    if (!polygon)
        return;
    const std::optional<QString> name = AskFileName(this, PATTERN_FILTER, "bmp", false);
    if (name) {
        try {
            // The flag is set after the load, so a picture that throws leaves the style's choice
            // between brush and pattern as it was.
            polygon->LoadPattern(name->toStdString());
            polygon->PatternFlag = 1;
            Changed();
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    }
    // A cancelled or failed choice leaves the brush buttons as the style has
    // them.
    ShowStyle();
}

// Runs at each change of the text, so an empty box is let through silently: the user may clear it
// before typing a new height.
void TStyleEdit::TextHeightChanged(const QString& value)
{
    auto* text = dynamic_cast<TTextStyle*>(FShowing ? nullptr : FCurrentStyle);
    if (!text || value.isEmpty())
        return;
    int32_t size = 0;
    if (!ReadInteger(ui->cbTextHeight, value, size) || size == text->Size)
        return;
    text->Size = size;
    Changed();
}

// Moves the height by one within 2 to 100: 2 does not go down and 100 does not go up, while a
// typed 150 can be stepped down to 149 but not up.
void TStyleEdit::StepTextHeight(int step)
{
    int32_t size = 0;
    if (!ReadInteger(ui->cbTextHeight, ui->cbTextHeight->currentText(), size))
        return;
    if (step < 0 && size > MIN_TEXT_HEIGHT)
        --size;
    else if (step > 0 && size < MAX_TEXT_HEIGHT)
        ++size;
    // The style is not written here; the changed text calls TextHeightChanged, which stores the
    // size. At a limit the text stays the same and nothing is marked.
    ui->cbTextHeight->setEditText(QString::number(size));
}

// Asks for kind and name, then creates the style with the next code of its kind and makes it
// current. Cancelling adds nothing.
void TStyleEdit::AddStyle()
{
    if (!FStyleFile)
        FStyleFile = std::make_unique<TFileStyle>();
    TNewSt dialog(this);
    dialog.SetKind(FKindFilter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int kind = dialog.GetKind();
    std::unique_ptr<TMapStyle> style;
    switch (kind) {
    case TMapStyle::KIND_POLYGON: style = std::make_unique<TPolygonStyle>(); break;
    case TMapStyle::KIND_LINE: style = std::make_unique<TLineStyle>(); break;
    case TMapStyle::KIND_TEXT: style = std::make_unique<TTextStyle>(); break;
    default: return; // the file holds no point styles
    }
    style->Code = FStyleFile->NextCode(kind);
    style->Name = CutName(QString::fromStdString(dialog.StyleName()));
    // The bare pointer is taken before the move below empties style; the object keeps its address,
    // so the entry made from it stays valid.
    TMapStyle* added = style.get();
    FFilling = true;
    // AddEntry does not look at the kind filter, so a style of another kind is listed until the
    // next FillList.
    SelectEntry(AddEntry(added));
    FFilling = false;
    FStyleFile->Add(std::move(style));
    FStyleFile->SetModified(true);
    // The selection was made while muted, so the new style becomes current through this call.
    ListClick();
}

void TStyleEdit::DeleteStyle()
{
    if (!FCurrentStyle || !FStyleFile)
        return;
    if (AskQuestion("Удалить стиль " + FCurrentStyle->Name + "?", DialogButtons::OkCancel) != DialogResult::Ok)
        return;
    QListWidgetItem* item = ItemOf(FCurrentStyle);
    // The row must be read before the entry is deleted. It is -1 when the style has no entry, as
    // after SelectByCode on a filtered style.
    const int row = item ? ui->lbStyleName->row(item) : -1;
    FFilling = true;
    // Deleting an item also takes it out of its list. The entry goes first, then the style it
    // points to.
    delete item;
    FStyleFile->Remove(FCurrentStyle);
    FCurrentStyle = nullptr;
    const int count = ui->lbStyleName->count();
    // The entry that moved into the freed row is selected, or the last one: of five entries,
    // deleting row 1 selects the new row 1, deleting row 4 selects row 3.
    SelectEntry(count == 0 ? nullptr : ui->lbStyleName->item(row >= 0 && row < count ? row : count - 1));
    FFilling = false;
    FStyleFile->SetModified(true);
    ListClick();
}

// Takes the exclusive hold again if the file has a name and no stream is open. A failure is shown
// and not thrown, so this can be called while another error is being handled.
void TStyleEdit::HoldFile()
{
    if (!FStyleFile || FStyleFile->FileName().empty() || FStyleFile->HasStream())
        return;
    try {
        FStyleFile->OpenStream(TFileStyle::SHARE_EXCLUSIVE);
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

// Saves under the present name and tells whether it worked. A caller that goes on editing passes
// hold as true; one that is about to leave the file passes false.
bool TStyleEdit::SaveNow(bool hold)
{
    bool saved = false;
    try {
        // The file's own exclusive stream is closed before the write, so that it does not stand in
        // the way.
        FStyleFile->CloseStream();
        FStyleFile->Save();
        saved = true;
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    // After a failed save the editing goes on, so the hold is taken back even if the caller did
    // not ask for it.
    if (hold || !saved)
        HoldFile();
    return saved;
}

void TStyleEdit::ShowFileName()
{
    const bool named = FStyleFile && !FStyleFile->FileName().empty();
    ui->lbFileName->setText(named ? QString::fromStdString(FStyleFile->FileName()) : QString(NEW_FILE_TITLE));
}

// Returns true when the present styles may be dropped: nothing changed, the user declined to save,
// or the save succeeded. Cancelling either the question or the file choice returns false, as does
// a failed save.
bool TStyleEdit::CloseQuery()
{
    if (!FStyleFile || !FStyleFile->Modified())
        return true;
    switch (AskQuestion("Сохранить изменения?", DialogButtons::YesNoCancel)) {
    case DialogResult::No: return true;
    case DialogResult::Yes: break;
    default: return false;
    }
    if (FStyleFile->FileName().empty()) {
        const std::optional<QString> name = AskFileName(this, STYLE_FILE_FILTER, "mst", true);
        if (!name)
            return false;
        FStyleFile->SetFileName(name->toStdString());
        ShowFileName();
    }
    // The file is left released after this, so a caller that then stays with it must call
    // HoldFile, as OpenFileCommand does.
    return SaveNow(false);
}

// Accepting and rejecting both pass through here, and returning early keeps the dialog open. The
// order matters: the code is saved while the style exists, and the pointers and entries are
// dropped before the styles are freed.
void TStyleEdit::done(int result)
{
    if (!CloseQuery())
        return;
    FClosedCode = GetCurrentCode();
    FCurrentStyle = nullptr;
    FFilling = true;
    ui->lbStyleName->clear();
    FFilling = false;
    if (FStyleFile) {
        FStyleFile->CloseStream();
        FStyleFile->FreeStyles();
    }
    // With no current style this shows the empty page and disables the name and code fields.
    ShowStyle();
    QDialog::done(result);
}

// Changes to a named file are saved without a question, and a failed save keeps the dialog open.
// An unnamed file goes on to accept(), where done() asks through CloseQuery.
void TStyleEdit::OkClick()
{
    if (FStyleFile && FStyleFile->Modified() && !FStyleFile->FileName().empty() && !SaveNow(false))
        return;
    accept();
}

// Starts an empty file without a name, once the present one may be dropped. showEvent also calls
// it when no file was opened; CloseQuery then returns true at once.
void TStyleEdit::NewFile()
{
    if (!CloseQuery())
        return;
    if (FStyleFile)
        FStyleFile->Reset();
    else
        FStyleFile = std::make_unique<TFileStyle>();
    FStyleFile->SetComment("");
    FCurrentStyle = nullptr;
    FClosedCode = 0;
    ShowFileName();
    ui->edPrim->clear();
    // Runs after the reset, so it replaces the entries of the former styles and leaves no current
    // style.
    FillList();
    FStyleFile->SetModified(false);
}

void TStyleEdit::OpenFileCommand()
{
    if (!CloseQuery())
        return;
    const std::optional<QString> name = AskFileName(this, STYLE_FILE_FILTER, "mst", false);
    if (!name) {
        // Answering Yes in CloseQuery saved the file and released it; since the user stays with
        // it, the hold is taken back.
        HoldFile();
        return;
    }
    try {
        // OpenFile has already brought the window up to date when it throws, so showing the
        // message is enough here.
        OpenFile(name->toStdString());
    } catch (const Exception& e) {
        ShowError(e.what());
    }
}

void TStyleEdit::SaveFile()
{
    if (!FStyleFile || FStyleFile->FileName().empty()) {
        SaveFileAs();
        return;
    }
    SaveNow(true);
}

void TStyleEdit::SaveFileAs()
{
    if (!FStyleFile)
        FStyleFile = std::make_unique<TFileStyle>();
    // The hold is given up before the dialog opens, and a cancel takes it back under the old name.
    FStyleFile->CloseStream();
    const std::optional<QString> name =
        AskFileName(this, STYLE_FILE_FILTER, "mst", true, QString::fromStdString(FStyleFile->FileName()));
    if (!name) {
        HoldFile();
        return;
    }
    FStyleFile->SetFileName(name->toStdString());
    // On failure the new name stays set, and SaveNow tries to hold the file under that name.
    SaveNow(true);
    ShowFileName();
}

void TStyleEdit::RefreshFonts()
{
    // Clearing the list changes the combo's text; unmuted, the face handler would write an empty
    // name into the current text style.
    FShowing = true;
    const QString face = ui->cbFontName->currentText();
    ui->cbFontName->clear();
    ui->cbFontName->addItems(QFontDatabase::families());
    ui->cbFontName->setCurrentIndex(ui->cbFontName->findText(face));
    ui->cbFontName->setEditText(face);
    FShowing = false;
}

void TStyleEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored; the
    // controls are already filled then.
    if (event->spontaneous())
        return;
    if (!FStyleFile)
        NewFile();
    // The fonts are loaded before ShowStyle, which looks up the style's face in that list.
    RefreshFonts();
    ShowStyle();
}

// Paints the three preview boxes in place of their own drawing; returning true stops the box from
// handling the paint event itself. All other events take the usual way.
bool TStyleEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return QDialog::eventFilter(watched, event);
    auto* box = static_cast<QWidget*>(watched);
    QPainter painter(box);
    QtCanvas canvas(painter);
    if (FCurrentStyle)
        DrawPreview(canvas, box->width(), box->height(), *FCurrentStyle, FPalette, FPixelsPerMm);
    else
        painter.fillRect(box->rect(), Qt::white);
    return true;
}

// Draws the grey bands, a frame and a sample of the style inset from the edges. The bands show how
// transparent parts of the style look over light and dark.
void TStyleEdit::DrawPreview(Canvas& canvas, int width, int height, TMapStyle& style, const PaletteHandle& palette,
                             double pixelsPerMm)
{
    canvas.SelectPalette(palette);
    canvas.SelectPen(CanvasPen::StockNull());
    const uint32_t bands[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000};
    // Multiplying before dividing leaves no gap between bands: a height of 50 puts the edges at 0,
    // 12, 25, 37 and 50.
    for (int i = 0; i < 4; ++i)
        FillBox(canvas, 0, height * i / 4, width, height * (i + 1) / 4, bands[i]);
    FillBox(canvas, 0, 0, width, 2, 0);
    FillBox(canvas, 0, height - 2, width, height, 0);
    FillBox(canvas, 0, 0, 2, height, 0);
    FillBox(canvas, width - 2, 0, width, height, 0);

    const int right = width - PREVIEW_INSET;
    const int bottom = height - PREVIEW_INSET;
    switch (style.Kind()) {
    case TMapStyle::KIND_POLYGON:
        // An opaque polygon is drawn twice: first the ApplyFill pass, then the style proper over
        // it. The cast relies on Kind() agreeing with the real type.
        if (static_cast<TPolygonStyle&>(style).Transparent == 0) {
            style.ApplyFill(canvas);
            canvas.Rectangle(PREVIEW_INSET, PREVIEW_INSET, right, bottom);
        }
        style.ApplyToCanvas(canvas, pixelsPerMm);
        canvas.Rectangle(PREVIEW_INSET, PREVIEW_INSET, right, bottom);
        break;
    case TMapStyle::KIND_LINE: {
        style.ApplyToCanvas(canvas, pixelsPerMm);
        // A zigzag from corner to corner: in a 150 by 90 box the points are (10,10), (100,30),
        // (50,60) and (140,80).
        const TPoint points[] = {{PREVIEW_INSET, PREVIEW_INSET},
                                 {width * 2 / 3, height / 3},
                                 {width / 3, height * 2 / 3},
                                 {right, bottom}};
        canvas.Polyline(points);
        break;
    }
    case TMapStyle::KIND_TEXT: {
        style.ApplyToCanvas(canvas, pixelsPerMm);
        TRect box{0, 0, width, height};
        canvas.DrawText("АБВГабвг", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
    }
    default: break;
    }
}
