#include "database/tree/TfmMDBObjectSelect.h"

#include "foundation/ui/DialogButtons.h"

#include <QVBoxLayout>

TfmMDBObjectSelect::TfmMDBObjectSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmMDBObjectSelect");
    setWindowTitle(QString::fromUtf8("Выбор набора данных"));
    const DialogButtonRow buttons = MakeDialogButtons(*this, "OK", [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons.Row);
}

bool TfmMDBObjectSelect::Execute()
{
    return exec() == QDialog::Accepted;
}
