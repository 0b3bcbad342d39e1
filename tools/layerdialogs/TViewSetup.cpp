#include "tools/layerdialogs/TViewSetup.h"

#include "foundation/ui/DialogButtons.h"

#include <QVBoxLayout>

TViewSetup::TViewSetup(const TRastr& catalogue, QWidget* parent) : QDialog(parent), FCatalogue(catalogue)
{
    setObjectName("ViewSetup");
    setWindowTitle(QString::fromUtf8("Парметры просмотра"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(MakeDialogButtons(*this, QString::fromUtf8("OK"), [this] { accept(); }).Row);
}
