/*
 * Drives a transformation job through its whole life: entries are built from map layers, saved to
 * a binary job file, read back, bound to map elements again and run into new stores. The fixture
 * supplies the job, a small map and a temporary folder. A group on that map holds six layers, so
 * several tests address entries by their position in it. Python scripts read the job file and the
 * new stores independently of the C++ code. Where a run must write nothing, a snapshot of the
 * folder is taken before it and compared afterwards.
 */
#include "tests/tools/transform/TransformJobFixture.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "mapmodel/layers/TransformProgress.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/store/ESaveLayer.h"
#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <sstream>

namespace {

// Seventeen significant digits bring a double back exactly from text, so the script computes with
// the same coefficients as the job. The longest result, such as -1.2345678901234567e-308, has 24
// characters and fits the buffer with its terminator.
std::string NumberText(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The callers pass this script the checks folder, the coefficients, the source store and the new
// store, in that order. Paths go in quotes because the store names contain an ampersand.
std::string CheckScript()
{
    return std::string(TRANSFORM_TESTS_DIR) + "/transformed_stores.py";
}

} // namespace

TEST(TTransformNames, NewFileNameIsTheFolderAndTheSourceName)
{
    struct Case {
        const char* Folder;
        const char* Source;
        const char* Expected;
    };
    for (const Case& c : {Case{"C:\\out", "D:\\maps\\roads.q&z", "C:\\out\\roads.q&z"},
                          Case{"C:\\out\\", "D:\\maps\\roads.q&z", "C:\\out\\roads.q&z"},
                          Case{"", "D:\\maps\\roads.q&z", "roads.q&z"},
                          Case{"/tmp/x", "дороги.q&z", "/tmp/x\\дороги.q&z"}}) {
        TMap map;
        TMapItem* roads = AddElement(map, IT_LINE, "Дороги");
        roads->SetFileName(c.Source);
        TTransform job;
        // The folder has to be set before the layer is added, because AddLayer forms the target
        // name at that moment and keeps it in the entry.
        job.TargetPath = c.Folder;
        TTransLayer* entry = job.AddLayer(*roads);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->TargetFile, c.Expected) << c.Folder;
        ASSERT_TRUE(entry->Target);
        EXPECT_EQ(entry->Target->GetFileName(), c.Expected);
        EXPECT_EQ(entry->Target->ItemType(), IT_LINE);
        EXPECT_EQ(entry->SourceFile, c.Source);
        EXPECT_EQ(entry->Caption, "Дороги");
        // A later change of the folder leaves the entry's name alone.
        job.TargetPath = "E:\\elsewhere";
        EXPECT_EQ(entry->TargetFile, c.Expected);
    }
}

TEST_F(TransformJobTest, TheMapRootAddsWhatTheUserMaySeeWithChildren)
{
    // Level 9 lies above what the user may see. One hidden element stands at the top of the map
    // and the other inside the group, so both depths of the walk are tested.
    TMapItem* secret = AddElement(Map, IT_CONTOUR, "Закрытый");
    secret->SetAccessLevel(9);
    Signs->SetAccessLevel(9);
    // The result counts top-level entries only: the group gives 1, its five visible children are
    // not counted and the hidden contour layer adds nothing.
    EXPECT_EQ(Job.AddMapRoot(Map), 1);
    ASSERT_EQ(Job.EntryCount(), 1);
    TTransLayer& group = *Job.Entry(0);
    EXPECT_EQ(group.Caption, "Кадастр");
    EXPECT_EQ(group.ItemType, IT_GROUP);
    std::vector<std::string> children;
    for (int i = 0; i < group.EntryCount(); ++i)
        children.push_back(group.Entry(i)->Caption);
    EXPECT_EQ(children, (std::vector<std::string>{"Участки", "Границы", "Отрезки", "Надписи", "Снимок"}));
    EXPECT_EQ(EntryOf(Signs), nullptr);
    // Naming a hidden element directly does not get round the access check: the call returns null
    // and leaves the list as it was.
    EXPECT_EQ(Job.AddLayer(*secret), nullptr);
    EXPECT_EQ(Job.EntryCount(), 1);
}

TEST_F(TransformJobTest, DeletingAChildRemovesOnlyIt)
{
    Job.AddLayer(*Cadastre);
    // A new job already counts as modified, so the flag is cleared here; otherwise the check after
    // the deletion would hold without the deletion having set it.
    Job.ClearModified();
    TTransLayer& group = *Job.Entry(0);
    const int before = group.EntryCount();
    // The entry lies inside the group, yet the job itself is asked to delete it, so the search has
    // to go below the top level.
    ASSERT_TRUE(Job.DeleteEntry(*EntryOf(Bounds)));
    EXPECT_EQ(group.EntryCount(), before - 1);
    EXPECT_EQ(EntryOf(Bounds), nullptr);
    EXPECT_NE(EntryOf(Plots), nullptr);
    EXPECT_TRUE(Job.GetModified());
    // An entry that belongs to no job is reported as not found by a false result, not by an
    // exception.
    TTransLayer stranger;
    EXPECT_FALSE(Job.DeleteEntry(stranger));
}

TEST_F(TransformJobTest, ModifiedStateFollowsJobEntriesAndSimpleParameters)
{
    EXPECT_TRUE(Job.GetModified()) << "a new job counts as modified";
    Job.AddLayer(*Plots);
    // Saving clears the flag. One part is then changed after each save, so a true result can come
    // only from that part.
    Job.SaveToFile(Dir.File("job.trn"));
    EXPECT_FALSE(Job.GetModified());
    Job.Entry(0)->CentreObjects = 1;
    Job.Entry(0)->SetModified();
    EXPECT_TRUE(Job.GetModified());
    Job.Save();
    Job.Params.SetModified();
    EXPECT_TRUE(Job.GetModified());
    Job.Save();
    // The control points carry a flag of their own that the job does not consult. Code that
    // changes only them gets no sign from GetModified that there is something to save.
    Job.MatrixParams.SetModified();
    EXPECT_FALSE(Job.GetModified()) << "the control points do not count";
}

// The job file read by an independent reader written from the byte tables
// (header strings in CP1251, exact header sizes, the two parameter lists,
// entries without class codes, nothing after the last entry).
TEST_F(TransformJobTest, JobFileBytesFollowTheTables)
{
    Job.JobName = "Съёмка";
    Job.Kind = 1;
    // The values set in the two parameter lists differ from one another, so a swapped or shifted
    // field shows up in the reader's output. ScaleY is left alone and has to come back as its
    // default of 1.
    Job.Params.ScaleX = 1.5;
    Job.Params.Angle = 0.25;
    Job.Params.Flags = 3;
    Job.Params.CentreY = -7;
    Job.MatrixParams.SourcePoints[2].X = 12.5;
    Job.MatrixParams.TargetPoints[3].Y = -4;
    Job.AddLayer(*Cadastre);
    // The sign layer is already in the job as a child of the group. It is accepted a second time
    // as an entry of its own, which gives the two top-level entries checked below, the second with
    // its own centring mark.
    Job.AddLayer(*Signs)->CentreObjects = 1;
    Job.SaveToFile(Dir.File("job.trn"));

    const std::string json =
        RunPythonTool(std::string(TRANSFORM_TESTS_DIR) + "/trn_reader.py", "'" + Dir.File("job.trn") + "'");
    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(read["name"].toString().toStdString(), "Съёмка");
    EXPECT_EQ(read["reserved"].toInt(), 0);
    EXPECT_EQ(read["path"].toString().toStdString(), Job.TargetPath);
    EXPECT_EQ(read["kind"].toInt(), 1);
    const QJsonObject simple = read["simple"].toObject();
    EXPECT_EQ(simple["scale_x"].toDouble(), 1.5);
    EXPECT_EQ(simple["scale_y"].toDouble(), 1);
    EXPECT_EQ(simple["angle"].toDouble(), 0.25);
    EXPECT_EQ(simple["flags"].toInt(), 3);
    EXPECT_EQ(simple["centre_y"].toDouble(), -7);
    EXPECT_EQ(read["source_points"].toArray()[2].toArray()[0].toDouble(), 12.5);
    EXPECT_EQ(read["target_points"].toArray()[3].toArray()[1].toDouble(), -4);
    const QJsonArray entries = read["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject group = entries[0].toObject();
    EXPECT_EQ(group["caption"].toString().toStdString(), "Кадастр");
    EXPECT_EQ(group["type"].toInt(), IT_GROUP);
    const QJsonArray children = group["children"].toArray();
    // Nothing is hidden from the user here, so the sign layer counts too and the group has six
    // children instead of five.
    ASSERT_EQ(children.size(), 6);
    const QJsonObject plots = children[0].toObject();
    EXPECT_EQ(plots["caption"].toString().toStdString(), "Участки");
    EXPECT_EQ(plots["type"].toInt(), IT_CONTOUR);
    EXPECT_EQ(plots["source"].toString().toStdString(), Plots->GetFileName());
    EXPECT_EQ(plots["target"].toString().toStdString(), Job.TargetPath + "\\plots.q&z");
    EXPECT_EQ(entries[1].toObject()["centre"].toInt(), 1);
    EXPECT_TRUE(entries[1].toObject()["children"].toArray().isEmpty());
}

TEST_F(TransformJobTest, ALoadedJobBindsToTheOpenMapAndOnlyThenRuns)
{
    Job.AddLayer(*Cadastre);
    Job.Params.ShiftX = 5;
    Job.Entry(0)->Entry(0)->CentreObjects = 1;
    Job.SaveToFile(Dir.File("job.trn"));

    TTransform loaded;
    loaded.LoadFromFile(Dir.File("job.trn"));
    EXPECT_FALSE(loaded.GetModified());
    EXPECT_EQ(loaded.FileName(), Dir.File("job.trn"));
    EXPECT_EQ(loaded.Params.ShiftX, 5);
    ASSERT_EQ(loaded.EntryCount(), 1);
    const TTransLayer& group = *loaded.Entry(0);
    ASSERT_EQ(group.EntryCount(), Job.Entry(0)->EntryCount());
    for (int i = 0; i < group.EntryCount(); ++i) {
        EXPECT_EQ(group.Entry(i)->Caption, Job.Entry(0)->Entry(i)->Caption);
        EXPECT_EQ(group.Entry(i)->TargetFile, Job.Entry(0)->Entry(i)->TargetFile);
        EXPECT_EQ(group.Entry(i)->ItemType, Job.Entry(0)->Entry(i)->ItemType);
        // The file holds names and types but no link to a map element, so a loaded entry has no
        // source until BindSources finds one.
        EXPECT_EQ(group.Entry(i)->Source, nullptr);
    }
    EXPECT_EQ(group.Entry(0)->CentreObjects, 1);

    // Unbound, the run writes nothing.
    const auto before = Snapshot();
    EXPECT_EQ(loaded.Run(), TTransform::RunOutcome::Done);
    EXPECT_TRUE(Snapshot() == before);

    // Bound by type and file name, without regard to case; an element the
    // user may not see is not bound.
    Plots->SetFileName(AnsiUpperCase(Plots->GetFileName()));
    // The level is raised only after the job was saved. The entry therefore stays in the list and
    // merely remains without a source.
    Signs->SetAccessLevel(9);
    loaded.BindSources(Map);
    // The children keep the order of the map: 0 is the plot layer, 3 the sign layer and 4 the text
    // layer.
    EXPECT_EQ(group.Entry(0)->Source, Plots);
    EXPECT_EQ(group.Entry(3)->Source, nullptr);
    EXPECT_EQ(group.Entry(4)->Source, Texts);
}

TEST_F(TransformJobTest, AFailedLoadKeepsTheJob)
{
    Job.AddLayer(*Cadastre);
    Job.SaveToFile(Dir.File("job.trn"));
    const std::string whole = ReadFileBytes(Dir.File("job.trn"));

    TTransform kept;
    kept.JobName = "прежнее";
    kept.AddLayer(*Plots);
    struct Case {
        std::string Bytes;
        bool WrongCode;
    };
    std::string wrongEntry = whole;
    // The search starts at offset 6 + 4 + 70 + 170 = 250, so an equal pair of bytes earlier in the
    // file is not mistaken for the start of an entry.
    const size_t entryAt = wrongEntry.find(std::string("\x02\x34", 2), 6 + 4 + 70 + 170);
    ASSERT_NE(entryAt, std::string::npos);
    wrongEntry[entryAt] = 0x7f;
    // Three files are cut short: three bytes before the end, after 20 bytes and after 6 + 4 + 70 +
    // 100 = 180 bytes. They must fail with a read error. The other two have their full length but
    // a wrong code, at the start of the file or of an entry, and must fail with list error 1. The
    // cut near the end matters most: nearly everything has been read by then, and still nothing
    // may have reached the job.
    for (const Case& c : {Case{whole.substr(0, whole.size() - 3), false}, Case{whole.substr(0, 20), false},
                          Case{whole.substr(0, 6 + 4 + 70 + 100), false}, Case{"\x01\x34" + whole.substr(2), true},
                          Case{wrongEntry, true}}) {
        WriteFileBytes(Dir.File("bad.trn"), c.Bytes);
        if (c.WrongCode) {
            try {
                kept.LoadFromFile(Dir.File("bad.trn"));
                ADD_FAILURE() << "no error";
            } catch (const EListStreamLoad& e) {
                EXPECT_EQ(e.Code(), 1);
            }
        } else {
            EXPECT_THROW(kept.LoadFromFile(Dir.File("bad.trn")), EReadError) << c.Bytes.size();
        }
        EXPECT_EQ(kept.JobName, "прежнее");
        ASSERT_EQ(kept.EntryCount(), 1);
        // Loading leaves sources null, so a source that is still bound proves that this is the old
        // entry and not one read from the bad file.
        EXPECT_EQ(kept.Entry(0)->Source, Plots);
        EXPECT_TRUE(kept.FileName().empty());
    }
}

TEST_F(TransformJobTest, SourcesAreDroppedWithTheirElements)
{
    Job.AddLayer(*Cadastre);
    Job.AddLayer(*Signs);
    Job.ForgetSource(*Bounds);
    EXPECT_EQ(Job.Entry(0)->Entry(1)->Source, nullptr);
    EXPECT_EQ(Job.Entry(0)->Entry(0)->Source, Plots);
    // Forgetting a group also drops the layers beneath it, and it goes by the map's tree, not by
    // the job's. The separate entry for the sign layer loses its source as well, although it
    // stands outside the group's entry.
    Job.ForgetSource(*Cadastre);
    EXPECT_EQ(Job.Entry(0)->Source, nullptr);
    EXPECT_EQ(Job.Entry(0)->Entry(0)->Source, nullptr);
    EXPECT_EQ(Job.Entry(1)->Source, nullptr) << "the sign layer lies in the group";
    // The elements are still on the map, so binding finds them again by type and file name.
    Job.BindSources(Map);
    EXPECT_EQ(Job.Entry(1)->Source, Signs);
    Job.ForgetAllSources();
    EXPECT_EQ(Job.Entry(1)->Source, nullptr);
}

// A job over every kind of layer: each new store holds its source's objects
// with every point mapped, as the independent reader sees them.
TEST_F(TransformJobTest, ARunWritesTransformedCopiesThatTheReaderConfirms)
{
    Job.AddLayer(*Cadastre);
    Job.Kind = 1;
    // X = 1.2x - 0.25y + 100, Y = 0.3x + 0.9y - 50.
    const double src[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The targets are computed from a known mapping, which the fit has to recover from the four
    // corners. The corner (100, 100), for example, goes to X = 120 - 25 + 100 = 195 and Y = 30 +
    // 90 - 50 = 70.
    for (int i = 0; i < 4; ++i) {
        const double x = src[i][0], y = src[i][1];
        Job.MatrixParams.SourcePoints[i].X = x;
        Job.MatrixParams.SourcePoints[i].Y = y;
        Job.MatrixParams.TargetPoints[i].X = 1.2 * x - 0.25 * y + 100;
        Job.MatrixParams.TargetPoints[i].Y = 0.3 * x + 0.9 * y - 50;
    }
    TestProgress progress;
    {
        TestProgressScope scope(progress);
        ASSERT_EQ(Job.Run(), TTransform::RunOutcome::Done);
    }
    // The picture is the sixth layer of the group and adds nothing to the progress count.
    EXPECT_EQ(progress.Max, 5) << "one block in each of the five stores";
    EXPECT_EQ(progress.Positions.back(), 5);
    EXPECT_EQ(progress.Ends, 1);

    std::string k;
    // The coefficients are taken from the job after the run, so the script checks the stores
    // against the values the job really holds.
    for (double c : Job.Coefficients)
        k += NumberText(c) + " ";
    for (const char* name : {"plots", "bounds", "segs", "signs", "texts"}) {
        const std::string out = RunPythonTool(CheckScript(), "'" + std::string(VORLAN_CHECKS_DIR) + "' " + k + "'" +
                                                                 Dir.File(std::string(name) + ".q&z") + "' '" +
                                                                 Dir.File("out/" + std::string(name) + ".q&z") + "'");
        EXPECT_NE(out, "0\n") << name;
    }
    EXPECT_FALSE(FileExists(Dir.File("out/photo.bmp"))) << "a picture layer gets a name but no content";
    TTransLayer* photo = EntryOf(Picture);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->TargetFile, Job.TargetPath + "\\photo.bmp");
    // Only the new stores were made: no temporary is left.
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(Dir.File("out"))) {
        (void)f;
        ++files;
    }
    // The five stores account for ten files; a temporary left behind would raise the count.
    EXPECT_EQ(files, 10);
    EXPECT_EQ(EntryOf(Plots)->Target->GetFileName(), EntryOf(Plots)->TargetFile);
}

// The numbers 1 0 0 1 0 0 given to the script are the identity: a unit matrix followed by a zero
// shift.
TEST_F(TransformJobTest, DefaultParametersCopyEveryCoordinateUnchanged)
{
    Job.AddLayer(*Signs);
    Job.AddLayer(*Plots);
    ASSERT_EQ(Job.Run(), TTransform::RunOutcome::Done);
    for (const char* name : {"plots", "signs"})
        RunPythonTool(CheckScript(), "'" + std::string(VORLAN_CHECKS_DIR) + "' 1 0 0 1 0 0 '" +
                                         Dir.File(std::string(name) + ".q&z") + "' '" +
                                         Dir.File("out/" + std::string(name) + ".q&z") + "'");
}

// A stopped run, and a run failing on its last layer, leave the folder byte
// for byte as before, also the new files of an earlier run.
TEST_F(TransformJobTest, AStoppedOrFailedRunLeavesEveryFileAsItWas)
{
    Job.AddLayer(*Cadastre);
    ASSERT_EQ(Job.Run(), TTransform::RunOutcome::Done);
    // The first run has filled the target folder, and this shift makes a second run produce
    // different bytes. Without it, files overwritten by a stopped run could look unchanged.
    Job.Params.ShiftX = 7000;

    const auto before = Snapshot();
    // Stops are tried at several polls, because a later stop comes after more of the work is done
    // and that work must be dropped too. The progress is ended once in each case, as after a full
    // run.
    for (int stopAt : {0, 2, 4}) {
        TestProgress progress;
        progress.StopAtPoll = stopAt;
        TestProgressScope scope(progress);
        EXPECT_EQ(Job.Run(), TTransform::RunOutcome::Stopped);
        EXPECT_TRUE(Snapshot() == before) << stopAt;
        EXPECT_EQ(progress.Ends, 1);
    }

    // The text layer, transformed last, leaves the store's range.
    {
        auto& texts = dynamic_cast<StoreOutlineLayer&>(*Texts);
        ASSERT_TRUE(texts.EnsureStoreOpen());
        // The store accepts the object where it stands, so the error can arise only when the run
        // moves it.
        TAMObject far = MakeText(2147000000, 0, 2147000000, 10, "Край", 9);
        ASSERT_TRUE(texts.Store()->AddObject(far, true));
        texts.Store()->SetDataOpen(false);
        texts.Close();
    }
    // Adding the object changed the source store itself, so the earlier snapshot no longer serves
    // for the comparison.
    const auto withFar = Snapshot();
    EXPECT_THROW(Job.Run(), ESaveLayer);
    EXPECT_TRUE(Snapshot() == withFar);
}

TEST_F(TransformJobTest, TargetsThatWouldOverwriteDataAreRefusedBeforeAnythingIsWritten)
{
    const std::string here = ToStoredPath(Dir.Path());
    // Arrange turns a fresh job into one that must be refused, and Named is the path that the
    // error message has to contain.
    struct Case {
        const char* What;
        std::function<void(TTransform&)> Arrange;
        std::string Named;
    };
    // In the first case the folder is changed before the layer is added, so the name formed for
    // the copy is that of the source itself. In the last, two entries are given one target, and
    // the second would replace the output of the first.
    const std::vector<Case> cases = {
        {"the folder of the sources", [&](TTransform& job) { job.TargetPath = here; job.AddLayer(*Plots); },
         here + "\\plots.q&z"},
        {"a map layer outside the job",
         [&](TTransform& job) {
             job.AddLayer(*Plots)->TargetFile = here + "\\SIGNS.&qz";
         },
         here + "\\SIGNS.&qz"},
        {"another entry's target",
         [&](TTransform& job) {
             job.AddLayer(*Plots);
             job.AddLayer(*Bounds)->TargetFile = job.Entry(0)->TargetFile;
         },
         Job.TargetPath + "\\plots.q&z"},
    };
    const auto before = Snapshot();
    for (const Case& c : cases) {
        // Each case gets a job of its own, so entries and changed folders do not carry over to the
        // next one.
        TTransform job;
        job.TargetPath = Job.TargetPath;
        c.Arrange(job);
        try {
            job.Run();
            ADD_FAILURE() << c.What << ": not refused";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << c.What << ": " << e.what();
        }
        EXPECT_TRUE(Snapshot() == before) << c.What;
    }
}

TEST_F(TransformJobTest, AFitOnParallelDiagonalsFailsBeforeAnyFile)
{
    Job.AddLayer(*Cadastre);
    // With the points all at 0, both diagonals have zero length and determine no coefficients. The
    // fit has to fail before the first target is created.
    Job.Kind = 1; // every control point 0
    const auto before = Snapshot();
    EXPECT_THROW(Job.Run(), Exception);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(TransformJobTest, RemovingAnElementFromTheMapDropsItsSourceThroughTheHook)
{
    Job.AddLayer(*Cadastre);
    // The hook is global and captures the fixture, so the previous one is put back below; left in
    // place, it would later reach a job that no longer exists. EXPECT rather than ASSERT on the
    // removal makes sure that the restoring line is reached.
    ElementCleanupHook previous = SetElementCleanupHook([this](TMapItem& element) { Job.ForgetSource(element); });
    EXPECT_TRUE(RemoveMapElement(*Bounds));
    SetElementCleanupHook(previous);
    EXPECT_EQ(Job.Entry(0)->Entry(1)->Source, nullptr);
    // The entry of the removed layer stays in the job without a source. The run passes over it and
    // still writes the other layers.
    EXPECT_EQ(Job.Run(), TTransform::RunOutcome::Done);
    EXPECT_FALSE(FileExists(Dir.File("out/bounds.q&z")));
    EXPECT_TRUE(FileExists(Dir.File("out/plots.q&z")));
}

// The progress window lets events run: a second run started from them is
// refused before it touches the targets the first one is writing.
TEST_F(TransformJobTest, ASecondRunDuringARunIsRefused)
{
    Job.AddLayer(*Cadastre);
    TestProgress progress;
    std::string refusal;
    UiHooks hooks = CurrentUiHooks();
    hooks.Progress = [&progress] { return &progress; };
    // This is called from inside the first run and starts the second on the same job. Once a
    // refusal text has been caught, further calls do nothing.
    hooks.ProcessMessages = [&] {
        if (refusal.empty())
            refusal = MessageOf([&] { Job.Run(); });
    };
    const UiHooks old = InstallUiHooks(hooks);
    const auto outcome = Job.Run();
    // The installed hooks refer to local variables of this test, so the old ones are restored as
    // soon as the run returns.
    InstallUiHooks(old);
    EXPECT_EQ(outcome, TTransform::RunOutcome::Done);
    EXPECT_EQ(refusal, MSG_TRANSFORM_RUNNING);
    // The refused attempt must not have disturbed the outer run, so its plot store is checked as
    // an unchanged copy.
    RunPythonTool(CheckScript(), "'" + std::string(VORLAN_CHECKS_DIR) + "' 1 0 0 1 0 0 '" + Dir.File("plots.q&z") +
                                     "' '" + Dir.File("out/plots.q&z") + "'");
}

// A job file made by hand from the byte tables loads field by field.
TEST(TTransformFile, AFileWrittenFromTheTablesLoads)
{
    const std::string corpus = std::string(TRANSFORM_TESTS_DIR) + "/../../fuzz/corpus/TTransform/";
    TTransform job;
    job.LoadFromFile(corpus + "group_and_signs.trn");
    EXPECT_EQ(job.JobName, "трансформация");
    EXPECT_EQ(job.TargetPath, "C:\\out");
    EXPECT_EQ(job.Kind, 1);
    EXPECT_EQ(job.Params.ShiftY, -5);
    EXPECT_EQ(job.Params.Flags, 3);
    EXPECT_EQ(job.Params.CentreY, 200);
    EXPECT_EQ(job.MatrixParams.TargetPoints[2].X, 110);
    ASSERT_EQ(job.EntryCount(), 2);
    ASSERT_EQ(job.Entry(0)->EntryCount(), 1);
    const TTransLayer& plots = *job.Entry(0)->Entry(0);
    EXPECT_EQ(plots.SourceFile, "D:\\maps\\plots.q&z");
    EXPECT_EQ(plots.TargetFile, "C:\\out\\plots.q&z");
    EXPECT_EQ(plots.CentreObjects, 1);
    EXPECT_EQ(plots.Caption, "Участки");
    EXPECT_EQ(plots.ItemType, IT_CONTOUR);
    EXPECT_EQ(job.Entry(1)->Caption, "Знаки");

    // Cut inside its header: the job read before stays whole.
    EXPECT_THROW(job.LoadFromFile(corpus + "header_only.trn"), EReadError);
    // A failed load leaves both the entries and the file name of the job that was read
    // successfully.
    EXPECT_EQ(job.EntryCount(), 2);
    EXPECT_EQ(job.FileName(), corpus + "group_and_signs.trn");
}

// Kinds without a transform operation are listed and named like any layer
// but passed over by the run, like pictures.
TEST_F(TransformJobTest, KindsWithoutATransformArePassedOver)
{
    TMapItem* others = AddElement(Map, IT_GROUP, "Прочее");
    for (uint8_t type : {2, 10, 11, 12, 13, 14}) {
        TMapItem* item = AddElement(*others, type, "Слой " + std::to_string(type));
        // The items get only a file name, and no store is written for them here. The run must
        // therefore pass over them by their type, finish normally and create nothing.
        item->SetFileName(ToStoredPath(Dir.File("kind" + std::to_string(type) + ".q&z")));
    }
    ASSERT_NE(Job.AddLayer(*others), nullptr);
    ASSERT_EQ(Job.Entry(0)->EntryCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Job.Entry(0)->Entry(i)->TargetFile,
                  Job.TargetPath + "\\" + FileNamePart(Job.Entry(0)->Entry(i)->SourceFile));
    const auto before = Snapshot();
    EXPECT_EQ(Job.Run(), TTransform::RunOutcome::Done);
    EXPECT_TRUE(Snapshot() == before);
}
