#pragma once
// The frame that edits one link point of a picture layer: the picture
// pixel (seX column, seY row) and the map coordinates it stands for
// (seMapX north, seMapY east). The picture-layer dialog holds four.

#include <QWidget>

#include <memory>

class QDoubleSpinBox;
class QSpinBox;
struct ImageLinkPoint;

namespace Ui {
class TfrmLinkPoint;
}

class TfrmLinkPoint : public QWidget {
public:
    explicit TfrmLinkPoint(QWidget* parent = nullptr);
    ~TfrmLinkPoint() override;

    // Fills the pixel and the map coordinates of `point` from the edits; the
    // reserved field is left as it was.
    void GetPoint(ImageLinkPoint& point) const;
    // Shows the point in the four edits.
    void SetPoint(const ImageLinkPoint& point);

    QSpinBox* seX = nullptr;
    QSpinBox* seY = nullptr;
    QDoubleSpinBox* seMapX = nullptr;
    QDoubleSpinBox* seMapY = nullptr;

private:
    std::unique_ptr<Ui::TfrmLinkPoint> FUi;
};
