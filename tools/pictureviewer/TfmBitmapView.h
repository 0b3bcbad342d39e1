#pragma once
// The picture viewer, "Просмотр изображений": one picture file with zoom in,
// zoom out, fit to window, recentring by a right click and the picture pixel
// under the mouse. It is also the base of the link-point window, for which it
// offers three virtual hooks, a short timer and a lock counter.
//
// Pictures come from the picture-loader registry by extension (BMP, JPEG,
// TIFF, ICO); WMF and EMF show as a framed placeholder of their size. A file
// name is taken only together with a picture that loaded.

#include "tools/pictureviewer/PictureViewLayout.h"
#include "tools/pictureviewer/ViewerPicture.h"

#include <QDialog>

#include <string>

class QAction;
class QLabel;
class QMouseEvent;
class QPainter;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;

class TfmBitmapView : public QDialog {
public:
    explicit TfmBitmapView(QWidget* parent = nullptr);
    ~TfmBitmapView() override;

    // Loads a picture; true when it loaded. A missing file only sets the
    // caption; an unreadable or unknown one shows the error (through the
    // ui hooks). On any failure the previous picture and its name stay.
    bool LoadPicture(const std::string& fileName);
    // The same, but the error of an unreadable or unknown picture is raised
    // (EInvalidGraphic for an unknown extension) instead of shown.
    bool LoadPictureOrThrow(const std::string& fileName);

    void SetZoom(double zoom);
    void CenterOn(int x, int y);
    int ViewWidth() const;
    int ViewHeight() const;
    int VisibleWidth() const { return FLayout.VisibleWidth(); }
    int VisibleHeight() const { return FLayout.VisibleHeight(); }
    int ScreenToPictureX(int x) const { return FLayout.ScreenToPictureX(x); }
    int ScreenToPictureY(int y) const { return FLayout.ScreenToPictureY(y); }
    int PictureToScreenX(int x) const { return FLayout.PictureToScreenX(x); }
    int PictureToScreenY(int y) const { return FLayout.PictureToScreenY(y); }
    QRect VisibleRect() const { return FLayout.VisibleRect(); }

    void Lock() { ++FLockCount; }
    void Unlock()
    {
        if (FLockCount > 0)
            --FLockCount;
    }
    bool IsLocked() const { return FLockCount > 0; }

    // Stops the timer when it runs, sets its tag and starts it; on its first
    // tick it stops and runs TimerAction.
    void StartTimer(int tag);
    int TimerTag() const { return FTimerTag; }
    // Repaints the picture box when painting is on.
    void Repaint();

    const std::string& FileName() const { return FFileName; }
    double Zoom() const { return FLayout.Zoom(); }
    bool HasPicture() const { return FLayout.HasPicture(); }
    const ViewerPicture& Picture() const { return FPicture; }
    const PictureViewLayout& Layout() const { return FLayout; }
    // How many times the picture box has painted (for the timer's single
    // repaint after typing).
    int PaintCount() const { return FPaintCount; }

    // The handlers.
    void acLoadPictureExecute();
    void acZoomInExecute();
    void acZoomOutExecute();
    void acViewAllExecute();
    void acExitExecute();
    void TimerTimer();

    QAction* acLoadPicture = nullptr;
    QAction* acViewAll = nullptr;
    QAction* acZoomOut = nullptr;
    QAction* acZoomIn = nullptr;
    QAction* acExit = nullptr;
    QToolBar* ToolBar = nullptr;
    QWidget* pnlImage = nullptr;
    QWidget* pbxImage = nullptr;
    QScrollBar* sbHoriz = nullptr;
    QScrollBar* sbVert = nullptr;
    // The right-hand panel: empty here, the link-point window fills it.
    QWidget* pnlRight = nullptr;
    QStatusBar* StatusBar = nullptr;
    // Status panels 0 (zoom), 1 (pixel position), 2 (messages).
    QLabel* StatusPanels[3] = {};
    QTimer* Timer = nullptr;

    // The open dialog's title and filter.
    static const char* const OpenTitle;
    static const char* const OpenFilter;

protected:
    // Run at the end of construction, on the timer's tick, and on every mouse
    // move over a loaded picture with the picture pixel under the mouse.
    virtual void Init() {}
    virtual void TimerAction() {}
    virtual void PointMoved(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // Run by Repaint before the box repaints in full (the link-point window
    // puts its labelled marks back).
    virtual void RepaintRequested() {}

    // The picture box's events; a descendant adds its own after the base's.
    virtual void pbxImagePaint(QPainter& painter);
    virtual void pbxImageMouseDown(QMouseEvent* event) { (void)event; }
    virtual void pbxImageMouseMove(QMouseEvent* event);
    virtual void pbxImageMouseUp(QMouseEvent* event);
    void pnlImageResize();
    // Page Up zooms out, Page Down in, Home fits; true when the key was one
    // of them.
    bool FormKeyDown(int key);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lets the form see the zoom keys before the control under focus; run
    // again by a descendant once it has added its controls.
    void WatchKeys();

private:
    void FormCreate();
    void LayoutBox();

    ViewerPicture FPicture;
    std::string FFileName;
    bool FPainting = true;
    PictureViewLayout FLayout;
    int FLockCount = 0;
    int FTimerTag = 0;
    int FPaintCount = 0;
};
