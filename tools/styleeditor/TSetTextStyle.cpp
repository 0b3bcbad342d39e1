/*
 * Edits one font description through a set of controls and draws a sample label with it. Showing
 * the dialog copies FontDesc into the controls; after that a user's change is written to FontDesc
 * at once by its handler, which then redraws the sample. FMuted keeps the two directions apart:
 * while it is set, the handlers return without writing. FontDesc keeps the changes even when the
 * dialog is cancelled, so the caller must check the dialog's result before copying it back.
 */
#include "tools/styleeditor/TSetTextStyle.h"

#include "ui_TSetTextStyle.h"

#include "foundation/ui/TColorGrid256.h"

#include "platform/canvas/CanvasColors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

TSetTextStyle::TSetTextStyle(QWidget* parent)
    : QDialog(parent), FontDesc(DefaultFontDesc()), FUi(std::make_unique<Ui::TSetTextStyle>())
{
    FUi->setupUi(this);
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    cbFonts = FUi->cbFonts;
    cbSize = FUi->cbSize;
    cbItalic = FUi->cbItalic;
    cbBold = FUi->cbBold;
    cbUnderline = FUi->cbUnderline;
    cbStrikeOut = FUi->cbStrikeOut;
    cbRussian = FUi->cbRussian;
    cbFon = FUi->cbFon;
    cgText = FUi->cgText;
    cgFon = FUi->cgFon;
    lbPreView = FUi->lbPreView;
    btOk = FUi->btOk;
    btCancel = FUi->btCancel;
    btHelp = FUi->btHelp;

    // Set before the handlers are connected, so this text does not reach FontDesc; showing the
    // dialog replaces it with the stored height.
    cbSize->setCurrentText(QStringLiteral("10"));
    connect(cbFonts, &QComboBox::currentIndexChanged, this, [this] { FontChanged(); });
    connect(cbSize, &QComboBox::currentTextChanged, this, [this](const QString& text) { SizeChanged(text); });
    const std::pair<QCheckBox*, uint8_t> styles[] = {
        {cbItalic, STYLE_ITALIC}, {cbBold, STYLE_BOLD}, {cbUnderline, STYLE_UNDERLINE}, {cbStrikeOut, STYLE_STRIKE_OUT}};
    for (const auto& [box, bit] : styles)
        connect(box, &QCheckBox::toggled, this, [this, bit](bool on) { StyleClicked(bit, on); });
    cgText->OnClick = [this] {
        FontDesc.ColorText = int32_t(cgText->GetColor());
        UpdateSample();
    };
    cgFon->OnClick = [this] {
        FontDesc.ColorFon = int32_t(cgFon->GetColor());
        UpdateSample();
    };
    // The box means "has a background", the reverse of the stored flag: checked gives fTrans 0,
    // unchecked gives 1.
    connect(cbFon, &QCheckBox::toggled, this, [this](bool on) {
        if (FMuted)
            return;
        FontDesc.fTrans = on ? 0 : 1;
        UpdateSample();
    });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSetTextStyle::~TSetTextStyle() = default;

void TSetTextStyle::showEvent(QShowEvent* event)
{
    LoadControls();
    QDialog::showEvent(event);
}

// Fills the controls with the handlers muted, then draws the sample once. A face that is not
// installed leaves the list at -1, but FontDesc keeps its name until the user picks another.
void TSetTextStyle::LoadControls()
{
    FMuted = true;
    const QString face = QString::fromStdString(FontDesc.FontName);
    // An exact entry or none: another face must not stand in for one that
    // is not installed.
    cbFonts->setCurrentIndex(face.isEmpty() ? -1 : cbFonts->findText(face, Qt::MatchFixedString));
    cbSize->setCurrentText(QString::number(FontDesc.FontHeight));
    cbItalic->setChecked((FontDesc.FontStyle & STYLE_ITALIC) != 0);
    cbBold->setChecked((FontDesc.FontStyle & STYLE_BOLD) != 0);
    cbUnderline->setChecked((FontDesc.FontStyle & STYLE_UNDERLINE) != 0);
    cbStrikeOut->setChecked((FontDesc.FontStyle & STYLE_STRIKE_OUT) != 0);
    // SetPalette of this dialog stores the handle without passing it on; the grids receive it
    // here, before their colours are set.
    cgText->SetPalette(FPalette);
    cgText->SetColor(ResolveColorRgb(uint32_t(FontDesc.ColorText), FPalette.get()));
    cgFon->SetPalette(FPalette);
    cgFon->SetColor(ResolveColorRgb(uint32_t(FontDesc.ColorFon), FPalette.get()));
    cbFon->setChecked(FontDesc.fTrans == 0);
    FMuted = false;
    UpdateSample();
}

void TSetTextStyle::FontChanged()
{
    if (FMuted || cbFonts->currentIndex() < 0)
        return;
    FontDesc.FontName = cbFonts->currentText().left(FACE_CAPACITY).toStdString();
    UpdateSample();
}

// Accepts sizes from 1 to 32767 and puts the stored size back in the box for other input: with 10
// stored, typing 0 or 40000 brings back 10.
void TSetTextStyle::SizeChanged(const QString& text)
{
    if (FMuted)
        return;
    bool isNumber = false;
    const int size = text.toInt(&isNumber);
    // A size the description cannot hold, or none, is not taken either.
    if (isNumber && size > 0 && size <= std::numeric_limits<int16_t>::max()) {
        FontDesc.FontHeight = int16_t(size);
    } else {
        // Muted because setting the text would call this handler again.
        FMuted = true;
        cbSize->setCurrentText(QString::number(FontDesc.FontHeight));
        FMuted = false;
    }
    UpdateSample();
}

void TSetTextStyle::StyleClicked(uint8_t bit, bool on)
{
    if (FMuted)
        return;
    // Changes one bit and keeps the others: style 3 (bold and italic) with italic switched off
    // becomes 3 & ~2 = 1.
    FontDesc.FontStyle = on ? uint8_t(FontDesc.FontStyle | bit) : uint8_t(FontDesc.FontStyle & ~bit);
    UpdateSample();
}

void TSetTextStyle::UpdateSample()
{
    QFont font(QString::fromStdString(FontDesc.FontName));
    // QFont accepts point sizes above zero only, while a description from the caller may hold 0 or
    // less.
    font.setPointSize(std::max<int>(1, FontDesc.FontHeight));
    font.setBold((FontDesc.FontStyle & STYLE_BOLD) != 0);
    font.setItalic((FontDesc.FontStyle & STYLE_ITALIC) != 0);
    font.setUnderline((FontDesc.FontStyle & STYLE_UNDERLINE) != 0);
    font.setStrikeOut((FontDesc.FontStyle & STYLE_STRIKE_OUT) != 0);
    lbPreView->setFont(font);
    QPalette colours = lbPreView->palette();
    colours.setColor(QPalette::WindowText, RgbToQColor(ResolveColorRgb(uint32_t(FontDesc.ColorText), FPalette.get())));
    colours.setColor(QPalette::Window, RgbToQColor(ResolveColorRgb(uint32_t(FontDesc.ColorFon), FPalette.get())));
    lbPreView->setPalette(colours);
    lbPreView->setAutoFillBackground(FontDesc.fTrans == 0);
}
