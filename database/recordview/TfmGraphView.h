#pragma once
// The viewer of a record's attached files ("Просмотр изображения"): a
// picture, a plain text, a rich text or any other file as an embedded
// object, with zoom commands and the list of the record's other files.
//
// The record view makes one, fills the two lists, shows the chosen file
// modally and frees it; ViewFile does all of that in one call.
//
// The zoom factor and the size mode belong to the whole program: a new
// viewer starts with the last values (1.0 and "fit to the window" at
// start) and every change is remembered.

#include <QDialog>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OleContainer;
class QLabel;
class QWidget;

namespace Ui {
class TfmGraphView;
}

class TfmGraphView : public QDialog {
public:
    // The notebook's pages, in this order.
    enum ViewKind { vkGraph = 0, vkText = 1, vkOLE = 2, vkRTF = 3 };
    // 0 true size, 1 fit to the window, 2 zoomed by the user.
    enum SizeMode { smTrue = 0, smFit = 1, smZoom = 2 };

    explicit TfmGraphView(QWidget* parent = nullptr); // FormCreate
    ~TfmGraphView() override;                          // FormDestroy

    // Shows the file on the page of its kind (by the upper-cased
    // extension); a path that does not exist changes nothing.
    void ShowFile(const std::string& path);

    // The record's files: names and paths in the same order. The caller
    // fills both before the viewer is shown; activation lists the names.
    std::vector<std::string>& FileNames() { return FNames; }
    std::vector<std::string>& FilePaths() { return FPaths; }

    // Makes a viewer over parent, fills the lists, shows path and runs it
    // modally through the modal runner, then frees it.
    static void ViewFile(QWidget* parent, const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::string>& paths);
    // How ViewFile runs the viewer; the default is exec(). Tests replace
    // it (an empty function restores the default).
    static void SetModalRunner(std::function<void(TfmGraphView&)> runner);

    // The program-wide zoom state; ResetViewSettings returns it to the
    // values of the program's start (for tests).
    static double LastZoomFactor();
    static int LastSizeMode();
    static void ResetViewSettings();

    // Published handlers.
    void FormActivate();
    void lbxFileListClick(int index);
    void sbZoomInClick();
    void sbZoomOutClick();
    void sbZoomToFitClick();
    void sbZoomToTrueClick();
    void sbGraphResize();

    // The state shown.
    const std::string& FileName() const { return FFileName; }
    int ViewKindShown() const { return FViewKind; }
    double ZoomFactor() const { return FZoomFactor; }
    int SizeModeShown() const { return FSizeMode; }
    QSize OleNaturalSize() const { return QSize(FOleWidth, FOleHeight); }
    // The picture's natural size (a metafile's by its header).
    QSize PictureSize() const { return FPictureSize; }
    // The picture label and the embedded object within their scroll boxes.
    QLabel* ImageWidget() const;
    OleContainer* OleWidget() const { return FOle; }

    std::unique_ptr<Ui::TfmGraphView> ui;

protected:
    void keyPressEvent(QKeyEvent* event) override; // FormKeyDown: Esc closes
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadPicture(const std::string& path);
    void LoadOle(const std::string& path);
    void FitPicture();
    void FitOle();
    void FitShown();
    // Centres a widget of the given size in a scroll box where it is smaller.
    static void CenterIn(QWidget* content, QWidget* item, QWidget* viewport);
    // "Ближе" (in) and "Дальше".
    void Zoom(bool in);
    void Remember();

    std::string FFileName;
    int FViewKind = vkGraph;
    std::vector<std::string> FNames;
    std::vector<std::string> FPaths;
    int FOleWidth = 0;
    int FOleHeight = 0;
    double FZoomFactor = 1.0;
    int FSizeMode = smFit;
    QSize FPictureSize;
    OleContainer* FOle = nullptr; // child of the OLE page's scroll box
};
