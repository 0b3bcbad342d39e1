#pragma once
// "Область поиска объектов": four spin edits of a search area. The form has
// no behaviour of its own: the layer test fills edX1, edX2, edY1, edY2, shows
// it modally and reads them back. Made once after the log-on and kept.

#include <QDialog>

#include <memory>

class QSpinBox;

namespace Ui {
class TSetRangeForm;
}

class TSetRangeForm : public QDialog {
public:
    explicit TSetRangeForm(QWidget* parent = nullptr);
    ~TSetRangeForm() override;

    QSpinBox* edX1() const;
    QSpinBox* edX2() const;
    QSpinBox* edY1() const;
    QSpinBox* edY2() const;

private:
    std::unique_ptr<Ui::TSetRangeForm> ui;
};
