#pragma once
// A picture bound to a graphic or binary field: shows the image the field's
// bytes hold (any format the platform reads), or nothing when they hold
// none. It only shows.

#include "database/controls/BoundControl.h"

#include <QLabel>

class TDBImage : public QLabel, public BoundControl {
public:
    explicit TDBImage(QWidget* parent = nullptr);
    ~TDBImage() override;

    DataControlRole Role() const override { return DataControlRole::Image; }
};
