#include "mapmodel/layers/LayerStoreRewrite.h"

#include "mapmodel/layers/StoreLayerFiles.h"
#include "mapmodel/layers/StoreLayerSettings.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <limits>

namespace {

inline constexpr const char* MSG_STOPPED = "Операция прервана, слой не изменён";

// Thrown by PollRewriteStop. Deliberately outside the Exception family (and
// std::exception), so that the per-block handlers of the store walks, which
// keep going after a damaged block, cannot swallow the user's stop.
struct RewriteStop {};

struct RewriteState {
    bool Running = false;
    // The progress window of the running rewrite; none when not shown.
    ProgressSink* Sink = nullptr;
    int Position = 0;
    int Maximum = 0;
};

RewriteState GState;

// The running flag and the progress window for the length of one rewrite,
// however it ends.
class RunningScope {
public:
    RunningScope() { GState = RewriteState{true, nullptr, 0, 0}; }
    ~RunningScope()
    {
        EndProgress();
        GState = RewriteState{};
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

    void ShowProgress(const std::string& caption, const std::string& text, int blocks)
    {
        ProgressSink* sink = Progress();
        if (!sink)
            return;
        GState.Sink = sink;
        GState.Maximum = std::max(blocks, 0);
        sink->Begin(caption, 1);
        sink->SetText(text);
        // Showing the button also clears a stop asked of an earlier run.
        sink->SetAbortVisible(true);
        sink->SetRange(0, GState.Maximum);
        sink->SetPosition(0);
    }
    // Before the outcome is told: the message must not sit under the window.
    void EndProgress()
    {
        if (GState.Sink)
            GState.Sink->End();
        GState.Sink = nullptr;
    }
};

// Runs `action`, showing an error it raises instead of passing it on: the
// clean-up after the work must go on whatever one of its steps does.
template <typename Action> void Quietly(Action action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

// One rewrite: the layer's store copied beside itself, the layer switched
// to the copy, and either the copy put in place (Commit) or everything put
// back as it was (the destructor, whenever Commit was not reached).
class StoreRewrite {
public:
    StoreRewrite(StoreOutlineLayer& layer, const RewriteOptions& options) : FLayer(layer), FOptions(options) {}
    ~StoreRewrite() { RollBack(); }
    StoreRewrite(const StoreRewrite&) = delete;
    StoreRewrite& operator=(const StoreRewrite&) = delete;

    // Checks and copies; raises (with the message for the user) before
    // anything of the layer has changed.
    void Prepare();
    // The layer from now on reads and writes the copy.
    void SwitchToCopy();
    void Commit();
    int BlockCount() const;

private:
    void ChooseCopyNames();
    void RestoreFileName();
    void RemoveCopies();
    void RollBack() noexcept;

    StoreOutlineLayer& FLayer;
    const RewriteOptions& FOptions;
    StoreFilePair FOriginal;
    StoreFilePair FCopy;
    // The copy's name as the layer stores it, and the stored name it had.
    std::string FCopyStoredName;
    std::string FStoredName;
    bool FDirectoryCopied = false;
    bool FDataCopied = false;
    // The layer has been closed for the switch: it is opened again at the
    // end whatever happens.
    bool FTouched = false;
    // The layer's stored name is the copy's.
    bool FSwitched = false;
    bool FDone = false;
};

void StoreRewrite::Prepare()
{
    if (!StoreLayerSettings::HasStore(FLayer.StorageMode()))
        throw Exception("Слой не хранит объекты в файле");
    std::string name = FLayer.LocalFileName();
    FOriginal = StoreFilesOf(name);
    if (name.empty() || !FileExists(FOriginal.Directory) || !FileExists(FOriginal.Data))
        throw Exception("Не найден файл слоя " + (name.empty() ? FLayer.Name() : name));
    std::string folder = FolderPart(FOriginal.Directory);
    if (folder.empty())
        folder = ".";
    for (const std::string& file : {FOriginal.Directory, FOriginal.Data})
        if (WriteProtected(file))
            throw Exception("Файл слоя защищён от записи: " + file);
    // The copies are made in the folder and renamed in it.
    if (WriteProtected(folder))
        throw Exception("Папка слоя защищена от записи: " + folder);
    if (FLayer.EnsureStoreOpen() && FLayer.IsReadOnly())
        throw Exception(std::string("Слой ") + FLayer.Name() + ": " + MSG_LAYER_READ_ONLY);

    ChooseCopyNames();
    // A copy that fails removes what it wrote; a name found taken after
    // all is someone else's file and stays.
    CopyFileExclusive(FOriginal.Directory, FCopy.Directory);
    FDirectoryCopied = true;
    CopyFileExclusive(FOriginal.Data, FCopy.Data);
    FDataCopied = true;
}

void StoreRewrite::ChooseCopyNames()
{
    // Both copies share a name apart from the extension, as the store
    // expects; a pair is taken only when neither name is in use.
    FCopy = FreeStorePair(WithoutExtension(FOriginal.Directory) + "~tmp.&qz");
    // The layer keeps its name in the stored form; only the file part
    // changes, so a name relative to the map or to the parent's folder
    // still leads into the same folder.
    FStoredName = FLayer.FileName();
    std::string filePart = FileNamePart(WithoutExtension(FCopy.Directory)) + ExtensionPart(FileNamePart(FStoredName));
    FCopyStoredName = FolderPart(FStoredName) + filePart;
}

void StoreRewrite::SwitchToCopy()
{
    FLayer.Close();
    FTouched = true;
    FSwitched = true;
    FLayer.SetFileName(FCopyStoredName);
    // A stored name cut at its capacity, or one that resolves elsewhere,
    // must not send the work to another file.
    if (!SameExistingFile(StoreFilesOf(FLayer.LocalFileName()).Directory, FCopy.Directory))
        throw Exception("Не удается открыть копию слоя " + FCopy.Directory);
    FLayer.Open();
    if (!FLayer.HasOpenStore() || FLayer.IsReadOnly())
        throw Exception("Не удается открыть копию слоя " + FCopy.Directory);
}

int StoreRewrite::BlockCount() const
{
    TTalvLayer* store = FLayer.Store();
    return store ? store->Count() : 0;
}

void StoreRewrite::RestoreFileName()
{
    if (FSwitched) {
        FLayer.SetFileName(FStoredName);
        FSwitched = false;
    }
}

void StoreRewrite::RemoveCopies()
{
    if (FDirectoryCopied)
        RemoveFile(FCopy.Directory);
    if (FDataCopied)
        RemoveFile(FCopy.Data);
    FDirectoryCopied = FDataCopied = false;
}

void StoreRewrite::Commit()
{
    FLayer.Close();
    SyncFile(FCopy.Directory);
    SyncFile(FCopy.Data);
    RestoreFileName();

    // Every layer on the same store holds blocks of the old files in its
    // cache: they are closed before the swap and opened again after it.
    ClosedStoreLayers others;
    for (StoreOutlineLayer* other : LayersOnStore(FLayer, FOriginal.Directory))
        if (other != &FLayer)
            others.Close(*other);

    std::string ext = "." + FOptions.BackupExtension;
    try {
        SwapFiles({{FOriginal.Directory, FCopy.Directory, FOriginal.Directory + ext},
                   {FOriginal.Data, FCopy.Data, FOriginal.Data + ext}},
                  FOptions.KeepBackups);
    } catch (const EFileSwapError& e) {
        // Without a full rollback the copies may be the files in place now.
        if (!e.Restored())
            FDirectoryCopied = FDataCopied = false;
        throw;
    }
    FDirectoryCopied = FDataCopied = false;
    FDone = true;
    Quietly([&] {
        FLayer.Open();
        FLayer.RememberFileDate();
    });
}

void StoreRewrite::RollBack() noexcept
{
    if (FDone)
        return;
    try {
        if (FTouched)
            FLayer.Close();
        RestoreFileName();
        RemoveCopies();
        // A refusal before the switch leaves the layer (and its selection)
        // alone.
        if (FTouched)
            FLayer.Open();
    } catch (const std::exception&) {
        // The original files are untouched; the layer opens them again when
        // it is next used.
    }
}

} // namespace

RewriteOutcome RewriteLayerStore(TMapLayer& layer, const RewriteOptions& options,
                                 const std::function<void(TMapLayer&)>& work)
{
    if (GState.Running) {
        ShowError("Дождитесь окончания текущей операции со слоем");
        return RewriteOutcome::Failed;
    }
    auto* storeLayer = dynamic_cast<StoreOutlineLayer*>(&layer);
    if (!storeLayer) {
        ShowError("Слой не хранит объекты в файле");
        return RewriteOutcome::Failed;
    }
    RunningScope running;
    try {
        StoreRewrite rewrite(*storeLayer, options);
        rewrite.Prepare();
        rewrite.SwitchToCopy();
        running.ShowProgress(options.Caption, layer.Name(), rewrite.BlockCount());
        work(layer);
        rewrite.Commit();
    } catch (const RewriteStop&) {
        running.EndProgress();
        ShowMessage(MSG_STOPPED);
        return RewriteOutcome::Stopped;
    } catch (const std::exception& e) {
        running.EndProgress();
        ShowError(e.what());
        return RewriteOutcome::Failed;
    }
    return RewriteOutcome::Done;
}

bool RewriteRunning()
{
    return GState.Running;
}

namespace {

int ClampedSteps(int64_t steps)
{
    return int(std::clamp<int64_t>(steps, 0, std::numeric_limits<int>::max()));
}

} // namespace

void PollRewriteStop(int64_t position)
{
    if (!GState.Running || !GState.Sink)
        return;
    const int next = std::min(position < 0 ? GState.Position + 1 : ClampedSteps(position), GState.Maximum);
    if (next != GState.Position) {
        GState.Position = next;
        GState.Sink->SetPosition(next);
    }
    // The window's "Прервать" is pressed only while events run.
    ProcessMessages();
    if (GState.Sink->AbortRequested())
        throw RewriteStop{};
}

void SetRewriteProgressRange(int64_t steps)
{
    if (!GState.Running || !GState.Sink)
        return;
    GState.Maximum = ClampedSteps(steps);
    GState.Position = 0;
    GState.Sink->SetRange(0, GState.Maximum);
    GState.Sink->SetPosition(0);
}
