/*
 * Imports a list of exchange files into layers under a base group. For each file ImportFileGroup
 * reads the kind from its text, maps it to a layer type, picks the target group from the file
 * name, and finds or creates a layer there. The data then goes in through RewriteLayerStore, which
 * works on a copy of the layer's store. The result is filled as the loop runs, so it still holds
 * the earlier files' counts when a later file throws or the import is stopped.
 */
#include "tools/maintenance/GroupImport.h"

#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr const char* GROUP_SEPARATOR = "-";
constexpr size_t NAME_LIMIT = 60;

// The store kinds the layer class of the item type reads.
bool TakesStoreKind(int itemType, int storeKind)
{
    // Line layers accept two kinds, the others one; an unknown item type accepts none, so
    // GiveFreeFile must not be called with such a type or it would never accept an existing store.
    switch (itemType) {
    case IT_CONTOUR:
        return storeKind == STORE_OUTLINE;
    case IT_LINE:
        return storeKind == STORE_OUTLINE || storeKind == STORE_SEGMENT;
    case IT_TEXT:
        return storeKind == STORE_TEXT;
    case IT_SIGN:
        return storeKind == STORE_SIGN;
    default:
        return false;
    }
}

bool IsOfLayerClass(TMapLayer& layer, int itemType)
{
    switch (itemType) {
    case IT_CONTOUR:
        return dynamic_cast<TCADPolyLayer*>(&layer) != nullptr;
    case IT_LINE:
        return dynamic_cast<TCADLineLayer*>(&layer) != nullptr;
    case IT_TEXT:
        return dynamic_cast<TTextLayer*>(&layer) != nullptr;
    case IT_SIGN:
        return dynamic_cast<TSymLayer*>(&layer) != nullptr;
    default:
        return false;
    }
}

bool SameLocalFile(const std::string& a, const std::string& b)
{
    // The text comparison comes first because equivalent() needs files on disk, while two layers
    // can share a name whose file does not exist yet.
    if (AnsiSameText(a, b))
        return true;
    std::error_code ec;
    // With the error code overload a missing file gives false instead of an exception.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Another element of the map has the file as its own (a store by either of
// its two files).
bool UsedInTree(TMapObj& element, const TMapObj& self, const std::string& local)
{
    for (int i = 0; i < element.Count(); ++i) {
        TMapObj* child = element.Child(i);
        if (!child)
            continue;
        // The layer being named is left out, otherwise its own trial name would count as taken.
        if (child != &self && !child->GetFileName().empty()) {
            std::string other = child->LocalFileName();
            // A store layer may be named by either file, so both sides are compared in the .q&z
            // form that GiveFreeFile passes in.
            if (dynamic_cast<StoreOutlineLayer*>(child))
                other = ChangeExtension(other, ".q&z");
            if (SameLocalFile(other, local))
                return true;
        }
        if (UsedInTree(*child, self, local))
            return true;
    }
    return false;
}

// The store already on disk under the name is one the layer cannot read
// (another kind, or not a store at all). No store there is fine.
bool ForeignStoreThere(const std::string& local, int itemType)
{
    const std::string directory = ChangeExtension(local, ".&qz");
    // Without the .&qz file, a lone .q&z file counts as foreign and the name is passed over; with
    // neither file the name is free.
    if (!FileExists(directory))
        return FileExists(local);
    std::ifstream in(directory, std::ios::binary);
    unsigned char word[2] = {};
    // A file shorter than two bytes cannot state its kind and is treated as foreign.
    if (!in.read(reinterpret_cast<char*>(word), 2))
        return true;
    // The kind is stored low byte first: bytes 3, 0 give 3, and bytes 0, 1 give 256.
    return !TakesStoreKind(itemType, word[0] | (word[1] << 8));
}

// Gives the layer the file of the name in the folder; when that file is
// another layer's, or a store of another kind, the name gets "_1", "_2", …
// added. Returns the name used.
std::string GiveFreeFile(TMapObj& target, TMapLayer& layer, int itemType, const std::string& name,
                         const std::string& folder)
{
    // The search covers the whole map, since a layer in another group may use the same file; a
    // target without a map is searched on its own.
    TMapObj* root = target.GetMap() ? static_cast<TMapObj*>(target.GetMap()) : &target;
    for (int number = 0;; ++number) {
        const std::string candidate = number == 0 ? name : name + "_" + std::to_string(number);
        // The trial name is set on the layer itself, because LocalFileName() is derived from it;
        // on return the layer therefore already holds the accepted file. For "roads" the tries are
        // roads, roads_1, roads_2. An unused store of a fitting kind is accepted and its file
        // reused.
        layer.SetFileName(NewLayerFileName(folder, candidate));
        const std::string local = ChangeExtension(layer.LocalFileName(), ".q&z");
        if (!UsedInTree(*root, layer, local) && !ForeignStoreThere(local, itemType))
            return candidate;
    }
}

// A new layer of the type at the end of the target, named as its file.
TMapLayer& CreateLayer(TMapObj& target, int itemType, const std::string& name, const std::string& folder)
{
    std::unique_ptr<TMapItem> item = CreateMapItem(uint8_t(itemType), &target);
    if (item)
        item->SetItemType(uint8_t(itemType));
    // The check runs before the item is added to the target, so on a throw the unique_ptr frees it
    // and the tree stays as it was.
    auto* layer = dynamic_cast<StoreOutlineLayer*>(item.get());
    if (!layer)
        throw Exception("Неизвестный тип слоя");
    layer->SetName(Utf8Left(GiveFreeFile(target, *layer, itemType, name, folder), NAME_LIMIT));
    layer->SetVisible(true);
    layer->SetActive(true);
    layer->SetLayerStyleCode(0);
    layer->SetModified(true);
    target.Add(std::move(item));
    return *layer;
}

// Finds or makes the group for a file name prefix. The current group is tried first, so a run of
// files with the same prefix stays together even if another group under base has that name too.
TMapObj& GroupFor(TMapGroup& base, TMapObj& current, const std::string& groupName)
{
    if (groupName == current.Name())
        return current;
    if (TMapGroup* found = FindGroupByName(base, groupName))
        return *found;
    std::unique_ptr<TMapItem> group = CreateMapItem(IT_GROUP, &base);
    group->SetItemType(IT_GROUP);
    group->SetName(groupName);
    // The reference is taken before the pointer is moved into the list, as group can't be used
    // after that.
    TMapItem& added = *group;
    base.Add(std::move(group));
    base.SetModified(true);
    return added;
}

} // namespace

// Scans for the first line containing "240 " and returns the number after that line's first space:
// "240 3" gives 3. The first such line decides; if its value is not a number or is negative, the
// answer is -1, as it is when no line matches. Failing to open or read the file throws instead.
int ExchangeFileKind(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInOutError("Нельзя открыть файл " + fileName + ": " + std::strerror(errno));
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.find("240 ") == std::string::npos)
            continue;
        int kind = -1;
        if (!TryStrToInt(line.substr(line.find(' ') + 1), kind) || kind < 0)
            return -1;
        return kind;
    }
    if (in.bad())
        throw EInOutError("Ошибка чтения файла " + fileName);
    return -1;
}

// Maps the kind to an item type; 0 means no layer type fits, and ImportFileGroup then counts the
// file as skipped. Only kind 0 looks at the file name.
int LayerTypeForKind(int kind, const std::string& fileName)
{
    switch (kind) {
    case 0: {
        // "…l_…": a file of outlines that are lines.
        const std::string bare = Trim(WithoutExtension(FileNamePart(fileName)));
        // Only the last underscore counts, and the letter before it must be a lower-case l:
        // "roadl_12" gives a line layer, "road_12" and "l_road_1" give contours.
        const size_t underscore = bare.rfind('_');
        if (underscore != std::string::npos && underscore >= 1 && bare[underscore - 1] == 'l')
            return IT_LINE;
        return IT_CONTOUR;
    }
    case 1:
        return IT_LINE;
    case 2:
        return IT_TEXT;
    case 3:
    case 4:
        return IT_SIGN;
    default:
        return 0;
    }
}

std::string NewLayerFileName(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    // An empty folder gets no separator, so the path stays relative instead of pointing at the
    // root.
    if (!path.empty() && !IsSeparator(path.back()))
        path += '\\';
    return path + MakeValidFileName(name) + ".q&z";
}

void ImportFileGroup(TMapGroup& base, const std::vector<std::string>& files, const GroupImportOptions& options,
                     int userLevel, GroupImportResult& result,
                     const std::function<void(int, const std::string&)>& onFile)
{
    if (userLevel <= 0)
        throw Exception("Операция не допустима!");
    if (files.empty())
        throw Exception("Ни одного файла не выбрано");
    // The target is kept from one file to the next, which lets GroupFor reuse the group of the
    // file before.
    TMapObj* target = &base;
    for (size_t index = 0; index < files.size(); ++index) {
        const std::string& file = files[index];
        // The report comes before the kind is read, so skipped files are reported too; the index
        // counts from 0.
        if (onFile)
            onFile(int(index), file);
        const int itemType = LayerTypeForKind(ExchangeFileKind(file), file);
        if (itemType == 0) {
            ++result.Skipped;
            continue;
        }
        std::string name = WithoutExtension(FileNamePart(file));
        if (options.CreateGroups) {
            const size_t separator = name.find(GROUP_SEPARATOR);
            if (separator != std::string::npos) {
                // The name splits at the first separator: "A-1-2" goes to group "A" as layer
                // "1-2". The prefix is cut to the limit before the lookup, so a long one finds the
                // group that an earlier file created under the cut name.
                target = &GroupFor(base, *target, Utf8Left(name.substr(0, separator), NAME_LIMIT));
                name = name.substr(separator + 1);
            } else {
                // A name without a separator returns to the base group, not to the group of the
                // file before.
                target = &base;
            }
        }
        TMapLayer* layer = nullptr;
        if (options.FindExistLayer) {
            layer = FindLayerInList(*target, name, options.FindType == 1 ? 1 : 0);
            // A layer of the right name but another class can't take this data, so it is dropped
            // and a new layer is created.
            if (layer && !IsOfLayerClass(*layer, itemType))
                layer = nullptr;
        }
        if (!layer) {
            layer = &CreateLayer(*target, itemType, name, options.NewFilesFolder);
        } else if (layer->GetFileName().empty()) {
            // A layer found without a file gets one as a new layer would.
            GiveFreeFile(*target, *layer, itemType, name, options.NewFilesFolder);
            layer->SetModified(true);
        }
        // A missing store is made empty first; the import itself then runs
        // on a copy, which takes the store's place only when it finished.
        const bool exists = FileExists(layer->LocalFileName());
        // The answer is taken before CreateFile, so a store made just now is not cleared again
        // below.
        if (!exists)
            layer->CreateFile();
        const bool clear = exists && options.ClearLayer;
        RewriteOptions rewrite;
        rewrite.Caption = "Импорт группы файлов";
        // Clearing and importing both happen on the work layer, so a stopped import does not leave
        // the real store emptied.
        const RewriteOutcome outcome = RewriteLayerStore(*layer, rewrite, [&](TMapLayer& work) {
            if (clear)
                work.ClearObjects(false);
            work.ImportFile(file);
            PollRewriteStop();
        });
        layer->Close();
        // A stop ends the whole run: this file is not counted, while files already imported keep
        // their counts and data.
        if (outcome != RewriteOutcome::Done) {
            result.Ended = true;
            break;
        }
        ++result.Imported;
        // Several files may go into one layer; Imported counts each of them, but the layer is
        // listed once.
        if (std::find(result.Rewritten.begin(), result.Rewritten.end(), layer) == result.Rewritten.end())
            result.Rewritten.push_back(layer);
    }
}
