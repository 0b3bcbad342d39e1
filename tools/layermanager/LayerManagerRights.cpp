#include "tools/layermanager/LayerManagerRights.h"

namespace {

// Rewriting a layer's objects without touching its structure starts here.
constexpr int OBJECT_EDIT_LEVEL = 1;
// Changing the map's structure, files and codes starts at this level.
constexpr int EDIT_LEVEL = 2;

} // namespace

bool LayerCommandAllowed(LayerCommand command, int userLevel)
{
    switch (command) {
    case LayerCommand::Reorder:
    case LayerCommand::Visibility:
    case LayerCommand::Activity:
        return true;
    case LayerCommand::EditObjects:
        return userLevel >= OBJECT_EDIT_LEVEL;
    case LayerCommand::Create:
    case LayerCommand::Delete:
    case LayerCommand::ChooseFile:
    case LayerCommand::EditName:
    case LayerCommand::EditCode:
    case LayerCommand::EditAccessLevel:
    case LayerCommand::ResetLayerCodes:
    case LayerCommand::EditStyle:
    case LayerCommand::DatabaseLink:
    case LayerCommand::PrintStructure:
    case LayerCommand::EditParameters:
    case LayerCommand::LoadStructure:
        return userLevel >= EDIT_LEVEL;
    }
    return false;
}
