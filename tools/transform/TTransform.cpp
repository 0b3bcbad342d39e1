/*
 * Keeps a transformation job as a tree of entries, each pairing a source layer of the map with a
 * target object and file name, and runs it. Entries are made from map items or loaded from a job
 * file, after which BindSources finds their sources in a map by type and file name. A run renews
 * the targets, computes the transformation, checks the target names, writes the layers to
 * temporary stores and then swaps these into place together. Sources are borrowed from the map, so
 * the Forget methods must clear them before the map items go away.
 */
#include "tools/transform/TTransform.h"

#include "foundation/geometry/TMatrix3D.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TransformProgress.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace {

// Bytes a header string takes: int32 length, the CP1251 text, a zero byte.
int32_t StoredStringSize(const std::string& text)
{
    // Counted in converted bytes, not in UTF-8 ones: a word of four Cyrillic letters is 8 bytes in
    // UTF-8 but takes 4 + 5 = 9 here.
    return int32_t(Utf8ToBytes(text).size()) + 5;
}

std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    // The cast is needed: bytes of non-ASCII text are negative where char is signed, and
    // std::isspace is undefined for such values.
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

// `folder` with a backslash added when it is not empty and lacks one, then
// the name part of `file`.
std::string NewFileName(const std::string& folder, const std::string& file)
{
    // `D:\new` and `C:\map\roads.q&z` give `D:\new\roads.q&z`; an empty folder gives the bare file
    // name. Layers with equal file names in different folders therefore get the same target, which
    // CheckTargets refuses.
    std::string name = folder;
    if (!name.empty() && name.back() != '\\')
        name += '\\';
    return name + FileNamePart(file);
}

bool LiesInside(const TMapObj* item, const TMapObj& element)
{
    // The climb starts at the item itself, so an element lies inside itself, and a null item lies
    // inside nothing.
    for (const TMapObj* p = item; p; p = p->Parent())
        if (p == &element)
            return true;
    return false;
}

// A store's two files: the block directory and the data blocks.
struct StorePair {
    std::string Directory;
    std::string Data;
};

StorePair PairOf(const std::string& name)
{
    return {ChangeExtension(name, ".&qz"), ChangeExtension(name, ".q&z")};
}

// The store identity of a file name: its directory file, absolute and
// without regard to case (the stored names come from a system that ignores
// case), or the very file where both exist.
std::string StoreKey(const std::string& localName)
{
    namespace fs = std::filesystem;
    // weakly_canonical also accepts a file that is not there yet, as a new target may be. On an
    // error the key falls back to the name as given, in upper case.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(ChangeExtension(localName, ".&qz")), ec), ec);
    return AnsiUpperCase(ec ? ChangeExtension(localName, ".&qz") : p.string());
}

// The local name a target with this stored name is written to.
std::string TargetLocalName(const std::string& targetFile)
{
    return ResolveStoredPath(targetFile, "");
}

void CollectMapFiles(TMapObj& element, std::vector<std::pair<std::string, std::string>>& out)
{
    for (int i = 0; i < element.Count(); ++i) {
        TMapObj* child = element.Child(i);
        if (!child)
            continue;
        // An element with a blank name claims no store, but its children are still walked.
        if (!Trimmed(child->GetFileName()).empty())
            out.emplace_back(StoreKey(child->LocalFileName()), child->LocalFileName());
        CollectMapFiles(*child, out);
    }
}

TMapObj* FindBinding(TMapObj& element, uint8_t itemType, const std::string& file)
{
    for (int i = 0; i < element.Count(); ++i) {
        auto* child = dynamic_cast<TMapItem*>(element.Child(i));
        // A child without open access is skipped with its whole subtree, so no entry gets bound to
        // a layer below it. Among the rest the first match in depth-first order wins.
        if (!child || !child->AccessOpen())
            continue;
        if (child->ItemType() == itemType && AnsiSameText(child->GetFileName(), file))
            return child;
        if (TMapObj* found = FindBinding(*child, itemType, file))
            return found;
    }
    return nullptr;
}

template <typename Each> void ForEachEntry(const TObjectList& list, Each each)
{
    for (int i = 0; i < list.Count(); ++i)
        if (auto* entry = list.ItemAs<TTransLayer>(i)) {
            // The entry is visited before its children and is used again for the descent, so the
            // callback must not delete it.
            each(*entry);
            ForEachEntry(*entry, each);
        }
}

bool DeleteFrom(TObjectList& list, const TTransLayer& entry)
{
    for (int i = 0; i < list.Count(); ++i) {
        TObject* item = list.Items(i);
        if (item == &entry) {
            list.DeleteItem(i);
            list.SetModified();
            // Leave at once: the indexes have shifted, and `entry` may refer to a freed object.
            return true;
        }
        if (auto* child = dynamic_cast<TTransLayer*>(item); child && DeleteFrom(*child, entry))
            return true;
    }
    return false;
}

// One entry of a run: its source layer, its target and the temporary store
// the target is written to.
struct RunEntry {
    TTransLayer* Entry = nullptr;
    StoreOutlineLayer* Source = nullptr;
    std::string FinalName;
    // An empty Directory means that no temporary name has been picked yet; RemoveTemporaries
    // relies on this.
    StorePair Temporary;
    bool Written = false;
};

// A temporary store name beside `finalName` whose two files do not exist
// and that no other entry of the run has taken.
StorePair TemporaryPair(const std::string& finalName, const std::vector<RunEntry>& taken)
{
    const std::string stem = WithoutExtension(finalName);
    // For `roads.q&z` the first candidate is `roads~1.&qz` with `roads~1.q&z`, then the same with
    // `~2`, and so on. One existing file of the two is enough to reject a pair.
    for (int n = 1;; ++n) {
        StorePair pair = PairOf(stem + "~" + std::to_string(n) + ".q&z");
        // A name picked for another entry need not have files on disk, so the file checks below
        // would not be enough.
        const bool used = std::any_of(taken.begin(), taken.end(), [&](const RunEntry& e) {
            return StoreKey(e.Temporary.Directory) == StoreKey(pair.Directory);
        });
        if (!used && !FileExists(pair.Directory) && !FileExists(pair.Data))
            return pair;
    }
}

void RemoveTemporaries(std::vector<RunEntry>& work) noexcept
{
    for (RunEntry& e : work) {
        if (e.Entry->Target) {
            // The target may still hold the temporary files open, so it is closed before they are
            // removed. A failing Close must neither leave this noexcept function nor keep the
            // other entries from being cleaned up.
            try {
                e.Entry->Target->Close();
            } catch (...) {
            }
            e.Entry->Target->SetFileName(e.Entry->TargetFile);
        }
        if (!e.Temporary.Directory.empty()) {
            RemoveFile(e.Temporary.Directory);
            RemoveFile(e.Temporary.Data);
        }
    }
}

// Refuses, naming the file, a target that would create over a store the
// run reads or the map holds, or that two entries share.
void CheckTargets(const std::vector<RunEntry>& work)
{
    std::vector<std::pair<std::string, std::string>> taken;
    if (!work.empty())
        if (TMap* map = work.front().Source->GetMap())
            CollectMapFiles(*map, taken);
    // The sources are added on their own as well, so they stay protected when the map is not
    // available.
    for (const RunEntry& e : work)
        taken.emplace_back(StoreKey(e.Source->LocalFileName()), e.Source->LocalFileName());
    for (const auto& [key, file] : taken)
        for (const RunEntry& e : work)
            if (StoreKey(e.FinalName) == key)
                throw Exception("Новый файл слоя " + e.Entry->Caption + " совпадает с файлом слоя карты: " +
                                e.Entry->TargetFile);
    // Each pair is compared once. As the keys ignore case, `Roads.q&z` and `ROADS.q&z` in one
    // folder count as the same file.
    for (size_t i = 0; i < work.size(); ++i)
        for (size_t j = i + 1; j < work.size(); ++j)
            if (StoreKey(work[i].FinalName) == StoreKey(work[j].FinalName))
                throw Exception("Один и тот же новый файл у двух слоев: " + work[j].Entry->TargetFile);
}

} // namespace

bool IsGroupItemType(uint8_t itemType)
{
    return itemType == 0 || itemType == 1 || itemType == 15;
}

bool IsTransformedItemType(uint8_t itemType)
{
    // Types that are neither here nor in IsGroupItemType, such as 2 or 7, get a full target copy,
    // yet Run does not write them.
    return itemType >= 3 && itemType <= 6;
}

// --- TTransLayer ---------------------------------------------------------------

TTransLayer::TTransLayer(TObject* owner) : TObjectListF(owner)
{
    SetListCode(TRANS_LAYER_CODE);
}

TTransLayer::~TTransLayer() = default;

TTransLayer* TTransLayer::Entry(int index) const
{
    return ItemAs<TTransLayer>(index);
}

// Takes names and type from Source, then builds child entries recursively. Children are appended
// without clearing the list, so a second call on the same entry would double them.
void TTransLayer::Setup(const std::string& folder)
{
    if (!Source)
        return;
    SourceFile = Source->GetFileName();
    Caption = Source->Name();
    ItemType = Source->ItemType();
    Target = CreateMapItem(ItemType, nullptr);
    if (Target) {
        // A group's copy would take the whole subtree with it; the group is
        // never run, its target carries the name alone.
        if (IsGroupItemType(ItemType))
            Target->SetName(Source->Name());
        else
            Target->Assign(*Source);
        // The copy stands in no tree: its name must not depend on a parent.
        Target->SetPathFromParent(false);
    }
    TargetFile = NewFileName(folder, SourceFile);
    if (Target)
        Target->SetFileName(TargetFile);
    for (int i = 0; i < Source->Count(); ++i) {
        auto* child = dynamic_cast<TMapItem*>(Source->Child(i));
        // A transformation writes copies of the data: none of what the user
        // may not see.
        if (!child || !child->AccessOpen())
            continue;
        auto entry = std::make_unique<TTransLayer>(this);
        entry->SetSource(child);
        entry->Setup(folder);
        Add(std::move(entry));
    }
    SetModified();
}

// Replaces the target with a new copy of the source as it is now, so a run sees changes made since
// Setup. Entries loaded from a job file get their target here too, as the file stores only its
// name. A target file name already set is kept; only a blank one is derived from the folder.
void TTransLayer::PrepareTarget(const std::string& targetPath)
{
    if (!IsGroupItemType(ItemType)) {
        Target = CreateMapItem(ItemType, nullptr);
        if (Target) {
            if (Source) {
                Target->Assign(*Source);
                Target->SetPathFromParent(false);
                if (Trimmed(TargetFile).empty())
                    TargetFile = NewFileName(targetPath, Source->GetFileName());
            }
            Target->SetFileName(TargetFile);
        }
    }
    for (int i = 0; i < Count(); ++i)
        if (TTransLayer* child = Entry(i))
            child->PrepareTarget(targetPath);
}

void TTransLayer::ForgetSource(const TMapObj& element)
{
    // ForEachEntry visits only the entries below this one, so its own source is tested separately.
    // The test climbs the source's parents, which must still be alive at this point.
    if (LiesInside(Source, element))
        Source = nullptr;
    ForEachEntry(*this, [&](TTransLayer& e) {
        if (LiesInside(e.Source, element))
            e.Source = nullptr;
    });
}

void TTransLayer::ForgetAllSources()
{
    Source = nullptr;
    ForEachEntry(*this, [](TTransLayer& e) { e.Source = nullptr; });
}

void TTransLayer::BindSources(TMap& map)
{
    // A source already bound is kept. The search covers the whole map, not just the part below the
    // parent entry's source.
    if (!Source && !Trimmed(SourceFile).empty())
        Source = dynamic_cast<TMapItem*>(FindBinding(map, ItemType, SourceFile));
    for (int i = 0; i < Count(); ++i)
        if (TTransLayer* child = Entry(i))
            child->BindSources(map);
}

std::unique_ptr<TObject> TTransLayer::NewItem()
{
    return std::make_unique<TTransLayer>(this);
}

int32_t TTransLayer::HeaderSize() const
{
    // Must match what PackHeader writes; the two single bytes are CentreObjects and ItemType. With
    // all three strings empty this is 5 + 5 + 1 + 5 + 1 = 17.
    return StoredStringSize(SourceFile) + StoredStringSize(TargetFile) + 1 + StoredStringSize(Caption) + 1;
}

void TTransLayer::PackHeader()
{
    // The order is the file format and has to agree with UnpackHeader; a new field can only go at
    // the end, or older files would be misread.
    PutStr(SourceFile);
    PutStr(TargetFile);
    PutValue(CentreObjects);
    PutStr(Caption);
    PutValue(ItemType);
}

void TTransLayer::UnpackHeader()
{
    // Fields past the end of an older, shorter block keep their defaults.
    if (GetStr(SourceFile) || GetStr(TargetFile) || GetValue(CentreObjects) || GetStr(Caption))
        return;
    GetValue(ItemType);
}

// --- TTransform -----------------------------------------------------------------

TTransform::TTransform(TObject* owner) : TObjectListF(owner), Params(this), MatrixParams(this)
{
    SetListCode(TRANSFORM_CODE);
}

TTransform::~TTransform() = default;

TTransLayer* TTransform::Entry(int index) const
{
    return ItemAs<TTransLayer>(index);
}

TTransLayer* TTransform::AddLayer(TMapItem& item)
{
    if (!item.AccessOpen())
        return nullptr;
    auto entry = std::make_unique<TTransLayer>(this);
    // Taken before the move below, which leaves `entry` empty; the list owns the object from then
    // on.
    TTransLayer* added = entry.get();
    entry->SetSource(&item);
    entry->Setup(TargetPath);
    Add(std::move(entry));
    return added;
}

// Counts only the top entries, not the nested ones that Setup creates. Existing entries are not
// looked at, so a second call adds the same layers again.
int TTransform::AddMapRoot(TMap& map)
{
    int added = 0;
    for (int i = 0; i < map.Count(); ++i)
        if (auto* item = dynamic_cast<TMapItem*>(map.Child(i)); item && AddLayer(*item))
            ++added;
    return added;
}

bool TTransform::DeleteEntry(const TTransLayer& entry)
{
    if (!DeleteFrom(*this, entry))
        return false;
    // The entry may have sat in a nested list, and DeleteFrom marks only the list that held it.
    SetModified();
    return true;
}

// A stop comes back as an outcome and other failures as exceptions; in the writing step both first
// pass through RemoveTemporaries.
TTransform::RunOutcome TTransform::Run()
{
    // The progress window lets events run: a second run started from them
    // would free the targets the first one is writing.
    if (TransformRunning())
        throw Exception(MSG_TRANSFORM_RUNNING);
    // 1. Prepare every entry.
    for (int i = 0; i < Count(); ++i)
        if (TTransLayer* e = Entry(i))
            e->PrepareTarget(TargetPath);

    // 2. The transformation itself, before anything is written: a failed
    // fit leaves no file behind.
    TMatrix3D matrix;
    // Kind 0 uses a matrix built from Params. Other values use six coefficients fitted from
    // MatrixParams, which remain in Coefficients after the run.
    if (Kind == 0)
        MakeSimpleMatrix(Params, matrix);
    else
        Coefficients = FitByPoints(MatrixParams);

    // 3. What is run, and the checks of its targets.
    std::vector<RunEntry> work;
    int64_t blocks = 0;
    ForEachEntry(*this, [&](TTransLayer& e) {
        // Unfit entries are passed over without an error, so a job whose sources are not bound
        // writes nothing.
        if (!IsTransformedItemType(e.ItemType) || !e.Source || !e.Target)
            return;
        auto* source = dynamic_cast<StoreOutlineLayer*>(e.Source);
        if (!source)
            return;
        work.push_back(RunEntry{&e, source, TargetLocalName(e.TargetFile), {}, false});
    });
    CheckTargets(work);
    // A negative count is taken as 0 so that it cannot shrink the progress total: 10, -1 and 5
    // give 15.
    for (const RunEntry& e : work)
        blocks += std::max(e.Source->GetBlockCount(), 0);

    // 4. Every target under a temporary name; in place only when all have
    // finished.
    try {
        TransformProgressScope progress("Трансформация данных", blocks);
        for (RunEntry& e : work) {
            // Recorded before anything is written, so the cleanup knows which files to remove when
            // the transformation throws halfway.
            e.Temporary = TemporaryPair(e.FinalName, work);
            TMapItem& target = *e.Entry->Target;
            target.Close();
            target.SetFileName(e.Temporary.Data);
            if (Kind == 0)
                e.Source->TransformByMatrix(target, matrix);
            else {
                const TTransCoefficients& k = Coefficients;
                e.Source->TransformAffine(target, k[0], k[1], k[2], k[3], k[4], k[5]);
            }
            // The files must be released before the swap, since Windows as a rule does not let an
            // open file be renamed.
            target.Close();
            // Only a complete pair takes part in the swap; otherwise the files already under the
            // final name stay as they are.
            e.Written = FileExists(e.Temporary.Directory) && FileExists(e.Temporary.Data);
        }
        std::vector<FileSwapItem> swaps;
        for (const RunEntry& e : work) {
            if (!e.Written)
                continue;
            const StorePair final = PairOf(e.FinalName);
            // Both files of all written layers go into one list, because a directory is of use
            // only with its own data file. For `roads` the first item names `roads.&qz`,
            // `roads~1.&qz` and `roads.&qz~`.
            swaps.push_back({final.Directory, e.Temporary.Directory, final.Directory + "~"});
            swaps.push_back({final.Data, e.Temporary.Data, final.Data + "~"});
        }
        SwapFiles(swaps, false);
    } catch (const TransformStop&) {
        RemoveTemporaries(work);
        return RunOutcome::Stopped;
    } catch (...) {
        RemoveTemporaries(work);
        throw;
    }
    // The targets still carry the temporary names, whose files have now been moved.
    for (RunEntry& e : work)
        e.Entry->Target->SetFileName(e.Entry->TargetFile);
    return RunOutcome::Done;
}

bool TTransform::GetModified() const
{
    return TObjectListF::GetModified() || Params.GetModified();
}

void TTransform::LoadFromFile(const std::string& fileName)
{
    auto loaded = std::make_unique<TTransform>();
    // Reading into a separate job leaves this one untouched if the load throws. The qualified call
    // goes straight to the base class and so does not come back to this method.
    loaded->TObjectListF::LoadFromFile(fileName);
    TakeOver(*loaded);
}

void TTransform::TakeOver(TTransform& loaded)
{
    JobName = loaded.JobName;
    Reserved = loaded.Reserved;
    TargetPath = loaded.TargetPath;
    Kind = loaded.Kind;
    // Assign would overwrite these two with the loaded values; the current job's own are put back
    // after it.
    const uint8_t sourceSystem = MatrixParams.SourceSystem, targetSystem = MatrixParams.TargetSystem;
    Params.Assign(loaded.Params);
    MatrixParams.Assign(loaded.MatrixParams);
    MatrixParams.SourceSystem = sourceSystem;
    MatrixParams.TargetSystem = targetSystem;
    // The former entries are destroyed here, so pointers to them must not be kept across a load.
    FItems = std::move(loaded.FItems);
    loaded.FItems.clear();
    // The moved entries still name the temporary job as owner, and it dies when LoadFromFile
    // returns. Nested entries need no change: their owners are entries that kept their addresses.
    for (auto& item : FItems)
        if (auto* entry = dynamic_cast<TTransLayer*>(item.get()))
            entry->SetOwner(this);
    FFileName = loaded.FileName();
    FFileDate = loaded.FileDate();
    // Cleared last, as the assignments above may set the flags. Params has a flag of its own,
    // which GetModified also reads.
    ClearModified();
    Params.ClearModified();
    MatrixParams.ClearModified();
}

void TTransform::ForgetSource(const TMapObj& element)
{
    ForEachEntry(*this, [&](TTransLayer& e) {
        if (LiesInside(e.Source, element))
            e.Source = nullptr;
    });
}

void TTransform::ForgetAllSources()
{
    ForEachEntry(*this, [](TTransLayer& e) { e.Source = nullptr; });
}

void TTransform::BindSources(TMap& map)
{
    for (int i = 0; i < Count(); ++i)
        if (TTransLayer* e = Entry(i))
            e->BindSources(map);
}

std::unique_ptr<TObject> TTransform::NewItem()
{
    return std::make_unique<TTransLayer>(this);
}

int32_t TTransform::HeaderSize() const
{
    // The 4 is Reserved and the 1 is Kind; with both strings empty the sum is 5 + 4 + 5 + 1 = 15.
    // The two parameter blocks are not included, since SaveHeader writes them separately.
    return StoredStringSize(JobName) + 4 + StoredStringSize(TargetPath) + 1;
}

void TTransform::PackHeader()
{
    PutStr(JobName);
    PutValue(Reserved);
    PutStr(TargetPath);
    PutValue(Kind);
}

void TTransform::UnpackHeader()
{
    if (GetStr(JobName) || GetValue(Reserved) || GetStr(TargetPath))
        return;
    GetValue(Kind);
}

void TTransform::SaveHeader(Stream& stream)
{
    TObjectListF::SaveHeader(stream);
    Params.SaveToStream(stream);
    MatrixParams.SaveToStream(stream);
}

void TTransform::LoadHeader(Stream& stream)
{
    // The parameter blocks follow the header in the order SaveHeader wrote them; swapping the two
    // reads would misread the file.
    TObjectListF::LoadHeader(stream);
    Params.LoadFromStream(stream);
    MatrixParams.LoadFromStream(stream);
}

// --- the job of the program run -------------------------------------------------

namespace {
std::unique_ptr<TTransform>& JobSlot()
{
    static std::unique_ptr<TTransform> job;
    return job;
}
} // namespace

// The reference is good only until ResetTransformJob replaces the object, so fetch it anew rather
// than store it.
TTransform& TransformJob()
{
    auto& job = JobSlot();
    if (!job)
        job = std::make_unique<TTransform>();
    return *job;
}

void ResetTransformJob()
{
    // Destroys the previous job together with its entries, so it must not be called while that job
    // is running.
    JobSlot() = std::make_unique<TTransform>();
}
