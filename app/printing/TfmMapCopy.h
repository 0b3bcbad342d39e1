#pragma once
// "Копирование карты": resolution, scale, colour depth and target of the map
// copy, shown from and stored into the program-wide map-copy settings
// (MapCopy), which are written to the ini file when confirmed. Layout:
// forms/TfmMapCopy.ui.

#include <QDialog>

#include <memory>

namespace Ui {
class TfmMapCopy;
}
class FileNameEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TfmMapCopy : public QDialog {
public:
    // currentScale: the view's scale denominator, written into the scale
    // box by cbCurrentScale.
    explicit TfmMapCopy(double currentScale, QWidget* parent = nullptr);
    ~TfmMapCopy() override;

    QComboBox* cbxMapCopyDPI() const;
    QComboBox* cbxMapCopyScale() const;
    QCheckBox* cbCurrentScale() const;
    QGroupBox* rgrPixelFormat() const;
    QRadioButton* PixelFormatButton(int index) const; // 0 ... 6, else null
    QTabWidget* pcCopyType() const;
    QWidget* tsClipboard() const;
    QWidget* tsFile() const;
    QCheckBox* cbClipEMF() const;
    QCheckBox* cbClipBMP() const;
    QGroupBox* rgFormat() const;
    QRadioButton* FormatButton(int index) const; // 0 EMF, 1 BMP, else null
    FileNameEdit* fneMapCopyFile() const;
    QPushButton* btOk() const;
    QPushButton* btCancel() const;

    // The chosen item of rgFormat, −1 for none.
    int FormatIndex() const;

    // OK: stores the controls into the settings, writes them to the ini file
    // and closes as confirmed. A number that cannot be read is reported, and
    // the dialog stays open with that field focused and the settings
    // untouched.
    void btOkClick();

private:
    void FillControls();
    void SetFormatIndex(int index);
    void FileNameChanged();
    void FormatChosen(int index);

    std::unique_ptr<Ui::TfmMapCopy> ui;
    double FCurrentScale;
    bool FSettingFormat = false; // the format follows the name just typed
    bool FSettingScale = false;  // the scale box written by the program
};
