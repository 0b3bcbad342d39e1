/*
 * Lays out a dialog with a Close button and stores the map pointer, view frame and scale that
 * SetMap hands over.
 */
#include "app/dialogs/TManLayers.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TManLayers::TManLayers(QWidget* parent) : QDialog(parent)
{
    setObjectName("ManLayers");
    setWindowTitle("Менеджер слоев карты");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // A standard Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

void TManLayers::SetMap(TMap* map, const TRectDouble& viewFrame, double viewScale)
{
    FMap = map;
    FViewFrame = viewFrame;
    FViewScale = viewScale;
}
