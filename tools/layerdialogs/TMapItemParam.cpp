#include "tools/layerdialogs/TMapItemParam.h"

#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TMapObj.h"
#include "foundation/ui/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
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

TMapItemParam::TMapItemParam(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapItemParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя"));

    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setMaxLength(MAP_NAME_STORED);
    mePrim = new QPlainTextEdit(this);
    mePrim->setObjectName("mePrim");
    mePrim->setLineWrapMode(QPlainTextEdit::NoWrap);
    cbxDrawCount = new QComboBox(this);
    cbxDrawCount->setObjectName("cbxDrawCount");
    cbxDrawCount->addItem(QString::fromUtf8("по умолчанию"));
    for (int pass = 1; pass < CHOOSABLE_DRAW_PASSES; ++pass)
        cbxDrawCount->addItem(QString::number(pass));

    auto* nameLabel = new QLabel(QString::fromUtf8("&Название:"), this);
    nameLabel->setBuddy(edName);
    auto* primLabel = new QLabel(QString::fromUtf8("П&римечание:"), this);
    primLabel->setBuddy(mePrim);
    auto* passLabel = new QLabel(QString::fromUtf8("Проход при построении карты"), this);
    passLabel->setBuddy(cbxDrawCount);
    auto* fields = new QFormLayout;
    fields->addRow(nameLabel, edName);
    fields->addRow(primLabel, mePrim);
    fields->addRow(passLabel, cbxDrawCount);

    // Kinds add their fields to this layout.
    ParamArea = new QWidget(this);
    ParamArea->setObjectName("ParamArea");
    auto* area = new QVBoxLayout(ParamArea);
    area->setContentsMargins(0, 0, 0, 0);

    const DialogButtons buttons = MakeDialogButtons(*this, QString::fromUtf8("OK"), [this] { btOkClick(); });
    btOk = buttons.Ok;
    btCancel = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ParamArea);
    layout->addLayout(buttons.Row);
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
    FItem->SetName(edName->text().toStdString());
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
