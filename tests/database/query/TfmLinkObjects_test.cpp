// Linking objects of two layers: the nested layer's records take field
// values from the records of the master contours that enclose their objects.
// Quarters (master contours, codes 1 and 2) over dBASE tables; the nested
// objects are signs or small contours carrying record codes.

#include "database/query/TLinkObjInfo.h"
#include "database/query/TfmLinkObjects.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMapLinkInfo.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The database tree as the map sees it: the two tables by full name.
class TwoTables : public MapDataSetTree {
public:
    MapDataSet* FindDataSet(const std::string& fullName) override
    {
        for (TMDataSet* set : Sets)
            if (set->GetFullName() == fullName)
                return set;
        return nullptr;
    }
    std::vector<TMDataSet*> Sets;
};

// A field whose every write fails, as a column the engine refuses would.
class FailingField : public TMField {
public:
    using TMField::TMField;
    void SetAsString(const std::string&) override { throw Exception("Поле не записано"); }
};

// A nested object: its place (hundredths), its code, and whether its
// record exists.
struct Nested {
    int32_t X;
    int32_t Y;
    int32_t Code;
    bool HasRecord;
};

// In store order. Code 14 lies in quarter 2 and has no record: it comes
// right after code 10 of quarter 1, so a run that wrote into whatever
// record stayed current would give record 10 quarter 2's values.
const std::vector<Nested> NESTED = {
    {2000, 2000, 10, true}, {8000, 7000, 14, false}, {4000, 4000, 11, true},
    {7000, 8000, 12, true}, {500, 9800, 13, true},
};

enum class NestedKind { Signs, Contours };

std::string KindName(const testing::TestParamInfo<NestedKind>& info)
{
    return info.param == NestedKind::Signs ? "Signs" : "Contours";
}

class LinkObjects : public LayerDrawTest {
protected:
    ~LinkObjects() override
    {
        ForgetLinkObjMap();
        // The layers unbind themselves from the datasets before these go.
        Map.FreeItems();
        Switches().DataSets = nullptr;
    }

    // The tables, the database, the two layers and their links; `extra`
    // more nested objects inside quarter 1 with codes from 100.
    void Build(NestedKind kind, int extra = 0)
    {
        CreateTable(Dir.File("kvart.dbf"), {{"KOD", FieldKind::Integer, 6, 0},
                                            {"NAME", FieldKind::String, 20, 0},
                                            {"ZONE", FieldKind::String, 10, 0}});
        Append("kvart.dbf", {{"1", "Северный", "центр"}, {"2", "Южный", ""}});
        CreateTable(Dir.File("uch.dbf"), {{"KOD", FieldKind::Integer, 6, 0},
                                          {"KV", FieldKind::String, 20, 0},
                                          {"ZONE", FieldKind::String, 10, 0},
                                          {"BAD", FieldKind::String, 10, 0}});
        std::vector<Nested> objects = NESTED;
        for (int i = 0; i < extra; ++i)
            objects.push_back({1500 + 20 * (i % 100), 1500 + 20 * (i / 100), 100 + i, true});
        std::vector<std::vector<std::string>> rows;
        for (const Nested& n : objects)
            if (n.HasRecord)
                rows.push_back({std::to_string(n.Code), "-", "старая", ""});
        Append("uch.dbf", rows);

        auto* bde = new TmBDEBase(nullptr);
        bde->SetAliasName(Dir.Path());
        Base.reset(bde);
        Base->SetName("База");
        Master = AddTable("Кварталы", "kvart.dbf", {{"Код", "KOD"}, {"Название", "NAME"}, {"Зона", "ZONE"}});
        In = AddTable("Участки", "uch.dbf", {{"Код", "KOD"}, {"Квартал", "KV"}, {"Зона", "ZONE"}});
        auto failing = std::make_unique<FailingField>(In);
        failing->SetName("Сбой");
        failing->SetDataName("BAD");
        In->Fields().Add(std::move(failing));
        Tree.Sets = {Master, In};
        Switches().DataSets = &Tree;

        MasterLayer = AddLayer<TCADPolyLayer>(
            MakeStore("kvart", STORE_OUTLINE, {Square(3000, 3000, 2000, 1), Square(7500, 7500, 2000, 2)}), AREA_CODE);
        MasterLayer->SetName("Кварталы");
        std::vector<TAMObject> stored;
        for (const Nested& n : objects)
            stored.push_back(kind == NestedKind::Signs ? MakeSign(n.X, n.Y, 0, 1, n.Code) : Square(n.X, n.Y, 100, n.Code));
        if (kind == NestedKind::Signs)
            InLayer = AddLayer<TSymLayer>(MakeStore("uch", STORE_SIGN, stored), 0);
        else
            InLayer = AddLayer<TCADPolyLayer>(MakeStore("uch", STORE_OUTLINE, stored), OTHER_AREA_CODE);
        InLayer->SetName("Участки");
        LinkLayer(*MasterLayer, "База.Кварталы");
        LinkLayer(*InLayer, "База.Участки");
    }

    void Append(const std::string& table, const std::vector<std::vector<std::string>>& rows)
    {
        TableDataSet data(Dir.File(table));
        data.Open();
        for (const auto& row : rows) {
            data.Append();
            for (size_t i = 0; i < row.size(); ++i)
                data.Fields(int(i)).SetAsText(row[i]);
            data.Post();
        }
    }

    TMTable* AddTable(const std::string& name, const std::string& file,
                      const std::vector<std::pair<std::string, std::string>>& fields)
    {
        auto* table = static_cast<TMTable*>(Base->Tables()->AddNew());
        table->SetName(name);
        table->SetTableName(file);
        for (const auto& [caption, column] : fields) {
            auto* field = static_cast<TMField*>(table->Fields().AddNewByCode(table->GetFieldClass().ClassCode()));
            field->SetName(caption);
            field->SetDataName(column);
        }
        table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
        table->MapLink().SetField1("Код");
        return table;
    }

    static void LinkLayer(TMapLayer& layer, const std::string& dataSet)
    {
        layer.Links().SetDataSetLink(true);
        layer.Links().SetDataSetName(dataSet);
        layer.Links().BindDataSet();
    }

    void AddPair(const std::string& master, const std::string& in)
    {
        LinkObjChoices().Pairs.Add(
            std::make_unique<TLinkObjField>(*Master, *Master->FieldByName(master), *In, *In->FieldByName(in)));
    }

    void Choose()
    {
        TLinkObjChoices& choices = LinkObjChoices();
        choices.Map = &Map;
        choices.MasterLayer = MasterLayer;
        choices.InLayer = InLayer;
    }

    // "Пуск" in a dialog on the kept choices for a user of the level; the
    // messages it showed. The dialog is usable again afterwards.
    std::vector<RecordingUi::Message> RunInDialog(int level)
    {
        Choose();
        RecordingUi ui;
        TfmLinkObjects dialog;
        dialog.SetMap(&Map);
        dialog.UserLevel = level;
        dialog.btRunLinksClick();
        EXPECT_TRUE(dialog.btRunLinks->isEnabled());
        return ui.Messages;
    }

    // The column of the nested table by record code, read from the file.
    std::map<int, std::string> Stored(const std::string& column)
    {
        In->Close();
        std::map<int, std::string> values;
        TableDataSet data(Dir.File("uch.dbf"));
        data.Open();
        for (data.First(); !data.Eof(); data.Next())
            values[std::stoi(data.FieldByName("KOD").AsText())] = data.FieldByName(column).AsText();
        return values;
    }

    std::unique_ptr<TMDatabase> Base;
    TwoTables Tree;
    TMTable* Master = nullptr;
    TMTable* In = nullptr;
    TMapLayer* MasterLayer = nullptr;
    TMapLayer* InLayer = nullptr;
};

class LinkRun : public LinkObjects, public testing::WithParamInterface<NestedKind> {};

// Both nested objects of quarter 1 take its values; the object of
// quarter 2 takes an empty zone; the object outside every quarter and the
// one without a record change nothing and do not count.
TEST_P(LinkRun, FillsNestedRecordsFromTheEnclosingMaster)
{
    Build(GetParam());
    AddPair("Название", "Квартал");
    AddPair("Зона", "Зона");
    std::vector<int32_t> blocks;
    TLinkObjRunHooks hooks;
    int32_t blockCount = -1;
    hooks.Start = [&](int32_t count) { blockCount = count; };
    hooks.Step = [&](int32_t, int32_t linked) { blocks.push_back(linked); };

    EXPECT_EQ(RunLinkObjects(*MasterLayer, *InLayer, LinkObjChoices().Pairs, hooks), 3);

    EXPECT_EQ(blockCount, 1);
    EXPECT_EQ(blocks, (std::vector<int32_t>{1, 1, 2, 3, 3}));
    EXPECT_EQ(Stored("KV"), (std::map<int, std::string>{{10, "Северный"}, {11, "Северный"}, {12, "Южный"}, {13, "-"}}));
    EXPECT_EQ(Stored("ZONE"), (std::map<int, std::string>{{10, "центр"}, {11, "центр"}, {12, ""}, {13, "старая"}}));
}

// A write that fails part-way: the record is cancelled, not posted with the
// fields written before the failure, and the run stops with the error.
TEST_P(LinkRun, AFailedRecordIsCancelledAndStopsTheRun)
{
    Build(GetParam());
    AddPair("Название", "Квартал");
    AddPair("Название", "Сбой");

    EXPECT_THROW(RunLinkObjects(*MasterLayer, *InLayer, LinkObjChoices().Pairs), Exception);

    // Not left in edit state, where the next post by anyone would write it.
    EXPECT_EQ(In->GetDataSet()->State(), DataSetState::Browse);
    EXPECT_EQ(Stored("KV"), (std::map<int, std::string>{{10, "-"}, {11, "-"}, {12, "-"}, {13, "-"}}));
}

// Pairs keep names: a pair whose field left the dataset is dropped, the
// others still run; without a pair nothing is opened or written.
TEST_P(LinkRun, PairsWhoseFieldIsGoneAreDropped)
{
    Build(GetParam());
    AddPair("Зона", "Зона");
    AddPair("Название", "Квартал");
    std::unique_ptr<TMObject> gone = Master->FieldByName("Зона")->SetIndex(-1);
    gone.reset();

    EXPECT_EQ(RunLinkObjects(*MasterLayer, *InLayer, LinkObjChoices().Pairs), 3);
    ASSERT_EQ(LinkObjChoices().Pairs.Count(), 1);
    EXPECT_EQ(LinkObjChoices().Pairs.Item(0).Caption(), "Название -> Квартал");
    EXPECT_EQ(Stored("ZONE")[10], "старая");
    EXPECT_EQ(Stored("KV")[10], "Северный");

    LinkObjChoices().Pairs.Clear();
    EXPECT_EQ(RunLinkObjects(*MasterLayer, *InLayer, LinkObjChoices().Pairs), 0);
}

INSTANTIATE_TEST_SUITE_P(Nested, LinkRun, testing::Values(NestedKind::Signs, NestedKind::Contours), KindName);

// The choices outlive the dialog for one map only, and go with their
// layers and with the map.
TEST_F(LinkObjects, ChoicesStayForTheSameMapAndGoWithLayersAndMap)
{
    Build(NestedKind::Signs);
    {
        TfmLinkObjects dialog;
        dialog.SetMap(&Map);
        dialog.ShowDialog = [&](QDialog& chooser) {
            auto& setup = dynamic_cast<TLayerSetup&>(chooser);
            EXPECT_EQ(setup.TypeFilter(), GroupItemTypes | ObjectItemTypes);
            EXPECT_TRUE(setup.SelectElement(MasterLayer));
            return int(QDialog::Accepted);
        };
        dialog.lbMasterLayerNameClick();
        dialog.ShowDialog = [&](QDialog& chooser) {
            dynamic_cast<TLayerSetup&>(chooser).SelectElement(InLayer);
            return int(QDialog::Accepted);
        };
        dialog.lbInLayerNameClick();
        EXPECT_EQ(dialog.lbMasterLayerName->text().toStdString(), "Кварталы");
        EXPECT_EQ(dialog.lbxMasterFields->count(), 3);
        EXPECT_EQ(dialog.lbxInFields->count(), 4);
        dialog.lbxMasterFields->setCurrentRow(1);
        dialog.lbxInFields->setCurrentRow(1);
        dialog.sbAddLinkFieldsClick();
        dialog.lbxMasterFields->setCurrentRow(2);
        dialog.lbxInFields->setCurrentRow(2);
        dialog.sbAddLinkFieldsClick();
        ASSERT_EQ(dialog.lbxLinkFields->count(), 2);
        EXPECT_EQ(dialog.lbxLinkFields->item(0)->text().toStdString(), "Название -> Квартал");
        dialog.lbxLinkFields->setCurrentRow(0);
        dialog.sbDeleteLinkFieldsClick();
        ASSERT_EQ(dialog.lbxLinkFields->count(), 1);
        EXPECT_EQ(dialog.lbxLinkFields->item(0)->text().toStdString(), "Зона -> Зона");
    }
    {
        TfmLinkObjects again;
        again.SetMap(&Map);
        again.FormActivate();
        EXPECT_EQ(again.lbInLayerName->text().toStdString(), "Участки");
        EXPECT_EQ(again.lbxLinkFields->count(), 1);
    }
    // Removing the nested layer forgets it and the pairs of its dataset.
    ForgetLinkObjLayer(InLayer);
    EXPECT_EQ(LinkObjChoices().MasterLayer, MasterLayer);
    EXPECT_EQ(LinkObjChoices().InLayer, nullptr);
    EXPECT_EQ(LinkObjChoices().Pairs.Count(), 0);
    // Forgetting the map (or binding another) forgets everything.
    Choose();
    AddPair("Название", "Квартал");
    TMap other;
    TfmLinkObjects elsewhere;
    elsewhere.SetMap(&other);
    elsewhere.FormActivate();
    EXPECT_EQ(elsewhere.lbMasterLayerName->text().toStdString(), "");
    EXPECT_EQ(elsewhere.lbxLinkFields->count(), 0);
    EXPECT_EQ(LinkObjChoices().Pairs.Count(), 0);
    Choose();
    AddPair("Название", "Квартал");
    ForgetLinkObjMap();
    EXPECT_EQ(LinkObjChoices().Map, nullptr);
    EXPECT_EQ(LinkObjChoices().MasterLayer, nullptr);
    EXPECT_EQ(LinkObjChoices().Pairs.Count(), 0);
}

// "Пуск" writes records: a user of level 0 is refused and nothing changes.
TEST_F(LinkObjects, RunIsRefusedToLevelZero)
{
    Build(NestedKind::Signs);
    AddPair("Название", "Квартал");
    const std::vector<RecordingUi::Message> messages = RunInDialog(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Операция не допустима!");
    EXPECT_EQ(Stored("KV")[10], "-");
}

// A long run lets the message loop work every hundred objects; meanwhile
// "Пуск", the layer labels, the pair buttons and "Отмена" are disabled, and
// the window cannot be closed. The counter and the bar show the end.
TEST_F(LinkObjects, ControlsAreDisabledWhileTheMessageLoopRuns)
{
    Build(NestedKind::Signs, 250);
    Choose();
    AddPair("Название", "Квартал");
    TfmLinkObjects dialog;
    dialog.SetMap(&Map);
    dialog.UserLevel = 1;
    dialog.FormActivate();
    int loops = 0;
    UiHooks hooks = CurrentUiHooks();
    hooks.ProcessMessages = [&] {
        ++loops;
        EXPECT_TRUE(dialog.Running());
        for (QWidget* w : std::initializer_list<QWidget*>{dialog.btRunLinks, dialog.lbMasterLayerName,
                                                          dialog.lbInLayerName, dialog.sbAddLinkFields,
                                                          dialog.sbDeleteLinkFields, dialog.sbClear})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        dialog.reject();
    };
    UiHooks old = InstallUiHooks(hooks);
    dialog.btRunLinksClick();
    InstallUiHooks(old);

    EXPECT_EQ(loops, 2);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(dialog.btRunLinks->isEnabled());
    EXPECT_EQ(dialog.lbLinkRecord->text().toStdString(), "253");
    EXPECT_EQ(dialog.pbProcess->maximum(), 1);
    const std::map<int, std::string> stored = Stored("KV");
    EXPECT_EQ(stored.at(100), "Северный");
    EXPECT_EQ(stored.at(349), "Северный");
}

// An error in the dialog's run is shown, and the dialog is usable again.
TEST_F(LinkObjects, DialogShowsTheRunError)
{
    Build(NestedKind::Contours);
    AddPair("Название", "Сбой");
    const std::vector<RecordingUi::Message> messages = RunInDialog(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(messages[0].Text, "Поле не записано");
}

} // namespace
