#pragma once
// "Параметры растра:": resolution, fragment size, file name, folder and
// colour depth of the bitmap export, shown from and stored into the
// program-wide raster export record (RastrParams). Layout:
// forms/TSetBitmap.ui.

#include <QDialog>

#include <memory>

namespace Ui {
class TSetBitmap;
}
class FolderEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSetBitmap : public QDialog {
public:
    explicit TSetBitmap(QWidget* parent = nullptr);
    ~TSetBitmap() override;

    QComboBox* cbDPI() const;
    QLineEdit* edWidth() const;
    QLineEdit* edHeight() const;
    QLineEdit* edFIleName() const;
    FolderEdit* dlbPathRastr() const;
    QGroupBox* rgrPixelFormat() const;
    // Choice 0 ... 6 of rgrPixelFormat; null otherwise.
    QRadioButton* PixelFormatButton(int index) const;
    QPushButton* BitBtn1() const;
    QPushButton* BitBtn2() const;

    // Fills the controls from the record.
    void FormActivate();
    // OK: stores the controls into the record and closes; a number that
    // cannot be read is reported, and the dialog stays open with that field
    // focused and the record untouched.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TSetBitmap> ui;
};
