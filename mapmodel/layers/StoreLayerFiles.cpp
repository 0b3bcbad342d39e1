/*
 * Finds the two files of a store and the layers that read it, and keeps such layers closed while
 * the files are replaced. Sharing is judged by the directory file, so layers that write the name
 * differently still count as one store.
 */
#include "mapmodel/layers/StoreLayerFiles.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <limits>

namespace {

void CollectLayersOnStore(TMapObj& element, const std::string& directory, std::vector<StoreOutlineLayer*>& out)
{
    if (auto* store = dynamic_cast<StoreOutlineLayer*>(&element))
        if (SameExistingFile(StoreFilesOf(store->LocalFileName()).Directory, directory))
            out.push_back(store);
    // Goes below store layers too, as they may have children of their own.
    for (int i = 0; i < element.Count(); ++i)
        if (TMapObj* child = element.Child(i))
            CollectLayersOnStore(*child, directory, out);
}

} // namespace

StoreFilePair StoreFilesOf(const std::string& name)
{
    return {ChangeExtension(name, ".&qz"), ChangeExtension(name, ".q&z")};
}

StoreFilePair FreeStorePair(const std::string& wanted)
{
    // The loop starts at 0, the wanted name itself. Both names are tested together, so a free
    // directory name beside a data file in use moves on to the next number.
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        StoreFilePair pair = StoreFilesOf(NumberedFileName(wanted, n));
        if (FreeFileName(pair.Directory) == pair.Directory && FreeFileName(pair.Data) == pair.Data)
            return pair;
    }
    throw Exception("Нет свободного имени для файла " + wanted);
}

std::vector<StoreOutlineLayer*> LayersOnStore(TMapObj& element, const std::string& directory)
{
    TMapObj* root = &element;
    while (root->Parent())
        root = root->Parent();
    std::vector<StoreOutlineLayer*> layers;
    CollectLayersOnStore(*root, directory, layers);
    return layers;
}

ClosedStoreLayers::~ClosedStoreLayers()
{
    for (size_t i = 0; i < FLayers.size(); ++i) {
        try {
            // The date is remembered also for a layer that stays closed, so the replaced files do
            // not later look like a change from outside.
            if (FReopen[i])
                FLayers[i]->Open();
            FLayers[i]->RememberFileDate();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
    }
}

void ClosedStoreLayers::Close(StoreOutlineLayer& layer, bool reopen)
{
    auto found = std::find(FLayers.begin(), FLayers.end(), &layer);
    if (found != FLayers.end()) {
        // A repeated call can turn reopening on but not off.
        if (reopen)
            FReopen[size_t(found - FLayers.begin())] = true;
        return;
    }
    // Asked before Close, which clears the answer.
    const bool wasOpen = layer.HasOpenStore();
    layer.Close();
    FLayers.push_back(&layer);
    FReopen.push_back(reopen || wasOpen);
}
