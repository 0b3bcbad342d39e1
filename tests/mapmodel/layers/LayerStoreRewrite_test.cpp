// Bulk rewrites of a layer's store on a copy: the good path (with the
// copy's permissions, taken temporary names and kept backups), an error and
// a stop leaving the files byte for byte as they were, read-only stores and
// folders and a failed copy refused before anything changes, other layers
// on the same store, a rename failing inside the swap, and the text size fit
// and the note operations stopped between blocks.

#include "mapmodel/layers/LayerStoreRewrite.h"

#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/FileSwap.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const char* const STOPPED = "Операция прервана, слой не изменён";

Points Square(double x, double y)
{
    return {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
}

std::set<std::string> FilesIn(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<int32_t> CodesOf(StoreOutlineLayer& layer)
{
    std::set<int32_t> codes;
    for (const auto& [code, points] : ContentOf(layer))
        codes.insert(code);
    return codes;
}

// Recording message hooks with the scripted progress window.
class UiScope {
public:
    explicit UiScope(TestProgress& progress)
    {
        UiHooks hooks = CurrentUiHooks();
        hooks.Progress = [&progress] { return &progress; };
        FOld = InstallUiHooks(hooks);
    }
    ~UiScope() { InstallUiHooks(FOld); }
    bool Told(MessageKind kind, const std::string& part) const
    {
        for (const auto& m : Recording.Messages)
            if (m.Kind == kind && m.Text.find(part) != std::string::npos)
                return true;
        return false;
    }
    RecordingUi Recording;

private:
    UiHooks FOld;
};

struct HookScope {
    explicit HookScope(FileSwapRenameHook hook) { SetFileSwapRenameHook(std::move(hook)); }
    ~HookScope() { SetFileSwapRenameHook({}); }
};

// A map with a contour layer "Участки" on <dir>/plots.&qz holding codes 1
// and 2, a second layer on the same store (named by its data file) and a
// third on a store of its own.
struct MapOnStore {
    MapOnStore()
    {
        layer = AddLayer("Участки", dir.File("plots.&qz"));
        layer->CreateFile();
        EXPECT_TRUE(layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0), 1)));
        EXPECT_TRUE(layer->AddObject(*NewObj(EDIT_CONTOUR, Square(50, 50), 2)));
        same = AddLayer("Участки (копия)", dir.File("plots.q&z"));
        other = AddLayer("Другие", dir.File("other.&qz"));
        other->CreateFile();
        EXPECT_TRUE(other->AddObject(*NewObj(EDIT_CONTOUR, Square(5, 5), 7)));
        directoryBytes = ReadFileBytes(dir.File("plots.&qz"));
        dataBytes = ReadFileBytes(dir.File("plots.q&z"));
        files = FilesIn(dir);
    }
    TCADPolyLayer* AddLayer(const std::string& name, const std::string& file)
    {
        auto made = std::make_unique<TCADPolyLayer>(nullptr);
        made->SetName(name);
        made->SetFileName(file);
        TCADPolyLayer* raw = made.get();
        map.Add(std::move(made));
        return raw;
    }
    // The store's files are byte for byte as before and nothing is left
    // beside them.
    void ExpectUnchanged() const
    {
        EXPECT_EQ(ReadFileBytes(dir.File("plots.&qz")), directoryBytes);
        EXPECT_EQ(ReadFileBytes(dir.File("plots.q&z")), dataBytes);
        EXPECT_EQ(FilesIn(dir), files);
        EXPECT_EQ(layer->FileName(), dir.File("plots.&qz"));
    }
    // Adds code 3 through the layer's own editing.
    void AddThird(TMapLayer& l) const
    {
        EXPECT_TRUE(static_cast<TCADPolyLayer&>(l).AddObject(*NewObj(EDIT_CONTOUR, Square(80, 20), 3)));
    }

    TempDir dir;
    TMap map;
    TCADPolyLayer* layer = nullptr;
    TCADPolyLayer* same = nullptr;
    TCADPolyLayer* other = nullptr;
    std::string directoryBytes;
    std::string dataBytes;
    std::set<std::string> files;
};

RewriteOptions Options(bool keepBackups = false)
{
    RewriteOptions options;
    options.Caption = "Обновление";
    options.KeepBackups = keepBackups;
    return options;
}

} // namespace

TEST(LayerStoreRewrite, TheRewrittenStoreTakesThePlaceOfTheOriginal)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        MapOnStore m;
        ASSERT_EQ(::chmod(m.dir.File("plots.&qz").c_str(), 0640), 0);
        // Someone's file under the wanted temporary name stays as it is.
        WriteFileBytes(m.dir.File("plots~tmp.q&z"), "not ours");
        TestProgress progress;
        UiScope ui(progress);
        bool ran = false;
        RewriteOutcome outcome = RewriteLayerStore(*m.layer, Options(keep), [&](TMapLayer& l) {
            ran = true;
            EXPECT_TRUE(RewriteRunning());
            EXPECT_EQ(&l, m.layer);
            m.AddThird(l);
            // The work goes to the copy: the store itself is untouched yet.
            EXPECT_EQ(ReadFileBytes(m.dir.File("plots.q&z")), m.dataBytes);
            EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2, 3}));
            EXPECT_EQ(RewriteLayerStore(*m.same, Options(), [](TMapLayer&) { ADD_FAILURE(); }),
                      RewriteOutcome::Failed)
                << "one rewrite at a time";
        });
        EXPECT_EQ(outcome, RewriteOutcome::Done);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(RewriteRunning());
        EXPECT_EQ(progress.Caption, "Обновление");
        EXPECT_TRUE(progress.AbortVisible);
        EXPECT_EQ(progress.Begins, 1);
        EXPECT_EQ(progress.Ends, 1);

        EXPECT_EQ(m.layer->FileName(), m.dir.File("plots.&qz"));
        EXPECT_TRUE(m.layer->HasOpenStore());
        EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2, 3}));
        TCADPolyLayer fresh(nullptr);
        fresh.SetFileName(m.dir.File("plots.&qz"));
        EXPECT_EQ(CodesOf(fresh), (std::set<int32_t>{1, 2, 3}));

        struct stat st;
        ASSERT_EQ(::stat(m.dir.File("plots.&qz").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the copy keeps the permissions";
        EXPECT_EQ(ReadFileBytes(m.dir.File("plots~tmp.q&z")), "not ours");
        std::set<std::string> expected = m.files;
        expected.insert("plots~tmp.q&z");
        if (keep) {
            expected.insert({"plots.&qz.bak", "plots.q&z.bak"});
            EXPECT_EQ(ReadFileBytes(m.dir.File("plots.q&z.bak")), m.dataBytes);
        }
        EXPECT_EQ(FilesIn(m.dir), expected);
    }
}

TEST(LayerStoreRewrite, AnErrorOrAStopLeavesTheStoreByteForByte)
{
    struct Case {
        const char* name;
        int stopAtPoll;
        bool throws;
        RewriteOutcome outcome;
        MessageKind told;
        const char* text;
    } cases[] = {
        {"error", -1, true, RewriteOutcome::Failed, MessageKind::Error, "диск отказал"},
        {"stop at the first poll", 0, false, RewriteOutcome::Stopped, MessageKind::Information, STOPPED},
        {"stop at the second poll", 1, false, RewriteOutcome::Stopped, MessageKind::Information, STOPPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapOnStore m;
        TestProgress progress;
        progress.StopAtPoll = c.stopAtPoll;
        UiScope ui(progress);
        int reached = 0;
        RewriteOutcome outcome = RewriteLayerStore(*m.layer, Options(), [&](TMapLayer& l) {
            m.AddThird(l);
            PollRewriteStop();
            ++reached;
            static_cast<TCADPolyLayer&>(l).ClearObjects(false);
            PollRewriteStop();
            ++reached;
            if (c.throws)
                throw Exception("диск отказал");
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(reached, c.throws ? 2 : c.stopAtPoll);
        EXPECT_TRUE(ui.Told(c.told, c.text));
        EXPECT_EQ(progress.Ends, 1);
        EXPECT_FALSE(RewriteRunning());
        m.ExpectUnchanged();
        EXPECT_TRUE(m.layer->HasOpenStore()) << "reopened on its own files";
        EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2}));
    }
    // Outside a rewrite a poll does nothing, whatever the window says.
    TestProgress asking;
    asking.StopAtPoll = 0;
    UiScope ui(asking);
    EXPECT_NO_THROW(PollRewriteStop());
}

TEST(LayerStoreRewrite, AReadOnlyStoreOrFolderIsRefusedBeforeAnythingChanges)
{
    // Write bits taken away hold for every user, root included; the
    // immutable attribute (root only, where the file system has it) is
    // refused through the system's own access check.
    enum class Protect { DirectoryFile, DataFile, Folder, Immutable };
    for (Protect p : {Protect::DirectoryFile, Protect::DataFile, Protect::Folder, Protect::Immutable}) {
        SCOPED_TRACE(int(p));
        MapOnStore m;
        std::unique_ptr<UnwritableFile> immutable;
        std::string protectedName = p == Protect::Folder      ? m.dir.Path()
                                    : p == Protect::DataFile ? m.dir.File("plots.q&z")
                                                             : m.dir.File("plots.&qz");
        if (p == Protect::Immutable) {
            immutable = std::make_unique<UnwritableFile>(protectedName);
            if (!immutable->Ok())
                continue;
        } else {
            ASSERT_EQ(::chmod(protectedName.c_str(), p == Protect::Folder ? 0555 : 0444), 0);
        }
        TestProgress progress;
        UiScope ui(progress);
        bool ran = false;
        EXPECT_EQ(RewriteLayerStore(*m.layer, Options(), [&](TMapLayer&) { ran = true; }), RewriteOutcome::Failed);
        EXPECT_FALSE(ran);
        EXPECT_EQ(progress.Begins, 0);
        EXPECT_FALSE(ui.Recording.Messages.empty());
        EXPECT_EQ(ui.Recording.Messages.back().Kind, MessageKind::Error);
        immutable.reset();
        ::chmod(protectedName.c_str(), p == Protect::Folder ? 0755 : 0644);
        m.ExpectUnchanged();
    }
}

TEST(LayerStoreRewrite, ACopyThatFailsIsAnErrorBeforeAnythingChanges)
{
    MapOnStore m;
    TestProgress progress;
    UiScope ui(progress);
    bool ran = false;
    {
        // A file size limit makes writes past it fail as a full disk does
        // (for root too): the directory copy fits, the 32000-byte block
        // file does not.
        struct SizeLimit {
            rlimit Old{};
            void (*OldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
            SizeLimit()
            {
                ::getrlimit(RLIMIT_FSIZE, &Old);
                rlimit small = Old;
                small.rlim_cur = 4096;
                EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            ~SizeLimit()
            {
                ::setrlimit(RLIMIT_FSIZE, &Old);
                std::signal(SIGXFSZ, OldHandler);
            }
        } limit;
        EXPECT_EQ(RewriteLayerStore(*m.layer, Options(), [&](TMapLayer&) { ran = true; }), RewriteOutcome::Failed);
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(ui.Told(MessageKind::Error, "plots~tmp.q&z"));
    m.ExpectUnchanged();
    EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2}));
}

TEST(LayerStoreRewrite, OtherLayersOnTheStoreAreClosedAndSeeTheNewObjects)
{
    // Without the network mode no layer looks at its file's date by itself.
    struct NetworkModeOff {
        bool Old = Switches().NetworkMode;
        NetworkModeOff() { Switches().NetworkMode = false; }
        ~NetworkModeOff() { Switches().NetworkMode = Old; }
    } networkModeOff;
    MapOnStore m;
    // The second layer has the old blocks in its cache.
    EXPECT_EQ(CodesOf(*m.same), (std::set<int32_t>{1, 2}));
    ASSERT_TRUE(m.same->HasOpenStore());
    ASSERT_TRUE(m.other->HasOpenStore());
    TestProgress progress;
    UiScope ui(progress);
    // Two outlines of 3000 points do not fit one block: the store splits,
    // and a layer still holding the old directory would miss records.
    auto bigOutline = [](double x) {
        Points points;
        for (int i = 0; i < 3000; ++i)
            points.push_back({x + i * 0.01, double(i % 7)});
        return points;
    };
    ASSERT_EQ(RewriteLayerStore(*m.layer, Options(),
                                [&](TMapLayer& l) {
                                    m.AddThird(l);
                                    EXPECT_TRUE(m.layer->AddObject(*NewObj(EDIT_CONTOUR, bigOutline(10), 5)));
                                    EXPECT_TRUE(m.layer->AddObject(*NewObj(EDIT_CONTOUR, bigOutline(60), 6)));
                                }),
              RewriteOutcome::Done);
    EXPECT_GT(m.layer->Store()->Count(), 1);
    EXPECT_TRUE(m.same->HasOpenStore());
    EXPECT_EQ(CodesOf(*m.same), (std::set<int32_t>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(m.same->AddObject(*NewObj(EDIT_CONTOUR, Square(30, 30), 4)));
    EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(CodesOf(*m.other), std::set<int32_t>{7});
}

TEST(LayerStoreRewrite, ARenameFailingInTheSwapRestoresTheStore)
{
    // The swap's renames: both originals aside, then both copies in.
    for (int failAt : {0, 1, 2, 3}) {
        SCOPED_TRACE(failAt);
        MapOnStore m;
        EXPECT_EQ(CodesOf(*m.same), (std::set<int32_t>{1, 2}));
        TestProgress progress;
        UiScope ui(progress);
        int n = 0;
        HookScope hook([&](const std::string&, const std::string&) { return n++ == failAt ? EACCES : 0; });
        EXPECT_EQ(RewriteLayerStore(*m.layer, Options(), [&](TMapLayer& l) { m.AddThird(l); }),
                  RewriteOutcome::Failed);
        EXPECT_TRUE(ui.Told(MessageKind::Error, "Не удалось переименовать файл"));
        m.ExpectUnchanged();
        EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2}));
        EXPECT_TRUE(m.same->HasOpenStore());
        EXPECT_EQ(CodesOf(*m.same), (std::set<int32_t>{1, 2}));
    }
}

// An append runs over the other store's blocks and an exchange-file import
// over the file's bytes: the window shows those steps, lets events run so
// that "Прервать" can be pressed, and a stop anywhere inside drops the
// whole work (the import's own quiet stop would keep half a file).
TEST(LayerStoreRewrite, AppendAndImportShowTheirOwnStepsAndStopInside)
{
    MapOnStore m;
    // Enough outlines of 3000 points that the other store spans blocks.
    for (int i = 0; i < 3; ++i) {
        Points big;
        for (int k = 0; k < 3000; ++k)
            big.push_back({double(k), double(i * 100 + k % 7)});
        ASSERT_TRUE(m.other->AddObject(*NewObj(EDIT_CONTOUR, big, 20 + i)));
    }
    TTalvLayer& source = *m.other->Store();
    const int sourceBlocks = source.Count();
    ASSERT_GT(sourceBlocks, 1);
    const std::string exchange = m.dir.File("other.imp");
    source.ExportExchangeFile(exchange, "Другие");
    source.SetDataOpen(false);
    const std::string otherStore = m.dir.File("other.&qz");
    m.files = FilesIn(m.dir);

    auto append = [&](TMapLayer& l) { static_cast<TCADPolyLayer&>(l).Store()->AppendFile(otherStore); };
    auto import = [&](TMapLayer& l) { static_cast<TCADPolyLayer&>(l).Store()->ImportExchangeFile(exchange, "Участки"); };
    const std::function<void(TMapLayer&)> works[] = {append, import};
    const int64_t exchangeSteps = int64_t(ReadFileBytes(exchange).size() / 128);
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w == 0 ? "append" : "import");
        {
            TestProgress progress;
            progress.StopAtPoll = 2;
            RecordingUi told;
            TestProgressScope scope(progress);
            EXPECT_EQ(RewriteLayerStore(*m.layer, Options(), works[w]), RewriteOutcome::Stopped);
            EXPECT_EQ(progress.Polls, 3);
            EXPECT_EQ(progress.Begins, 1) << "no window of the import's own";
            EXPECT_GE(progress.MessagesProcessed, 3);
            m.ExpectUnchanged();
        }
        TestProgress progress;
        RecordingUi told;
        TestProgressScope scope(progress);
        EXPECT_EQ(RewriteLayerStore(*m.layer, Options(), works[w]), RewriteOutcome::Done);
        EXPECT_EQ(progress.Min, 0);
        if (w == 0)
            EXPECT_EQ(progress.Max, sourceBlocks);
        else
            EXPECT_GE(progress.Max, exchangeSteps - 1);
        ASSERT_FALSE(progress.Positions.empty());
        EXPECT_EQ(progress.Positions.back(), progress.Max);
        EXPECT_TRUE(std::is_sorted(progress.Positions.begin(), progress.Positions.end()));
        // What the next stop must leave as it is.
        m.directoryBytes = ReadFileBytes(m.dir.File("plots.&qz"));
        m.dataBytes = ReadFileBytes(m.dir.File("plots.q&z"));
    }
    // Each added the other store's four outlines once.
    EXPECT_EQ(CodesOf(*m.layer), (std::set<int32_t>{1, 2, 7, 20, 21, 22}));
    EXPECT_EQ(m.layer->GetObjectCount(), 2 + 4 + 4);
}

TEST(LayerStoreRewrite, TheTextSizeFitStopsBetweenBlocks)
{
    // The note tests' style has the text layer's default code.
    NoteStyleScope style;
    TempDir dir;
    TTextLayer layer(nullptr);
    layer.SetFileName(dir.File("labels.&qz"));
    layer.CreateFile();
    for (int i = 0; i < 3; ++i) {
        TAMObject text = MakeText(1000 * i, 0, 1000 * i, 100, "ABCDE", i + 1);
        ASSERT_TRUE(layer.Store()->AddObject(text, true));
    }
    layer.Store()->SetDataOpen(false);
    const std::string directory = ReadFileBytes(dir.File("labels.&qz"));
    const std::string data = ReadFileBytes(dir.File("labels.q&z"));
    RecordingCanvas canvas;
    auto fit = [&](TMapLayer& l) { static_cast<TTextLayer&>(l).FitTextSizes(canvas, 4, 4); };

    {
        // The first block is rewritten on the copy before the stop.
        TestProgress progress;
        progress.StopAtPoll = 0;
        UiScope ui(progress);
        EXPECT_EQ(RewriteLayerStore(layer, Options(), fit), RewriteOutcome::Stopped);
        EXPECT_EQ(progress.Polls, 1);
        EXPECT_TRUE(ui.Told(MessageKind::Information, STOPPED));
    }
    EXPECT_EQ(ReadFileBytes(dir.File("labels.&qz")), directory);
    EXPECT_EQ(ReadFileBytes(dir.File("labels.q&z")), data);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"labels.&qz", "labels.q&z"}));

    TestProgress progress;
    UiScope ui(progress);
    EXPECT_EQ(RewriteLayerStore(layer, Options(), fit), RewriteOutcome::Done);
    EXPECT_NE(ReadFileBytes(dir.File("labels.q&z")), data);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"labels.&qz", "labels.q&z"}));
}

TEST(LayerStoreRewrite, TheNoteOperationsStopBetweenBlocksAndNotes)
{
    NoteStyleScope style;
    LayerOnStore<TCADPolyLayer> plots;
    plots.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(10, 10), 1));
    plots.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(40, 40), 2));
    auto noteAt = [](int32_t code, int32_t x) {
        NoteValues n;
        n.Code = code;
        n.Text = "старая";
        n.AnchorX = n.AnchorY = x;
        n.TargetX = n.TargetY = x - 500;
        n.Height = 300;
        n.XMin = n.YMin = x - 500;
        n.XMax = n.YMax = x + 1500;
        return n;
    };
    NoteLayerOn on({noteAt(1, 6000), noteAt(2, 3000)});
    on.layer->SourceLayer = plots.layer.get();
    const std::string directory = ReadFileBytes(on.dir.File("notes.&qz"));
    const std::string data = ReadFileBytes(on.dir.File("notes.q&z"));
    const std::set<std::string> files = FilesIn(on.dir);

    // Both would change every note: the re-creation empties the store
    // first, the update gives each note the (missing) card's text.
    const std::function<void(TMapLayer&)> operations[] = {
        [](TMapLayer& l) { static_cast<TNoteLayer&>(l).CreateNotes(true, false, false); },
        [](TMapLayer& l) { static_cast<TNoteLayer&>(l).UpdateTexts(); },
    };
    for (const auto& operation : operations) {
        TestProgress progress;
        progress.StopAtPoll = 0;
        UiScope ui(progress);
        EXPECT_EQ(RewriteLayerStore(*on.layer, Options(), operation), RewriteOutcome::Stopped);
        EXPECT_EQ(progress.Polls, 1);
        EXPECT_EQ(ReadFileBytes(on.dir.File("notes.&qz")), directory);
        EXPECT_EQ(ReadFileBytes(on.dir.File("notes.q&z")), data);
        EXPECT_EQ(FilesIn(on.dir), files);
    }
    TestProgress progress;
    UiScope ui(progress);
    EXPECT_EQ(RewriteLayerStore(*on.layer, Options(), operations[1]), RewriteOutcome::Done);
    std::vector<NoteValues> notes = StoredNotes(*on.layer->Store());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Text, NOTE_NO_DATA);
    EXPECT_EQ(notes[1].Text, NOTE_NO_DATA);
    EXPECT_EQ(FilesIn(on.dir), files);
}
