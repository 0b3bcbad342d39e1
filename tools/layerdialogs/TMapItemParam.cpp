#include "tools/layerdialogs/TMapItemParam.h"

#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TMapObj.h"
#include "foundation/ui/DialogButtons.h"

#include "ui_TMapItemParam.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The draw passes a user can choose: the one of the layer's kind (0) and
// the layer's own passes 1..6; the list index is the pass.
constexpr int CHOOSABLE_DRAW_PASSES = 7;

} // namespace

TMapItemParam::TMapItemParam(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TMapItemParam>())
{
    ui->setupUi(this);
    edName = ui->edName;
    mePrim = ui->mePrim;
    cbxDrawCount = ui->cbxDrawCount;
    ParamArea = ui->ParamArea;
    edName->setMaxLength(MAP_NAME_STORED);
    Q_ASSERT(cbxDrawCount->count() == CHOOSABLE_DRAW_PASSES);

    const DialogButtonRow buttons = MakeDialogButtons(*this, QString::fromUtf8("OK"), [this] { btOkClick(); });
    btOk = buttons.Ok;
    btCancel = buttons.Cancel;
    ui->MainLayout->addLayout(buttons.Row);
}

TMapItemParam::~TMapItemParam() = default;

void TMapItemParam::LoadItem()
{
    if (!FItem)
        return;
    edName->setText(QString::fromStdString(FItem->Name()));
    QStringList lines;
    for (const std::string& line : FItem->Description().Strings())
        lines << QString::fromStdString(line);
    mePrim->setPlainText(lines.join(QLatin1Char('\n')));
    auto* layer = dynamic_cast<TMapLayer*>(FItem);
    cbxDrawCount->setEnabled(layer != nullptr);
    // A pass beyond the list (the field holds up to 15) shows no choice, and
    // StoreItem then keeps it.
    if (layer) {
        const int pass = layer->GetDrawPass();
        cbxDrawCount->setCurrentIndex(pass < CHOOSABLE_DRAW_PASSES ? pass : -1);
    }
}

void TMapItemParam::StoreItem()
{
    if (!FItem)
        return;
    FItem->SetName(edName->text().left(MAP_NAME_STORED).toStdString());
    // One description line per memo line; a final line break starts no
    // empty line.
    FItem->Description().SetText(mePrim->toPlainText().toStdString());
    auto* layer = dynamic_cast<TMapLayer*>(FItem);
    if (layer && cbxDrawCount->currentIndex() >= 0)
        layer->SetDrawPass(cbxDrawCount->currentIndex());
    FItem->SetModified(true);
}

void TMapItemParam::FormActivate()
{
    if (FItem)
        LoadItem();
}

void TMapItemParam::btOkClick()
{
    if (FItem)
        StoreItem();
    accept();
}

void TMapItemParam::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

QWidget* TMapItemParam::AddParamPage()
{
    auto* page = new QWidget(ParamArea);
    ParamArea->layout()->addWidget(page);
    return page;
}

void TMapItemParam::HideDrawPass()
{
    ui->lbDrawCount->hide();
    cbxDrawCount->hide();
}
