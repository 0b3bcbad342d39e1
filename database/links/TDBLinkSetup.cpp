#include "database/links/TDBLinkSetup.h"

#include "foundation/ui/DialogButtons.h"

#include <QVBoxLayout>

TDBLinkSetup::TDBLinkSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName("DBLinkSetup");
    setWindowTitle(QString::fromUtf8("Настройка связи баз данных"));
    const DialogButtonRow buttons = MakeDialogButtons(*this, "OK", [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons.Row);
}
