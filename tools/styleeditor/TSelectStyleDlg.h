#pragma once
// "Выбор стиля" for the simple style file (*.mst): the styles of one kind
// in a sorted list, each entry drawn with a small sample of its style, a
// large preview of the chosen style with its code, and "Изменить..." that
// opens the style editor on the same file. The caller sets StyleFile,
// KindFilter and StyleCode, shows the dialog modally and on OK reads
// StyleCode. Layout: forms/TSelectStyleDlg.ui.
//
// Each list entry carries its own style, so two styles of one name are told
// apart. The entries point into StyleFile: the list is rebuilt whenever the
// file is reloaded.

#include "platform/canvas/TRect.h"

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TSelectStyleDlg;
}
class Canvas;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QPushButton;
class TFileStyle;
class TMapStyle;

class TSelectStyleDlg : public QDialog {
public:
    explicit TSelectStyleDlg(QWidget* parent = nullptr);
    ~TSelectStyleDlg() override;

    // The program-wide simple style file; not owned.
    TFileStyle* StyleFile = nullptr;
    // The simple style kind listed (1 polygon, 2 line, 3 text).
    uint16_t KindFilter = 0;
    // In: the code to preselect; out: the code of the chosen style. Kept as
    // given while no style is current.
    int32_t StyleCode = 0;
    // The style shown, owned by StyleFile; none when the code was not found.
    TMapStyle* CurrentStyle = nullptr;
    // Set from the screen on activation.
    double PixelsPerMm;

    // Rebuilds the list from StyleFile and selects the entry of StyleCode
    // (the first entry when there is none), then shows the current style.
    void FillList();
    // With a current style: StyleCode and the code label follow it and the
    // preview is repainted. Without one nothing changes.
    void ShowStyle();
    // The selected entry's own style becomes current.
    void ListClick();
    // "Изменить...": the style editor on the same file; after OK the file
    // is reloaded and the list rebuilt with the editor's current style.
    void StyleEditClick();

    // The style an entry carries; none for another item.
    static TMapStyle* EntryStyle(const QListWidgetItem* item);

    // The large preview in a width × height picture at the canvas origin:
    // four grey bands, a frame, and the style drawn by its kind (none: the
    // bands and the frame alone).
    static void PaintPreview(Canvas& canvas, TMapStyle* style, int width, int height, double pixelsPerMm);
    // A list entry: the rectangle filled in `back`, the name in `text` at 2
    // pixels from its left and top, and a sample of the style in a box at
    // its right end.
    static void PaintEntry(QPainter& painter, const QRect& rect, TMapStyle& style, const QColor& back,
                           const QColor& text, double pixelsPerMm);
    // The sample of a style in a box.
    static void PaintSample(Canvas& canvas, TMapStyle& style, const TRect& box, double pixelsPerMm);

    QListWidget* lbStyleName() const;
    QFrame* pbPreView() const;
    QLabel* lbCodStyle() const;
    QPushButton* btStyleEdit() const;
    QPushButton* btOK() const;
    QPushButton* btCancel() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TSelectStyleDlg> ui;
    // Set while the list is rebuilt: selections then are not the user's.
    bool FFilling = false;
};
