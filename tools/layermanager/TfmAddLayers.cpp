/*
 * Builds a modal-style dialog whose answer lives in the button group alone. The constructor gives
 * the radio buttons the AddType values as ids, and AddTypeIndex and SetAddTypeIndex read and set
 * the checked button through those ids. OK and Cancel only accept or reject; neither resets the
 * choice, so a choice changed before Cancel stays checked.
 */
#include "tools/layermanager/TfmAddLayers.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfmAddLayers::TfmAddLayers(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmAddLayers");
    setWindowTitle(QString::fromUtf8("Объединение слоев"));
    auto* layout = new QVBoxLayout(this);
    rgAddType = new QGroupBox(QString::fromUtf8(" Тип объединения данных "), this);
    rgAddType->setObjectName("rgAddType");
    auto* choices = new QVBoxLayout(rgAddType);
    rgAddTypeButtons = new QButtonGroup(this);
    const char* texts[] = {"Простое объединение", "Замена знака для всех объектов"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(texts[i]), rgAddType);
        // The id is the loop index, so the order of texts must follow AddType: 0 is PlainMerge, 1
        // is ReplaceSign.
        rgAddTypeButtons->addButton(button, i);
        choices->addWidget(button);
    }
    rgAddTypeButtons->button(PlainMerge)->setChecked(true);
    layout->addWidget(rgAddType);
    auto* row = new QHBoxLayout;
    btOK = new QPushButton(QString::fromUtf8("OK"), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    btCancel->setObjectName("btCancel");
    row->addStretch();
    row->addWidget(btOK);
    row->addWidget(btCancel);
    layout->addLayout(row);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmAddLayers::AddTypeIndex() const
{
    // checkedId() is -1 when no button is checked; that also reads as PlainMerge.
    return rgAddTypeButtons->checkedId() == ReplaceSign ? ReplaceSign : PlainMerge;
}

void TfmAddLayers::SetAddTypeIndex(int index)
{
    // An index other than 1 selects PlainMerge, so button() is asked only for an id that exists.
    rgAddTypeButtons->button(index == ReplaceSign ? ReplaceSign : PlainMerge)->setChecked(true);
}
