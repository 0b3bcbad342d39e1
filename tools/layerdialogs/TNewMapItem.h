#pragma once
// "Новый слой": the picker of the kind of a new map element. The index of
// the chosen row is what the layer manager creates (a group, a raster
// layer, contours, ..., a picture layer; thirteen kinds in a fixed order).
// Layout: forms/TNewMapItem.ui; the buttons are added in code.

#include <QDialog>

#include <array>
#include <memory>

namespace Ui {
class TNewMapItem;
}

class QListWidget;

// The rows of the picker in order; the index is the kind.
inline constexpr int NEW_MAP_ITEM_KINDS = 13;
const std::array<const char*, NEW_MAP_ITEM_KINDS>& NewMapItemCaptions();

class TNewMapItem : public QDialog {
public:
    explicit TNewMapItem(QWidget* parent = nullptr);
    ~TNewMapItem() override;

    void SetSelectedIndex(int index);
    // The selected row; -1 when none.
    int GetSelectedIndex() const;

    QListWidget* lvItems = nullptr;

private:
    std::unique_ptr<Ui::TNewMapItem> ui;
};
