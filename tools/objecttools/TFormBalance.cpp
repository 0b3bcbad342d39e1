/*
 * Runs an area balance for one contour and presents it as a picture, a table and two totals.
 * Calculate builds a new AreaBalance, draws the contour into an off-screen image, then lets the
 * nested observer add pieces and move the bars while the balance works. The image, its fit and the
 * zoom are shared state: the observer draws into the image, and the paint box only scales it to
 * the screen. Unit changes and residual spreading go back to the same AreaBalance and refresh the
 * table and labels, and the report is made from those displayed texts. The map and contour must be
 * set before Calculate.
 */
#include "tools/objecttools/TFormBalance.h"

#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TPoints.h"
#include "mapmodel/map/TMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* MSG_NO_DATA = "Не все данные определены!!!";

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

QToolButton* ToolButton(QWidget* parent, const char* name, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(U(hint));
    button->setToolTip(U(hint));
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const char* text = "")
{
    auto* label = new QLabel(U(text), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Repaints the progress as the calculation tells it, without letting the
// message loop run, and draws the intersection pieces onto the preview.
class TFormBalance::Progress : public BalanceObserver {
public:
    explicit Progress(TFormBalance& form) : FForm(form) {}

    void LayerStarted(const std::string& name, int blockCount) override
    {
        // One step for each layer started, held at the maximum that Calculate took from the map's
        // count.
        FForm.pbAll->setValue(std::min(FForm.pbAll->value() + 1, FForm.pbAll->maximum()));
        // The range ends at the last block index: 5 blocks give 0..4, so BlockDone(4) fills the
        // bar. Counts of 0 and 1 both give 0..0 instead of a negative maximum.
        FForm.pbLayer->setRange(0, std::max(blockCount - 1, 0));
        FForm.pbLayer->setValue(0);
        FForm.lbLayerName->setText(QString::fromStdString(name));
        // repaint draws at once; update would only queue a paint event, which waits for the
        // message loop.
        FForm.lbProgress->repaint();
        FForm.lbLayerName->repaint();
        FForm.pbAll->repaint();
        FForm.pbLayer->repaint();
    }
    void BlockDone(int block) override
    {
        FForm.pbLayer->setValue(block);
        FForm.pbLayer->repaint();
    }
    void Pieces(const TListPoints& pieces) override
    {
        // Draws into the image and not onto the widget, so the pieces survive zooming and
        // scrolling. They reach the screen when the paint box is next painted, normally in
        // LayerDone. The painter must end with this call to free the image for the next one.
        QPainter painter(&FForm.FPreview);
        painter.setPen(QPen(QColor(0, 0, 255), 3));
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < pieces.Count(); ++i)
            FForm.DrawRing(painter, FForm.FFit, *pieces.GetItem(i));
    }
    void LayerDone(bool listed) override
    {
        // A layer that is not listed causes no repaint; anything drawn for it appears with the
        // next one.
        if (listed)
            FForm.pbView->repaint();
    }

private:
    TFormBalance& FForm;
};

// Holds no picture or zoom of its own: it hands its painter to the form, whose SetZoom also fixes
// its size.
class TFormBalance::PaintBox : public QWidget {
public:
    PaintBox(TFormBalance& form, QWidget* parent) : QWidget(parent), FForm(form) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FForm.PaintView(painter);
    }

private:
    TFormBalance& FForm;
};

TFormBalance::TFormBalance(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FormBalance");
    setWindowTitle(U("Баланс площадей"));

    auto* top = new QWidget(this);
    top->setObjectName("plTop");
    auto* topLayout = new QHBoxLayout(top);
    sbAllView = ToolButton(top, "sbAllView", "общий вид");
    sbZoomIn = ToolButton(top, "sbZoomIn", "увеличить");
    sbZoomOut = ToolButton(top, "sbZoomOut", "уменьшить");
    sbSaveFile = ToolButton(top, "sbSaveFile", "сохранить в файл");
    lbProgress = Label(top, "lbProgress", "вычисление баланса:");
    lbLayerName = Label(top, "lbLayerName");
    pbAll = new QProgressBar(top);
    pbAll->setObjectName("pbAll");
    pbLayer = new QProgressBar(top);
    pbLayer->setObjectName("pbLayer");
    lbObjCaption = Label(top, "lbObjCaption", "площадь объекта:");
    lbObjSquare = Label(top, "lbObjSquare");
    lbMapCaption = Label(top, "lbMapCaption", "общая площадь:");
    lbMapSquare = Label(top, "lbMapSquare");
    sbAdjustBalance = new QPushButton(U("невязка"), top);
    sbAdjustBalance->setObjectName("sbAdjustBalance");
    rbGa = new QRadioButton(U("га"), top);
    rbGa->setObjectName("rbGa");
    rbKWM = new QRadioButton(U("кв. м."), top);
    rbKWM->setObjectName("rbKWM");
    btExit = new QPushButton(U("Выход"), top);
    btExit->setObjectName("btExit");
    btExit->setDefault(true);
    // The order of this list is the order of the widgets from left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{sbAllView, sbZoomIn, sbZoomOut, sbSaveFile, lbProgress,
                                                      lbLayerName, pbAll, pbLayer, lbObjCaption, lbObjSquare,
                                                      lbMapCaption, lbMapSquare, sbAdjustBalance, rbGa, rbKWM, btExit})
        topLayout->addWidget(w);
    topLayout->addStretch();

    sbView = new QScrollArea(this);
    sbView->setObjectName("sbView");
    pbView = new PaintBox(*this, sbView);
    pbView->setObjectName("pbView");
    sbView->setWidget(pbView);

    sgBalance = new QTableWidget(0, 2, this);
    sgBalance->setObjectName("sgBalance");
    sgBalance->setHorizontalHeaderLabels({QString(), QString()});
    sgBalance->verticalHeader()->hide();
    sgBalance->setColumnWidth(0, 219);
    sgBalance->setColumnWidth(1, 103);
    sgBalance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both columns (219 + 103 = 322) plus the frame on each side and 20 pixels to spare.
    sgBalance->setFixedWidth(219 + 103 + 2 * sgBalance->frameWidth() + 20);

    auto* body = new QHBoxLayout;
    body->addWidget(sbView, 1);
    body->addWidget(sgBalance);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(body, 1);
    resize(960, 640);

    // The result controls wait hidden while the progress ones show; ResultState swaps the two
    // groups.
    for (QWidget* w : std::initializer_list<QWidget*>{lbObjCaption, lbObjSquare, lbMapCaption, lbMapSquare,
                                                      sbAdjustBalance, rbGa, rbKWM, btExit})
        w->hide();

    connect(sbAllView, &QToolButton::clicked, this, [this] { sbAllViewClick(); });
    connect(sbZoomIn, &QToolButton::clicked, this, [this] { sbZoomInClick(); });
    connect(sbZoomOut, &QToolButton::clicked, this, [this] { sbZoomOutClick(); });
    connect(sbSaveFile, &QToolButton::clicked, this, [this] { sbSaveFileClick(); });
    connect(sbAdjustBalance, &QPushButton::clicked, this, [this] { sbAdjustBalanceClick(); });
    // clicked comes from the user's action only, whereas toggled would also answer setChecked.
    connect(rbGa, &QRadioButton::clicked, this, [this] { rbGaClick(); });
    connect(rbKWM, &QRadioButton::clicked, this, [this] { rbKWMClick(); });
    connect(btExit, &QPushButton::clicked, this, [this] { close(); });
}

TFormBalance::~TFormBalance() = default;

void TFormBalance::showEvent(QShowEvent* event)
{
    // The unit is a setting outside this window and may have changed since the last showing, so
    // the buttons are set again each time. While the flag is false the unit handlers return
    // without writing it back.
    FOptionsGuard = false;
    rbGa->setChecked(BalanceUnits() == BALANCE_HECTARES);
    rbKWM->setChecked(BalanceUnits() == BALANCE_SQUARE_METRES);
    FOptionsGuard = true;
    QWidget::showEvent(event);
}

void TFormBalance::Calculate()
{
    FBalance = std::make_unique<AreaBalance>(FMap, FContour);
    // Without the needed data the message takes the place of the contour's area, and the window
    // still goes to its result state. The preview, zoom and table are not touched.
    if (!FBalance->Ready()) {
        lbObjSquare->setText(U(MSG_NO_DATA));
        ResultState();
        return;
    }
    FBalance->Prepare();
    FPreview = QImage(PREVIEW_WIDTH, PREVIEW_HEIGHT, QImage::Format_RGB32);
    FPreview.fill(Qt::white);
    // Kept in a member because the observer maps the pieces with the same fit; a different one
    // would shift them against the contour.
    FFit = FBalance->FitInto(PREVIEW_WIDTH, PREVIEW_HEIGHT);
    QPolygon contour;
    for (auto [x, y] : FBalance->Polygon()) {
        PreviewPixel p = FFit.Pixel(x, y);
        contour << QPoint(p.Col, p.Row);
    }
    {
        // The inner block ends this painter before the calculation starts. Qt allows one active
        // painter on an image at a time, and the observer opens its own on FPreview.
        QPainter painter(&FPreview);
        painter.setPen(QPen(QColor(255, 0, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(contour);
    }
    // 1/3 lies just above ZOOM_MIN (0.333), so it is not clamped; the box becomes 306 by 420
    // pixels.
    SetZoom(1.0 / 3);

    sgBalance->setRowCount(0);
    // At least 1, because Qt shows a range of 0..0 as a busy indicator, not as an empty bar.
    pbAll->setRange(0, std::max(FMap->Count(), 1));
    pbAll->setValue(0);
    Progress progress(*this);
    FBalance->Calculate(&progress);
    ShowRows();
    ShowLabels();
    ResultState();
    // Asked for last, so that the finished table and totals are already set when the warning
    // opens.
    std::string shortfall = FBalance->ShortfallMessage();
    if (!shortfall.empty())
        ShowWarning(shortfall);
}

void TFormBalance::FillBalanceTable()
{
    // Before the first calculation, or when FillRows reports failure, the table and labels stay as
    // they are.
    if (!FBalance || !FBalance->FillRows())
        return;
    ShowRows();
    ShowLabels();
}

// Rewrites all rows from the balance in the current unit. FBalance is not checked here or in
// ShowLabels: their callers have made sure that it exists. The table owns the items and deletes
// those that are replaced.
void TFormBalance::ShowRows()
{
    const auto& rows = FBalance->Rows();
    sgBalance->setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const BalanceRow& row = rows[r];
        sgBalance->setItem(int(r), 0, new QTableWidgetItem(QString::fromStdString(row.Name)));
        // A row without a value gets an empty cell, not a zero, so it cannot be taken for a
        // measured area.
        auto* value = new QTableWidgetItem(
            row.HasValue ? QString::fromStdString(BalanceValueText(row.Area, BalanceUnits())) : QString());
        sgBalance->setItem(int(r), 1, value);
    }
}

void TFormBalance::ShowLabels()
{
    lbObjSquare->setText(QString::fromStdString(BalanceLabelText(FBalance->ContourArea(), BalanceUnits())));
    lbMapSquare->setText(QString::fromStdString(BalanceLabelText(FBalance->Total(), BalanceUnits())));
}

// Called on both ways out of Calculate, so the exit button, hidden until then, appears even when
// nothing could be calculated.
void TFormBalance::ResultState()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbProgress, lbLayerName, pbAll, pbLayer})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{btExit, lbObjCaption, lbObjSquare, lbMapCaption, lbMapSquare,
                                                      sbAdjustBalance, rbGa, rbKWM})
        w->show();
}

void TFormBalance::DrawRing(QPainter& painter, const PreviewFit& fit, const TPoints& ring)
{
    QPolygon polygon;
    for (int i = 0; i < ring.Count(); ++i) {
        PreviewPixel p = fit.Pixel(ring.GetX(i), ring.GetY(i));
        polygon << QPoint(p.Col, p.Row);
    }
    // drawPolygon adds the edge from the last vertex to the first, so a ring need not repeat its
    // first point.
    painter.drawPolygon(polygon);
}

void TFormBalance::SetZoom(double zoom)
{
    // Zooming in from 1/3 by steps of 1.3 gives 0.433, 0.563, 0.732, 0.952 and 1.238; the sixth
    // step would be 1.609 and stops at 1.5. Zooming out from there gives 1.154, not 1.238 again.
    FZoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    // The fixed size is what the scroll area measures for its bars. It is rounded in the same way
    // as the target in PaintView, so the picture fills the box exactly.
    pbView->setFixedSize(int(std::nearbyint(PREVIEW_WIDTH * FZoom)), int(std::nearbyint(PREVIEW_HEIGHT * FZoom)));
    pbView->update();
}

void TFormBalance::PaintView(QPainter& painter)
{
    // The image is null until a calculation has had its data; the box then stays blank.
    if (FPreview.isNull())
        return;
    QRect target(0, 0, int(std::nearbyint(FPreview.width() * FZoom)), int(std::nearbyint(FPreview.height() * FZoom)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, FPreview);
}

void TFormBalance::sbAdjustBalanceClick()
{
    // Checked before the question, so the user is not asked about a balance that has no data.
    if (!FBalance || !FBalance->Ready())
        return;
    if (!ConfirmOkCancel("Разнести невязку?"))
        return;
    if (FBalance->AdjustResidual()) {
        // Spreading changes stored areas, so the rows and both totals are shown again; on failure
        // the old figures stay.
        ShowRows();
        ShowLabels();
    }
}

void TFormBalance::rbGaClick()
{
    if (!FOptionsGuard)
        return;
    // Stored outside the window, so the next showEvent finds the choice. The areas are not
    // calculated anew, only shown in the other unit.
    BalanceUnits() = BALANCE_HECTARES;
    FillBalanceTable();
}

void TFormBalance::rbKWMClick()
{
    if (!FOptionsGuard)
        return;
    BalanceUnits() = BALANCE_SQUARE_METRES;
    FillBalanceTable();
}

// Takes the totals and cells as displayed, so the report has the unit and rounding seen on screen,
// and Calculate must have run first. Each table row becomes number;name;value, with numbers from
// 1: a first row "A" with "1.50" is written as "1;A;1.50".
void TFormBalance::SaveReport(const std::string& fileName) const
{
    const std::string eol = "\r\n";
    std::string text = "Расчет баланса площадей" + eol;
    text += "Общая площадь контура:" + lbObjSquare->text().toStdString() + eol;
    text += "Сумма площадей вложенных контуров:" + lbMapSquare->text().toStdString() + eol;
    text += eol;
    text += std::string(BalanceUnits() == BALANCE_HECTARES ? "№;Слой;площадь, га" : "№;Слой;площадь, кв.м") + eol;
    for (int r = 0; r < sgBalance->rowCount(); ++r) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = sgBalance->item(r, c);
            // A cell without an item gives an empty field, which keeps the number of separators
            // the same.
            return item ? item->text().toStdString() : std::string();
        };
        text += std::to_string(r + 1) + ";" + cell(0) + ";" + cell(1) + eol;
    }
    // Converted before the stream is opened, so a failure here touches no file.
    const std::string bytes = Utf8ToBytes(text, CodePage::Ansi);
    SafeSaveStream file(fileName);
    file.WriteBuffer(bytes.data(), bytes.size());
    // Must come last: an exception in the write skips it, and the earlier file is then not
    // replaced.
    file.Commit();
}

void TFormBalance::sbSaveFileClick()
{
    QFileDialog dialog(this, U("Запись данных баланса площадей"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilters({U("Текстовый файл (*.txt)"), U("Все файлы (*.*)")});
    // Keeps the dialog's own question before an existing file is chosen; SaveReport does not ask.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Qt does not support exceptions leaving a slot, so a failed write is reported here and the
    // window stays usable.
    try {
        SaveReport(dialog.selectedFiles().front().toStdString());
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}
