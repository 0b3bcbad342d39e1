#include "tools/layermanager/TManLayers.h"

// The commands on the tree: creating, deleting, moving and setting up
// elements, their visibility and activity. Not built yet: each does nothing.

void TManLayers::btAddLrClick() {}
void TManLayers::btDelLrClick() {}
void TManLayers::btUpLrClick() {}
void TManLayers::btDownLrClick() {}
void TManLayers::miUpGroupClick() {}
void TManLayers::miDownGroupClick() {}
void TManLayers::btViewClick() {}
void TManLayers::btActivClick() {}
void TManLayers::btSetParamLrClick() {}
void TManLayers::miAllVisibleClick() {}
void TManLayers::miAllNoVisibleClick() {}
void TManLayers::miAllActiveClick() {}
void TManLayers::miAllDeactiveClick() {}

void TManLayers::miIncludeClick()
{
    ManagerSettings().IncludeSubLayers = !ManagerSettings().IncludeSubLayers;
    miInclude->setChecked(ManagerSettings().IncludeSubLayers);
}

void TManLayers::miMouseMoveClick()
{
    ManagerSettings().MoveLayersWithMouse = !ManagerSettings().MoveLayersWithMouse;
    miMouseMove->setChecked(ManagerSettings().MoveLayersWithMouse);
}

void TManLayers::acResetLayerIDExecute() {}
