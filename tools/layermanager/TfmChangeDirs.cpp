/*
 * Lays out two option boxes above an OK/Cancel box and maps the box's accepted and rejected
 * signals to the dialog result. The check states are not read or reset here, so a caller reads
 * them from the public fields after the dialog closes.
 */
#include "tools/layermanager/TfmChangeDirs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

TfmChangeDirs::TfmChangeDirs(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmChangeDirs");
    setWindowTitle(QString::fromUtf8("Смена путей к файлам"));
    auto* layout = new QVBoxLayout(this);
    cbxCreateNew = new QCheckBox(QString::fromUtf8("создавать отсутствующие файлы"), this);
    cbxCreateNew->setObjectName("cbxCreateNew");
    cbxChangeBase = new QCheckBox(QString::fromUtf8("менять пути к базам данных"), this);
    cbxChangeBase->setObjectName("cbxChangeBase");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(cbxCreateNew);
    layout->addWidget(cbxChangeBase);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
