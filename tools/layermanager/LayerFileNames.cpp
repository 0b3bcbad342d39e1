#include "tools/layermanager/LayerFileNames.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <functional>

namespace {

// The children the walks visit, in list order: open to the user, and inside
// plain groups only.
void ForEachListedChild(TMapObj& element, const std::function<void(TMapObj&)>& visit)
{
    for (int i = 0; i < element.Count(); ++i) {
        TMapObj* child = element.Child(i);
        if (!child || !child->AccessOpen())
            continue;
        visit(*child);
        auto* item = dynamic_cast<TMapItem*>(child);
        if (item && (item->ItemType() == IT_GROUP0 || item->ItemType() == IT_GROUP))
            ForEachListedChild(*child, visit);
    }
}

// The element's file under its (new) name is created when it is missing at
// exactly that name. A name that the map-folder fall-back resolves to
// another, existing file is not created: the element would write over that
// file. Nor is a store whose other file is there already.
void CreateMissingFile(TMapObj& element)
{
    const TMap* map = element.GetMap();
    const std::string exact = ExactStoredPath(element.GetFileName(), map ? FolderPart(map->FileName()) : "");
    if (exact.empty() || FileExists(exact))
        return;
    if (dynamic_cast<StoreOutlineLayer*>(&element))
        for (const char* extension : {".q&z", ".&qz"})
            if (const std::string part = ChangeExtension(exact, extension); FileExists(part))
                throw Exception("Файл " + exact + " не создан: файл " + part + " уже есть");
    const std::string local = element.LocalFileName();
    if (local != exact)
        throw Exception("Файл " + exact + " не создан: под этим именем открывается файл " + local);
    element.CreateFile();
}

void ApplyLinkFileName(TDBLink& link, const std::string& newName, bool createMissing)
{
    if (FileExists(newName) || !createMissing) {
        link.SetFileName(newName);
        return;
    }
    auto* set = dynamic_cast<TDataBaseSet*>(link.Set());
    if (!set) {
        link.SetFileName(newName);
        return;
    }
    set->SetActive(false);
    set->ChangeDataFile(newName);
    set->CreateTable();
    set->SaveSetFile();
    // The link takes the name once the table is there: the set then reads
    // back the description just written instead of emptying itself for a
    // file that does not exist.
    link.SetFileName(newName);
}

} // namespace

void CollectFileNames(TMapObj& element, FileNameReplacement& list)
{
    ForEachListedChild(element, [&list](TMapObj& child) {
        const std::string name = child.GetFileName();
        if (!name.empty())
            list.AddFile(name);
        if (auto* layer = dynamic_cast<TMapLayer*>(&child))
            for (int i = 0; i < layer->Links().Count(); ++i)
                if (TDBLink* link = layer->Links().GetLink(i); link && !link->FileName().empty())
                    list.AddFile(link->FileName());
    });
}

FileNamesApplied ApplyFileNames(TMapObj& element, FileNameReplacement& list, const FileNameOptions& options)
{
    FileNamesApplied result;
    ForEachListedChild(element, [&](TMapObj& child) {
        try {
            const std::string name = child.GetFileName();
            if (!name.empty()) {
                const std::string newName = list.ReplacePath(name);
                if (newName != name) {
                    child.Close();
                    child.SetFileName(newName);
                    child.SetModified(true);
                    ++result.Changed;
                    if (options.CreateMissing)
                        CreateMissingFile(child);
                }
            }
        } catch (const Exception& e) {
            result.Failures.push_back(e.Message());
        }
        auto* layer = dynamic_cast<TMapLayer*>(&child);
        if (!layer || !options.ChangeDatabasePaths)
            return;
        for (int i = 0; i < layer->Links().Count(); ++i) {
            TDBLink* link = layer->Links().GetLink(i);
            if (!link || link->FileName().empty())
                continue;
            try {
                const std::string newName = list.ReplacePath(link->FileName());
                if (newName != link->FileName()) {
                    // Renamed before anything can fail, so the map keeps the
                    // name of whatever is there now.
                    ++result.Changed;
                    layer->Links().SetModified(true);
                    ApplyLinkFileName(*link, newName, options.CreateMissing);
                }
            } catch (const Exception& e) {
                result.Failures.push_back(e.Message());
            }
        }
    });
    return result;
}
