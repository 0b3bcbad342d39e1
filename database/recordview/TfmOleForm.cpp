/*
 * Keeps a file as an "object" in a frame that paints either the decoded image or a box of text
 * about the file, and wraps one such frame in a dialog with insert and edit buttons. Inserting
 * asks for a path, loads it into the container and, if that worked, runs the verb that shows it;
 * editing runs the same verb alone.
 */
#include "database/recordview/TfmOleForm.h"

#include "ui_TfmOleForm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

// Set by the form's constructor and cleared by its destructor.
TfmOleForm* fmOleForm = nullptr;

namespace {

// The placeholder of an object that shows no picture: room for three lines.
constexpr int kPlaceholderWidth = 240;
constexpr int kPlaceholderHeight = 72;

} // namespace

OleContainer::OleContainer(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

bool OleContainer::CreateObjectFromFile(const std::string& path)
{
    // The old object goes first, so a failed load leaves the container empty, not with the
    // previous file.
    DestroyObject();
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.isFile() || !info.isReadable())
        return false;
    QImageReader reader(name);
    // Applies the orientation stored in the image, so the natural size below is that of the turned
    // picture.
    reader.setAutoTransform(true);
    FPicture = reader.read();
    FName = info.fileName();
    FKind = info.suffix().toUpper();
    FBytes = static_cast<std::uint64_t>(info.size());
    // A null image means Qt could not decode the file; the object still exists, with a 240 x 72
    // placeholder.
    FNatural = FPicture.isNull() ? QSize(kPlaceholderWidth, kPlaceholderHeight) : FPicture.size();
    FHasObject = true;
    update();
    return true;
}

void OleContainer::DestroyObject()
{
    FHasObject = false;
    FPicture = QImage();
    FName.clear();
    FKind.clear();
    FBytes = 0;
    FNatural = QSize();
    update();
}

void OleContainer::DoVerb()
{
    if (FHasObject) {
        show();
        update();
    }
}

// Acts once and stores nothing: a later object does not resize the container, and passing false
// has no effect.
void OleContainer::SetAutoSize(bool on)
{
    if (on && FHasObject)
        resize(FNatural);
}

void OleContainer::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!FHasObject)
        return;
    QPainter painter(this);
    // Without scaling the target ignores the widget's size, so a smaller container shows only the
    // top left part.
    const QRect target = FScaling ? rect() : QRect(QPoint(0, 0), FNatural);
    if (!FPicture.isNull()) {
        painter.drawImage(target, FPicture);
        return;
    }
    painter.fillRect(target, Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past its rectangle's width and height, so 240 x 72 is
    // drawn as 239 x 71 to keep the right and bottom edges inside.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    const QString kind = FKind.isEmpty() ? QStringLiteral("—") : FKind;
    const QString text = FName + QLatin1Char('\n') + kind + QLatin1Char('\n')
        + QString::number(FBytes) + QStringLiteral(" байт");
    painter.drawText(target.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
}

TfmOleForm::TfmOleForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmOleForm>())
{
    ui->setupUi(this);
    FContainer = new OleContainer(ui->pnContainer);
    ui->layoutContainer->addWidget(FContainer);
    connect(ui->btOleInsert, &QPushButton::clicked, this, [this] { btOleInsertClick(); });
    connect(ui->btOleEdit, &QPushButton::clicked, this, [this] { btOleEditClick(); });
    AskInsertFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Вставить объект")).toStdString();
    };
    fmOleForm = this;
}

TfmOleForm::~TfmOleForm()
{
    FContainer->DestroyObject();
    // Cleared only if it still points here, so destroying an older form does not drop a newer one.
    if (fmOleForm == this)
        fmOleForm = nullptr;
}

void TfmOleForm::btOleInsertClick()
{
    // An unset function counts as a cancelled dialog, and the present object stays.
    const std::string path = AskInsertFile ? AskInsertFile(this) : std::string();
    if (path.empty())
        return;
    if (FContainer->CreateObjectFromFile(path))
        FContainer->DoVerb();
}

void TfmOleForm::btOleEditClick()
{
    FContainer->DoVerb();
}
