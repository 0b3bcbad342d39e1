#pragma once
// The view set-up of a raster catalogue, "Парметры просмотра". A least
// stand-in for now: the caption and OK / Cancel; it changes nothing in the
// catalogue it is shown on.

#include <QDialog>

class TRastr;

class TViewSetup : public QDialog {
public:
    // The catalogue is not owned and not changed.
    explicit TViewSetup(const TRastr& catalogue, QWidget* parent = nullptr);

    const TRastr& Catalogue() const { return FCatalogue; }

private:
    const TRastr& FCatalogue;
};
