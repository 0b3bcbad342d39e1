/*
 * Sorts a file by its extension into picture, text, rich text or embedded object and loads it into
 * the notebook page of that kind. Pictures and objects then pass through a fit step, which turns
 * the size mode and zoom factor into a widget size, centres the widget in its scroll box and
 * copies both values to file-level variables that the next viewer starts from. In fit mode the
 * step runs again on the show event, because the first load may come before the window has its
 * size. The zoom buttons change the mode or factor and rerun the same step.
 */
#include "database/recordview/TfmGraphView.h"

#include "database/recordview/RtfReader.h"
#include "database/recordview/TfmOleForm.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/pictureviewer/ViewerPicture.h"

#include "ui_TfmGraphView.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The program-wide zoom state: what the last viewer left.
double gZoomFactor = 1.0;
int gSizeMode = TfmGraphView::smFit;
std::function<void(TfmGraphView&)> gModalRunner;

constexpr double kZoomStep = 1.2;
// The margin the fit leaves inside the scroll box.
constexpr int kFitMargin = 10;

// Clamps before the cast, since converting a double outside int's range is undefined. In the
// default rounding mode halves go to the even number, so 2.5 gives 2.
int RoundSize(double value)
{
    // Sizes of a damaged picture or an extreme zoom stay within a widget's
    // range.
    return static_cast<int>(std::nearbyint(std::clamp(value, 0.0, 100000.0)));
}

// Each side is rounded on its own: 101 x 50 at 0.5 gives 50 x 25.
QSize Scaled(QSize size, double factor)
{
    return QSize(RoundSize(size.width() * factor), RoundSize(size.height() * factor));
}

// The factor that fits a size into a scroll box less the margin; 0 when
// there is nothing to fit.
double FitFactor(QSize size, QSize box)
{
    // A default QSize has sides of -1, so this also covers a picture that has not been loaded, and
    // the divisions below never see a zero.
    if (size.width() <= 0 || size.height() <= 0)
        return 0.0;
    // For a 400 x 200 picture in a 210 x 210 box the ratios are 200/400 = 0.5 and 200/200 = 1.0;
    // the smaller, 0.5, keeps both sides inside.
    const double byWidth = static_cast<double>(box.width() - kFitMargin) / size.width();
    const double byHeight = static_cast<double>(box.height() - kFitMargin) / size.height();
    // A box smaller than the margin gives a negative ratio, raised here to 0, which the callers
    // take as "leave the size and factor alone".
    return std::max(0.0, std::min(byWidth, byHeight));
}

// Throws when the file cannot be opened, so that ShowFile can report it; an empty file just gives
// an empty array.
QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString().toStdString());
    return file.readAll();
}

// Takes the suffix without its dot and compares it whole, so "jpg" is a picture while "jpeg", or
// no suffix at all, falls through to the embedded object.
int KindOfExtension(const QString& suffix)
{
    const std::string upper = AnsiUpperCase(suffix.toStdString());
    if (upper == "BMP" || upper == "JPG" || upper == "WMF")
        return TfmGraphView::vkGraph;
    if (upper == "TXT" || upper == "INI" || upper == "LST")
        return TfmGraphView::vkText;
    if (upper == "RTF")
        return TfmGraphView::vkRTF;
    return TfmGraphView::vkOLE;
}

} // namespace

TfmGraphView::TfmGraphView(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmGraphView>())
{
    ui->setupUi(this);
    FZoomFactor = gZoomFactor;
    FSizeMode = gSizeMode;
    FOle = new OleContainer(ui->sbOleContents);
    // Resizes are watched on the viewport, not the dialog, because dragging the splitter can
    // change the viewport while the dialog keeps its size.
    ui->sbGraph->viewport()->installEventFilter(this);
    ui->spFiles->setStretchFactor(1, 1);

    connect(ui->sbZoomIn, &QToolButton::clicked, this, [this] { sbZoomInClick(); });
    connect(ui->sbZoomOut, &QToolButton::clicked, this, [this] { sbZoomOutClick(); });
    connect(ui->sbZoomToFit, &QToolButton::clicked, this, [this] { sbZoomToFitClick(); });
    connect(ui->sbZoomToTrue, &QToolButton::clicked, this, [this] { sbZoomToTrueClick(); });
    connect(ui->btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->lbxFileList, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { lbxFileListClick(index.row()); });
}

TfmGraphView::~TfmGraphView()
{
    // The container is a child widget and still exists here; Qt deletes it later, in the base
    // class destructor.
    FOle->DestroyObject();
}

void TfmGraphView::ViewFile(QWidget* parent, const std::string& path, const std::vector<std::string>& names,
                            const std::vector<std::string>& paths)
{
    // The viewer lives on the stack, so it is gone when this call returns and a runner must not
    // keep the reference. The lists are filled before it is shown because the show event copies
    // the names into the list box.
    TfmGraphView viewer(parent);
    viewer.FNames = names;
    viewer.FPaths = paths;
    viewer.ShowFile(path);
    if (gModalRunner)
        gModalRunner(viewer);
    else
        viewer.exec();
}

void TfmGraphView::SetModalRunner(std::function<void(TfmGraphView&)> runner)
{
    gModalRunner = std::move(runner);
}

double TfmGraphView::LastZoomFactor()
{
    return gZoomFactor;
}

int TfmGraphView::LastSizeMode()
{
    return gSizeMode;
}

void TfmGraphView::ResetViewSettings()
{
    gZoomFactor = 1.0;
    gSizeMode = smFit;
}

QLabel* TfmGraphView::ImageWidget() const
{
    return ui->imGraph;
}

void TfmGraphView::ShowFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile())
        return;
    FFileName = path;
    setWindowTitle(QStringLiteral("Просмотр документа ") + info.fileName());
    // The kind doubles as the page index, so the enum values must match the order of the
    // notebook's pages.
    FViewKind = KindOfExtension(info.suffix());
    ui->nbView->setCurrentIndex(FViewKind);
    if (isVisible()) {
        // A page that was hidden has the size it had then; fitting needs
        // its size now.
        QWidget* page = ui->nbView->currentWidget();
        page->setGeometry(ui->nbView->contentsRect());
        page->layout()->activate();
    }
    try {
        switch (FViewKind) {
        case vkGraph:
            LoadPicture(path);
            break;
        case vkText:
            ui->mmText->setPlainText(DecodePlainText(ReadAll(path)));
            break;
        case vkRTF:
            FillRtfDocument(ParseRtf(ReadAll(path)), *ui->reText->document());
            break;
        default:
            LoadOle(path);
            break;
        }
    } catch (const Exception& e) {
        // The viewer stays open after a failed load, with the title and file name already those of
        // the new file.
        ShowError(e.what());
    }
}

void TfmGraphView::LoadPicture(const std::string& path)
{
    // The old picture is cleared before reading, so a failed read leaves an empty label. The frame
    // and fill are reset too, since a metafile shown earlier turns them on.
    QLabel* image = ui->imGraph;
    image->clear();
    image->setFrameShape(QFrame::NoFrame);
    image->setAutoFillBackground(false);
    FPictureSize = QSize();
    image->move(0, 0);
    image->resize(0, 0);
    const ViewerPicture picture = ReadViewerPicture(path);
    FPictureSize = picture.Size;
    if (picture.PictureKind == ViewerPicture::Kind::Metafile) {
        // Its drawing cannot be played here: a framed blank of its size.
        image->setFrameShape(QFrame::Box);
        image->setAutoFillBackground(true);
        QPalette palette = image->palette();
        palette.setColor(QPalette::Window, Qt::white);
        image->setPalette(palette);
    } else {
        image->setPixmap(QPixmap::fromImage(picture.Pixels));
    }
    FitPicture();
}

void TfmGraphView::LoadOle(const std::string& path)
{
    FOle->DestroyObject();
    FOle->SetScaling(false);
    FOle->CreateObjectFromFile(path);
    FOle->SetAutoSize(true);
    // The natural size is kept apart from the widget's size, so repeated zooming scales from the
    // original and rounding errors do not add up.
    FOleWidth = FOle->NaturalSize().width();
    FOleHeight = FOle->NaturalSize().height();
    FOle->move(0, 0);
    if (FSizeMode == smFit || FSizeMode == smZoom)
        FOle->SetScaling(true);
    FitOle();
}

// Sets the label's size from the mode, always starting from FPictureSize. True size and a
// successful fit also overwrite FZoomFactor, so a later zoom step continues from the scale on
// screen.
void TfmGraphView::FitPicture()
{
    QLabel* image = ui->imGraph;
    switch (FSizeMode) {
    case smTrue:
        FZoomFactor = 1.0;
        image->resize(FPictureSize);
        break;
    case smFit: {
        const double factor = FitFactor(FPictureSize, ui->sbGraph->viewport()->size());
        if (factor > 0.0) {
            FZoomFactor = factor;
            image->resize(Scaled(FPictureSize, factor));
        }
        break;
    }
    default: // the zoom's size, also for a picture loaded after zooming
        image->resize(Scaled(FPictureSize, FZoomFactor));
        break;
    }
    CenterIn(ui->sbGraphContents, image, ui->sbGraph->viewport());
    Remember();
}

// Does for the object what FitPicture does for the label, but must also switch the container's
// scaling: without it the object would be painted at its natural size whatever the widget's size.
void TfmGraphView::FitOle()
{
    const QSize natural(FOleWidth, FOleHeight);
    switch (FSizeMode) {
    case smTrue:
        FOle->SetScaling(false);
        FZoomFactor = 1.0;
        FOle->resize(natural);
        break;
    case smFit: {
        FOle->SetScaling(true);
        const double factor = FitFactor(natural, ui->sbOle->viewport()->size());
        if (factor > 0.0) {
            FZoomFactor = factor;
            FOle->resize(Scaled(natural, factor));
        }
        break;
    }
    default:
        FOle->SetScaling(true);
        FOle->resize(Scaled(natural, FZoomFactor));
        break;
    }
    CenterIn(ui->sbOleContents, FOle, ui->sbOle->viewport());
    Remember();
}

void TfmGraphView::FitShown()
{
    if (FViewKind == vkGraph)
        FitPicture();
    else if (FViewKind == vkOLE)
        FitOle();
}

// The content grows to the larger of box and item on each axis, which lets the scroll box reach
// all of a large item. A 100 x 250 item in a 300 x 200 box gives a 300 x 250 content and puts the
// item at (100, 0).
void TfmGraphView::CenterIn(QWidget* content, QWidget* item, QWidget* viewport)
{
    const QSize box = viewport->size();
    const QSize size = item->size();
    content->resize(std::max(box.width(), size.width()), std::max(box.height(), size.height()));
    const int x = size.width() < box.width() ? (box.width() - size.width()) / 2 : 0;
    const int y = size.height() < box.height() ? (box.height() - size.height()) / 2 : 0;
    item->move(x, y);
}

void TfmGraphView::Zoom(bool in)
{
    const int fontStep = in ? 1 : -1;
    switch (FViewKind) {
    case vkGraph:
        // The mode must change before fitting, or the fit would replace the new factor. From a
        // fitted 0.5, one step in gives 0.6 and one step back returns to about 0.5.
        FSizeMode = smZoom;
        FZoomFactor = in ? FZoomFactor * kZoomStep : FZoomFactor / kZoomStep;
        FitPicture();
        break;
    case vkOLE:
        FSizeMode = smZoom;
        FZoomFactor = in ? FZoomFactor * kZoomStep : FZoomFactor / kZoomStep;
        FitOle();
        break;
    case vkText: {
        QFont font = ui->mmText->font();
        // Text moves by one point and stops at 1, as a font size must be above 0. The shared zoom
        // factor and mode are untouched.
        font.setPointSize(std::max(1, font.pointSize() + fontStep));
        ui->mmText->setFont(font);
        break;
    }
    default: // rich text keeps its own sizes
        break;
    }
}

void TfmGraphView::sbZoomInClick()
{
    Zoom(true);
}

void TfmGraphView::sbZoomOutClick()
{
    Zoom(false);
}

void TfmGraphView::sbZoomToFitClick()
{
    FSizeMode = smFit;
    // Remembered here as well because FitShown does nothing on the text pages, and the chosen mode
    // should still reach the next viewer.
    Remember();
    FitShown();
}

void TfmGraphView::sbZoomToTrueClick()
{
    FSizeMode = smTrue;
    Remember();
    FitShown();
}

void TfmGraphView::sbGraphResize()
{
    // Only centres again; the picture keeps its size and factor, even in fit mode.
    CenterIn(ui->sbGraphContents, ui->imGraph, ui->sbGraph->viewport());
}

void TfmGraphView::Remember()
{
    gZoomFactor = FZoomFactor;
    gSizeMode = FSizeMode;
}

void TfmGraphView::FormActivate()
{
    // This runs on every show event, so the list is emptied first to avoid doubled names.
    ui->lbxFileList->clear();
    for (const std::string& name : FNames)
        ui->lbxFileList->addItem(QString::fromStdString(name));
    // The file was fitted before the window had its size; fitting to the
    // window needs the real one.
    if (FSizeMode == smFit)
        FitShown();
}

void TfmGraphView::lbxFileListClick(int index)
{
    // The row comes from the list of names but indexes the paths, so both must share one order. A
    // row without a path is ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < FPaths.size())
        ShowFile(FPaths[static_cast<std::size_t>(index)]);
}

void TfmGraphView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmGraphView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TfmGraphView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->sbGraph->viewport() && event->type() == QEvent::Resize)
        sbGraphResize();
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}
