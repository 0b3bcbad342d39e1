#pragma once
// "Редактор стилей": edits a simple style file (*.mst). The list shows the
// file's styles (all, or one kind), a page per kind shows the chosen
// style's properties with a live preview, and styles are added, changed,
// deleted and saved. Mode 1 is the dialog the style picker opens (OK and
// Cancel), mode 0 the stand-alone form with file commands.
//
// A caller in dialog mode: SetPalette, SetMode(1), OpenFile, SetKindFilter,
// SelectByCode, exec(), then GetCurrentCode. While a file is loaded the
// editor holds it exclusively (TFileStyle::OpenStream), so that a second
// editor cannot open it. Questions go through the UI hooks and file names
// through ChooseFile, so that tests answer them. Layout: forms/TStyleEdit.ui.

#include "platform/canvas/ColorPalette.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TStyleEdit;
}
class Canvas;
class QListWidgetItem;
class TFileStyle;
class TMapStyle;

// The 16-colour grid of the text page: 4 × 4 cells of the 16-colour table
// (index = row * 4 + column). A click selects the cell under the mouse and
// runs OnChange.
class ColorGrid16 : public QWidget {
public:
    explicit ColorGrid16(QWidget* parent = nullptr);

    int Index() const { return FIndex; }
    // Selects without running OnChange; out of 0..15 ignored.
    void SetIndex(int index);

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FIndex = 0;
};

class TStyleEdit : public QDialog {
public:
    explicit TStyleEdit(QWidget* parent = nullptr);
    ~TStyleEdit() override;

    // Kept for the colour grids and the previews, which repaint.
    void SetPalette(PaletteHandle palette);
    const PaletteHandle& Palette() const { return FPalette; }
    // 0 stand-alone (file buttons), 1 dialog (OK and Cancel); other values
    // change only the field.
    void SetMode(int mode);
    int Mode() const { return FMode; }
    // Loads the file and holds it exclusively; load and open errors are
    // thrown to the caller (EFOpenError, EFileStyleLoad, EReadError).
    void OpenFile(const std::string& fileName);
    // 0 all styles, else one simple style kind (1, 2, 3, 5).
    void SetKindFilter(uint16_t kind);
    uint16_t KindFilter() const { return FKindFilter; }
    // Makes the file's style of the code current and selects its entry.
    void SelectByCode(int32_t code);
    // The code of the current style, 0 when none. After the form has closed
    // (and freed the styles) it is the code the style had at closing.
    int32_t GetCurrentCode() const;

    // Owned by the editor; null until a file is opened or the form shown.
    TFileStyle* StyleFile() const { return FStyleFile.get(); }
    // A style of StyleFile, or null.
    TMapStyle* CurrentStyle() const { return FCurrentStyle; }
    double PixelsPerMm() const { return FPixelsPerMm; }

    // The list rebuilt from the file under the kind filter; the selected
    // style stays selected while it is listed, else the first entry is.
    void FillList();
    // Shows the current style on the page of its kind.
    void ShowStyle();

    // Commands, as the buttons run them.
    void AddStyle();
    void DeleteStyle();
    // Down (-1) or up (+1) one step of the text size, kept within 2..100.
    void StepTextHeight(int step);
    void NewFile();
    void OpenFileCommand();
    void SaveFile();
    void SaveFileAs();
    // Dialog mode's OK: saves a modified file and closes with OK.
    void OkClick();
    // The close query: true when the form may close (nothing to save, saved,
    // or the changes given up).
    bool CloseQuery();

    // Draws the preview of a style as the kind's preview box shows it, on a
    // canvas of width × height pixels.
    static void DrawPreview(Canvas& canvas, int width, int height, TMapStyle& style,
                            const PaletteHandle& palette, double pixelsPerMm);

    Ui::TStyleEdit& Form() const { return *ui; }

    // Every way of closing runs the close query; a refused query keeps the
    // form open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectControls();
    void ListClick();
    QListWidgetItem* ItemOf(const TMapStyle* style) const;
    QListWidgetItem* AddEntry(TMapStyle* style);
    void SelectEntry(QListWidgetItem* item);
    // The style was changed by a control: the file is modified, the
    // preview redrawn.
    void Changed();
    void UpdatePreview();
    void RefreshFonts();
    // Parses an integer field; shows the error and puts the focus back into
    // the field when the text is none.
    bool ReadInteger(QWidget* field, const QString& text, int32_t& value);
    void NameLeft();
    void CodeLeft();
    void SetPenStyle(int value);
    void SetBrushStyle(int value);
    void LoadPattern();
    void TextHeightChanged(const QString& text);
    // Closes the stream, saves under the file's name and holds the file
    // again when `hold`; errors are shown and answer false.
    bool SaveNow(bool hold);
    void HoldFile();
    void ShowFileName();

    std::unique_ptr<Ui::TStyleEdit> ui;
    std::unique_ptr<TFileStyle> FStyleFile;
    TMapStyle* FCurrentStyle = nullptr;
    uint16_t FKindFilter = 0;
    PaletteHandle FPalette;
    double FPixelsPerMm = 96 / 25.4;
    int FMode = 0;
    // Set while the controls are filled from a style: their change signals
    // then write nothing back.
    bool FShowing = false;
    // Set while the list is rebuilt: one click follows at the end.
    bool FFilling = false;
    // Set while the integer error is shown.
    bool FInError = false;
    int32_t FClosedCode = 0;
};
