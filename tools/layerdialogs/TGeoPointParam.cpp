/*
 * Moves a geodetic point layer's settings between the layer and a form page placed inside the
 * common item dialog. LoadItem and StoreItem handle the base fields first and then the marker,
 * whose shape and fill go through ButtonChoice. The caption boxes and font buttons bypass
 * StoreItem: CaptionClick and FontClick write to the layer directly and mark it modified. All of
 * them ask Layer() first and leave the layer part alone when the edited element is of another
 * kind.
 */
#include "tools/layerdialogs/TGeoPointParam.h"

#include "foundation/drawing/Palette.h"
#include "foundation/ui/TColorGrid256.h"
#include "mapmodel/layers/TGeoPointLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "tools/styleeditor/TSetTextStyle.h"

#include "ui_TGeoPointParam.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TGeoPointParam::TGeoPointParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TGeoPointParam>())
{
    setObjectName("GeoPointParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    // The form gives its title to the page, which is no window of its own here, so the title is
    // carried over to the dialog.
    setWindowTitle(page->windowTitle());
    ui->cgSymbol->SetPalette(ProgramPalette());

    // The numbers are the stored marker shapes. A layer with shape 7 shows no button pressed, and
    // Stored gives 7 back until the user presses one.
    FShape = std::make_unique<ButtonChoice>(std::initializer_list<std::pair<QAbstractButton*, int>>{
        {ui->sbCircle, 0}, {ui->sbTreug, 1}, {ui->sbTrObr, 2}, {ui->sbSqr, 3}, {ui->sbRomb, 4}});
    FFill = std::make_unique<ButtonChoice>(
        std::initializer_list<std::pair<QAbstractButton*, int>>{{ui->sbClear, 0}, {ui->sbPoint, 1}, {ui->sbSolid, 2}});

    // clicked, not toggled: loading the boxes must not write the layer.
    connect(ui->cbNamePoint, &QCheckBox::clicked, this, [this](bool on) { CaptionClick(GEOPOINT_SHOW_NAME, on); });
    connect(ui->cbHeightPoint, &QCheckBox::clicked, this, [this](bool on) { CaptionClick(GEOPOINT_SHOW_HEIGHT, on); });
    connect(ui->cbKoord, &QCheckBox::clicked, this, [this](bool on) { CaptionClick(GEOPOINT_SHOW_COORDINATES, on); });
    // The pointer to member picks the font to edit, so one handler serves all three buttons.
    connect(ui->btNameFont, &QPushButton::clicked, this, [this] { FontClick(&TGeoPointLayer::NameFont); });
    connect(ui->btHeightFont, &QPushButton::clicked, this, [this] { FontClick(&TGeoPointLayer::HeightFont); });
    connect(ui->btKoordFont, &QPushButton::clicked, this, [this] { FontClick(&TGeoPointLayer::CoordinatesFont); });
}

// Defined here because deleting ui needs the complete Ui::TGeoPointParam, which the header only
// declares.
TGeoPointParam::~TGeoPointParam() = default;

TGeoPointLayer* TGeoPointParam::Layer() const
{
    return dynamic_cast<TGeoPointLayer*>(Item());
}

void TGeoPointParam::LoadItem()
{
    TMapItemParam::LoadItem();
    TGeoPointLayer* layer = Layer();
    if (!layer)
        return;
    ui->cbNamePoint->setChecked(layer->GetShowName());
    ui->cbHeightPoint->setChecked(layer->GetShowHeight());
    ui->cbKoord->setChecked(layer->GetShowCoordinates());
    FShape->Load(layer->MarkerShape);
    FFill->Load(layer->Fill);
    ui->cgSymbol->SetColor(layer->MarkerColor);
    ui->edSize->setText(QString::number(layer->MarkerSize, 'f', 1));
    ui->edLine->setText(QString::number(layer->LineWidth, 'f', 2));
}

void TGeoPointParam::StoreItem()
{
    TMapItemParam::StoreItem();
    TGeoPointLayer* layer = Layer();
    if (!layer)
        return;
    layer->MarkerColor = ui->cgSymbol->GetColor();
    layer->MarkerShape = uint8_t(FShape->Stored());
    layer->Fill = uint8_t(FFill->Stored());
    try {
        layer->MarkerSize = StrToFloat(ui->edSize->text().toStdString());
        layer->LineWidth = StrToFloat(ui->edLine->text().toStdString());
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        return;
    }
    layer->SetModified(true);
}

void TGeoPointParam::CaptionClick(int32_t bit, bool on)
{
    TGeoPointLayer* layer = Layer();
    if (!layer)
        return;
    // Touches one switch and keeps the others: with flags 5 and bit 2, on gives 7, and off brings
    // 7 back to 5.
    layer->LabelFlags = on ? layer->LabelFlags | bit : layer->LabelFlags & ~bit;
    // The change is the layer's at once; a map saved later must carry it.
    layer->SetModified(true);
}

void TGeoPointParam::FontClick(StoredFontDesc TGeoPointLayer::*font)
{
    TGeoPointLayer* layer = Layer();
    if (!layer)
        return;
    {
        // The style dialog holds its own font description, which is copied back only after OK, so
        // Cancel leaves the layer's font untouched. FormActivate below runs in either case.
        TSetTextStyle style(this);
        style.FontDesc = (layer->*font).Font;
        style.SetPalette(ProgramPalette());
        if (style.exec() == QDialog::Accepted) {
            (layer->*font).Font = style.FontDesc;
            layer->SetModified(true);
        }
    }
    // The dialog is active again: it shows the layer as it now is.
    FormActivate();
}
