#pragma once
// A database link added to a layer the way a map load makes it: written and
// read back, so that it binds to its table's set through the registry.

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/files/MemoryStream.h"

#include <memory>
#include <string>

inline TDBLink& AddLoadedLink(TMapLayer& layer, const std::string& name, const std::string& fileName)
{
    auto link = std::make_unique<TDBLink>(&layer);
    link->SetName(name);
    link->SetFileName(fileName);
    MemoryStream bytes;
    link->SaveToStream(bytes);
    bytes.SetPosition(0);
    link->LoadFromStream(bytes);
    TDBLink& added = *link;
    layer.Links().Add(std::move(link));
    return added;
}
