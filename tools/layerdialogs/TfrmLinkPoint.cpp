/*
 * Binds four form edits to one ImageLinkPoint: SetPoint copies a point into them and GetPoint
 * copies their values back. The constructor widens the pixel ranges before any point is shown,
 * because a spin box clamps a value to its range.
 */
#include "tools/layerdialogs/TfrmLinkPoint.h"

#include "ui_TfrmLinkPoint.h"

#include "mapmodel/raster/ImageLinkPoint.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <cstdint>
#include <limits>

TfrmLinkPoint::TfrmLinkPoint(QWidget* parent) : QWidget(parent), FUi(std::make_unique<Ui::TfrmLinkPoint>())
{
    FUi->setupUi(this);
    seX = FUi->seX;
    seY = FUi->seY;
    seMapX = FUi->seMapX;
    seMapY = FUi->seMapY;
    // Any stored pixel shows unchanged, so an untouched dialog writes it back.
    seX->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    seY->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // Coordinates are shown with "." whatever the user's locale.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    for (QWidget* edit : {static_cast<QWidget*>(seX), static_cast<QWidget*>(seY), static_cast<QWidget*>(seMapX),
                          static_cast<QWidget*>(seMapY)})
        edit->setLocale(numbers);
}

// Defined here because deleting FUi needs the complete Ui::TfrmLinkPoint, which the header only
// forward-declares.
TfrmLinkPoint::~TfrmLinkPoint() = default;

void TfrmLinkPoint::GetPoint(ImageLinkPoint& point) const
{
    // The pixel edits hold whole numbers already.
    point.PixelX = seX->value();
    point.PixelY = seY->value();
    point.MapX = seMapX->value();
    point.MapY = seMapY->value();
}

void TfrmLinkPoint::SetPoint(const ImageLinkPoint& point)
{
    seX->setValue(point.PixelX);
    seY->setValue(point.PixelY);
    // QDoubleSpinBox rounds a value to its decimals and keeps it in its range; GetPoint reads back
    // that kept value.
    seMapX->setValue(point.MapX);
    seMapY->setValue(point.MapY);
}
