/*
 * Shows a titled dialog with a single Close button. Close has the reject role, so the box emits
 * rejected and the dialog ends through reject().
 */
#include "tools/layermanager/TfmSymChange.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TfmSymChange::TfmSymChange(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmSymChange");
    setWindowTitle(QString::fromUtf8("Замена знаков"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
