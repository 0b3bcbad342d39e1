/*
 * Shows one picture file in a dialog and lets the user fit, zoom and recentre it. Loading replaces
 * the picture, hands its size to FLayout and fits it to the panel; from then on SetZoom and
 * CenterOn change FLayout, and Repaint asks for a new paint. Events of the picture box reach the
 * handlers through eventFilter, not through a widget class of its own. Descendants join in through
 * the virtual hooks: RepaintRequested before each requested paint, PointMoved with picture pixels,
 * and TimerAction after the delay begun by StartTimer.
 */
#include "tools/pictureviewer/TfmBitmapView.h"

#include "foundation/ui/WaitCursor.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "tools/pictureviewer/ViewerImages.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

const char* const TfmBitmapView::OpenTitle = "Загрузка изображения";
// Descriptions and pattern lists alternate, split by bars; DialogFilter depends on that order.
const char* const TfmBitmapView::OpenFilter =
    "All (*.gif;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"
    "|GIF Image (*.gif)|*.gif|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg"
    "|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico"
    "|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

namespace {

// The "description|patterns|…" filter in the open dialog's own form: each
// description with its bracketed part replaced by the blank-separated
// patterns.
QString DialogFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Steps over pairs, so a last description without patterns is dropped. "Icons (*.ico)|*.ico"
    // becomes "Icons (*.ico)", and patterns such as "*.gif;*.jpg" become "(*.gif *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int bracket = description.indexOf('(');
        if (bracket >= 0)
            description = description.left(bracket).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        entries << description + " (" + patterns + ")";
    }
    return entries.join(";;");
}

// The framed placeholder a picture layer shows for a metafile: a black
// frame with both diagonals.
void DrawPlaceholder(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the given width and height; the smaller
    // rectangle keeps the right and bottom lines inside the picture's size.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.restore();
}

}  // namespace

TfmBitmapView::TfmBitmapView(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("Просмотр изображений"));
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    auto makeAction = [this](const char* name, const char* caption, ViewerImage image) {
        auto* action = new QAction(ViewerImageIcon(image), QString::fromUtf8(caption), this);
        action->setObjectName(name);
        ToolBar->addAction(action);
        return action;
    };
    acLoadPicture = makeAction("acLoadPicture", "Загрузить изображение...", ViewerImage::LoadPicture);
    ToolBar->addSeparator();
    acViewAll = makeAction("acViewAll", "Всё изображение", ViewerImage::ViewAll);
    acZoomOut = makeAction("acZoomOut", "Уменьшить изобаржение", ViewerImage::ZoomOut);
    acZoomIn = makeAction("acZoomIn", "Увеличить изображение", ViewerImage::ZoomIn);
    ToolBar->addSeparator();
    acExit = makeAction("acExit", "", ViewerImage::Exit);
    acExit->setToolTip(QString::fromUtf8("закрыть"));
    layout->addWidget(ToolBar);
    connect(acLoadPicture, &QAction::triggered, this, [this] { acLoadPictureExecute(); });
    connect(acViewAll, &QAction::triggered, this, [this] { acViewAllExecute(); });
    connect(acZoomOut, &QAction::triggered, this, [this] { acZoomOutExecute(); });
    connect(acZoomIn, &QAction::triggered, this, [this] { acZoomInExecute(); });
    connect(acExit, &QAction::triggered, this, [this] { acExitExecute(); });

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // The panel has no layout: pnlImageResize places its scroll bars and LayoutBox places the
    // picture box.
    pnlImage = new QWidget(this);
    pnlImage->setObjectName("pnlImage");
    pnlImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pnlImage->installEventFilter(this);
    pbxImage = new QWidget(pnlImage);
    pbxImage->setObjectName("pbxImage");
    pbxImage->setCursor(Qt::CrossCursor);
    // Without tracking, moves would arrive only while a button is held, and the coordinates in the
    // status bar would stand still.
    pbxImage->setMouseTracking(true);
    // Qt does not clear the background of such a widget, so pbxImagePaint has to fill the whole
    // box itself.
    pbxImage->setAttribute(Qt::WA_OpaquePaintEvent);
    pbxImage->installEventFilter(this);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Always shown and without handlers: the view moves by zoom, fit and
    // right-click recentring only.
    sbHoriz = new QScrollBar(Qt::Horizontal, pnlImage);
    sbHoriz->setObjectName("sbHoriz");
    sbHoriz->setFixedHeight(extent);
    sbVert = new QScrollBar(Qt::Vertical, pnlImage);
    sbVert->setObjectName("sbVert");
    sbVert->setFixedWidth(extent);
    middle->addWidget(pnlImage, 1);
    pnlRight = new QWidget(this);
    pnlRight->setObjectName("pnlRight");
    // Left empty for descendants, which add their own controls to it.
    pnlRight->setLayout(new QVBoxLayout);
    middle->addWidget(pnlRight);
    layout->addLayout(middle, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    const int widths[3] = {100, 150, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        if (i < 2) {
            StatusPanels[i]->setFixedWidth(widths[i]);
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        }
        // The first two panels have fixed widths; the third stretches over the rest for messages.
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(StatusBar);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(400);
    // Fires once per StartTimer call, 400 ms after the latest one.
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    // Has to follow the creation of the widgets, since it finds only those that exist.
    WatchKeys();
    FormCreate();
}

TfmBitmapView::~TfmBitmapView() = default;

void TfmBitmapView::FormCreate()
{
    // Puts every part of the state back to "no picture", with the layout at zoom 1 and both
    // offsets at 0.
    FFileName.clear();
    FPicture = ViewerPicture();
    FPainting = true;
    FLayout = PictureViewLayout();
    FLockCount = 0;
    // A descendant's Init runs at the end of its own construction; here
    // only the base's can.
    TfmBitmapView::Init();
}

void TfmBitmapView::WatchKeys()
{
    // The search goes through all levels of children. The filter sees a key before the focused
    // widget does, so Page Up zooms even while an edit has the focus. A repeated call does no
    // harm: Qt keeps a filter object once per widget. Widgets created later need another call.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TfmBitmapView::LoadPicture(const std::string& fileName)
{
    // Turns a failed read into a message and false. A missing file also gives false, but is
    // reported in the window title instead.
    try {
        return LoadPictureOrThrow(fileName);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
}

bool TfmBitmapView::LoadPictureOrThrow(const std::string& fileName)
{
    // The name is taken only together with a picture that loaded: a missing
    // or unreadable file leaves the previous picture and its name.
    if (!FileExists(fileName)) {
        setWindowTitle(QString::fromUtf8("Изображение ") + QString::fromStdString(fileName) +
                       QString::fromUtf8(" не найдено!"));
        return false;
    }
    WaitCursor wait;
    StatusPanels[2]->setText(QString::fromUtf8("*** загрузка изображения ") + QString::fromStdString(fileName) +
                             " ***");
    // The read below blocks the event loop, so the status text has to be painted now. User input
    // is held back, as a click handled here could start another load in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Read into a local first, so that an exception leaves FPicture, FFileName and the layout
    // untouched.
    ViewerPicture picture;
    try {
        picture = ReadViewerPicture(fileName);
    } catch (...) {
        StatusPanels[2]->clear();
        throw;
    }
    FPicture = std::move(picture);
    FFileName = fileName;
    // The layout must know the new size before the fit below, because SetZoom computes the box
    // from it.
    FLayout.SetPicture(FPicture.Size);
    FLayout.SetHasPicture(true);
    acViewAllExecute();
    StatusPanels[2]->clear();
    setWindowTitle(QString::fromUtf8("Просмотр ") + QString::fromStdString(fileName));
    return true;
}

// The scroll bars are always shown, so their thickness is always taken off. A panel 600 wide with
// a bar of 16 leaves 584.
int TfmBitmapView::ViewWidth() const { return pnlImage->contentsRect().width() - sbVert->width(); }

int TfmBitmapView::ViewHeight() const { return pnlImage->contentsRect().height() - sbHoriz->height(); }

void TfmBitmapView::LayoutBox()
{
    // The view starts at the panel's top left corner, so the box can be used as panel coordinates
    // unchanged.
    pbxImage->setGeometry(FLayout.Box());
}

void TfmBitmapView::SetZoom(double zoom)
{
    // Measured anew at each zoom, because a resize of the panel moves only the scroll bars and
    // leaves the layout alone.
    FLayout.SetView(QSize(ViewWidth(), ViewHeight()));
    StatusPanels[0]->setText(QString::asprintf("%.2f", zoom * 100) + "%");
    // While this is false, Repaint does nothing and a paint event fills only the background, so no
    // picture is drawn with box and offsets half changed. The guard below sets it back even if an
    // exception leaves the method.
    FPainting = false;
    struct RestorePainting {
        bool& Painting;
        ~RestorePainting() { Painting = true; }
    } restore{FPainting};
    FLayout.SetZoom(zoom);
    if (HasPicture())
        LayoutBox();
    // The guard acts only at the end of the method, which is too late for the Repaint call: it
    // would return without doing anything.
    FPainting = true;
    Repaint();
}

void TfmBitmapView::CenterOn(int x, int y)
{
    // The layout returns false if the picture fits in both directions or there is none, and the
    // repaint is saved.
    if (FLayout.CenterOn(x, y))
        Repaint();
}

void TfmBitmapView::StartTimer(int tag)
{
    // A call during a running wait starts it over and replaces the tag, so TimerAction sees only
    // the latest one.
    Timer->stop();
    FTimerTag = tag;
    Timer->start();
}

void TfmBitmapView::TimerTimer()
{
    Timer->stop();
    TimerAction();
}

void TfmBitmapView::Repaint()
{
    if (!FPainting)
        return;
    // Comes before update so that a descendant's overlay is current when the paint event arrives;
    // update only queues that event.
    RepaintRequested();
    pbxImage->update();
}

void TfmBitmapView::pbxImagePaint(QPainter& painter)
{
    const QRect box = pbxImage->rect();
    painter.fillRect(box, palette().window());
    if (!FPainting || !HasPicture())
        return;
    // Zoom and offsets apply to the bitmap kind only; the other two are painted at the picture's
    // own size from the corner of the box.
    switch (FPicture.PictureKind) {
    case ViewerPicture::Kind::Bitmap: {
        // Only the part of the picture in view is copied; the offsets are
        // not limited, so the source is clipped to the picture and the
        // target follows the clipped part.
        const QRect source = FLayout.SourceRect();
        const QRect clipped = source.intersected(QRect(QPoint(0, 0), FPicture.Size));
        // Also keeps the divisions below from meeting a zero: a box of 5 pixels at zoom 15 gives a
        // source width of 0.
        if (clipped.isEmpty() || source.width() <= 0 || source.height() <= 0)
            return;
        // Box 400 wide, zoom 2, left offset -50: the source runs over 200 pixels from -50, and the
        // clipped part is 150 wide from 0. With sx = 2 the target starts at 100 and is 300 wide,
        // leaving background on the left.
        const double sx = double(box.width()) / source.width();
        const double sy = double(box.height()) / source.height();
        const QRectF target((clipped.left() - source.left()) * sx, (clipped.top() - source.top()) * sy,
                            clipped.width() * sx, clipped.height() * sy);
        painter.drawImage(target, FPicture.Pixels, clipped);
        break;
    }
    case ViewerPicture::Kind::Image:
        painter.drawImage(QPoint(0, 0), FPicture.Pixels);
        break;
    case ViewerPicture::Kind::Metafile:
        DrawPlaceholder(painter, QRect(QPoint(0, 0), FPicture.Size));
        break;
    }
}

void TfmBitmapView::pbxImageMouseMove(QMouseEvent* event)
{
    if (!HasPicture()) {
        StatusPanels[1]->clear();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The position is relative to the picture box. At zoom 2 with a left offset of 100, box pixel
    // 50 is picture pixel 125.
    const int x = ScreenToPictureX(at.x());
    const int y = ScreenToPictureY(at.y());
    StatusPanels[1]->setText(QString::asprintf("%d:%d", x, y));
    PointMoved(x, y);
}

void TfmBitmapView::pbxImageMouseUp(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    const QPoint at = event->position().toPoint();
    // Brings the clicked picture pixel to the middle of the view, in the directions that overflow.
    CenterOn(ScreenToPictureX(at.x()), ScreenToPictureY(at.y()));
}

void TfmBitmapView::pnlImageResize()
{
    const QRect client = pnlImage->contentsRect();
    // QRect::bottom() is the last row inside, hence the + 1: in a panel 400 high with bars of 16
    // the bar starts at 399 + 1 - 16 = 384. Each bar stops short of the other, which leaves the
    // corner free.
    sbHoriz->setGeometry(client.left(), client.bottom() + 1 - sbHoriz->height(), client.width() - sbVert->width(),
                         sbHoriz->height());
    sbVert->setGeometry(client.right() + 1 - sbVert->width(), client.top(), sbVert->width(),
                        client.height() - sbHoriz->height());
}

void TfmBitmapView::acLoadPictureExecute()
{
    const QString name = QFileDialog::getOpenFileName(this, QString::fromUtf8(OpenTitle),
                                                      QString::fromStdString(FFileName),
                                                      DialogFilter(QString::fromUtf8(OpenFilter)));
    // A cancelled dialog returns an empty name, and the present picture stays.
    if (!name.isEmpty())
        LoadPicture(name.toStdString());
}

void TfmBitmapView::acZoomInExecute()
{
    // The limit is tested before the step, so the zoom can end above it: 14 becomes 18.2, and the
    // next call does nothing.
    if (Zoom() < 15)
        SetZoom(Zoom() * 1.3);
}

void TfmBitmapView::acZoomOutExecute()
{
    // Here the limit is the size of the box on screen, not the zoom: a box 11 pixels wide may
    // still shrink to 8, after which zooming out stops.
    if (pbxImage->width() > 10 && pbxImage->height() > 10)
        SetZoom(Zoom() / 1.3);
}

void TfmBitmapView::acViewAllExecute()
{
    if (!HasPicture())
        return;
    const QSize size = FPicture.Size;
    // A size of zero would be a divisor below.
    if (size.width() <= 0 || size.height() <= 0) {
        StatusPanels[2]->setText(QString::fromUtf8("слишком маленькие размеры растра"));
        return;
    }
    // The smaller ratio lets both directions fit: 1000x500 in a view of 600x400 gives 0.6 and 0.8,
    // so 0.6 and a box of 600x300. Small pictures are enlarged in the same way.
    SetZoom(std::min(double(ViewWidth()) / size.width(), double(ViewHeight()) / size.height()));
}

void TfmBitmapView::acExitExecute()
{
    close();
}

bool TfmBitmapView::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        // Going through the action keeps key and button alike: a disabled action does nothing here
        // either, though the key still counts as used.
        acZoomOut->trigger();
        return true;
    case Qt::Key_PageDown:
        acZoomIn->trigger();
        return true;
    case Qt::Key_Home:
        acViewAll->trigger();
        return true;
    default:
        return false;
    }
}

void TfmBitmapView::keyPressEvent(QKeyEvent* event)
{
    // Handles keys that reach the dialog itself; the rest, such as Escape, keep their usual
    // QDialog meaning.
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

bool TfmBitmapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbxImage) {
        switch (event->type()) {
        case QEvent::Paint: {
            ++FPaintCount;
            // Qt allows painting on a widget only during its paint event, so the painter lives
            // just for this block. Returning true keeps the event from the widget's own handler.
            QPainter painter(pbxImage);
            pbxImagePaint(painter);
            return true;
        }
        case QEvent::MouseButtonPress:
            pbxImageMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            pbxImageMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            pbxImageMouseUp(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    }
    // Not consumed: the panel still receives its resize event.
    if (watched == pnlImage && event->type() == QEvent::Resize)
        pnlImageResize();
    // The dialog itself is left out because its keys come through keyPressEvent. A key that
    // FormKeyDown does not use goes on to the watched widget, so typing in edits works as usual.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched != this &&
        FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
