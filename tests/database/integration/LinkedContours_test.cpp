// A contour layer linked to a real dataset of the database tree (dBASE,
// Paradox and SQLite rows): the linked export writes the dataset's objects
// into an exchange file that the exchange reader reads back, and the map draw
// shows the dataset's cards without posting or moving a record under edit.

#include "tests/database/tree/DataSetFixture.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"

#include "database/tree/TMViewForm.h"
#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TImpFile.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "tests/support/TestProgress.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

// The parcels of the dataset fixture (record codes 5, 7, 5, 9), set up
// inside a map drawing test of the same backend parameter.
class ParcelTable : public ParcelData {
public:
    void Make() { SetUp(); }
    void TestBody() override {}
    using ParcelData::database;
    using ParcelData::StoredNames;
    using ParcelData::table;
    using ParcelData::Text;
};

// The database tree as the map sees it: the one table, by its full name.
class OneTableTree : public MapDataSetTree {
public:
    explicit OneTableTree(TMDataSet& table) : FTable(table) {}
    MapDataSet* FindDataSet(const std::string& fullName) override
    {
        return fullName == FTable.GetFullName() ? &FTable : nullptr;
    }

private:
    TMDataSet& FTable;
};

// Objects (centre in map units, code) of the layer; code 11 has no record.
struct Placed {
    int32_t X;
    int32_t Y;
    int32_t Code;
};
const Placed OBJECTS[] = {{80, 10, 5}, {30, 10, 7}, {80, 60, 11}, {30, 60, 9}};

class LinkedContours : public LayerDrawTest, public testing::WithParamInterface<Backend> {
protected:
    LinkedContours()
    {
        Parcels.Make();
        Tree = std::make_unique<OneTableTree>(*Parcels.table);
        Switches().DataSets = Tree.get();
        std::vector<TAMObject> objects;
        for (const Placed& p : OBJECTS)
            objects.push_back(Square(p.X * 100, p.Y * 100, 300, p.Code));
        Layer = AddLayer<TCADPolyLayer>(MakeStore("parcels", STORE_OUTLINE, objects), AREA_CODE);
        Layer->SetName("Участки");
        Layer->Links().SetDataSetLink(true);
        Layer->Links().SetDataSetName("База.Участки");
    }
    ~LinkedContours() override
    {
        // The layer unbinds itself from the dataset before the tree goes.
        Map.FreeItems();
        Switches().DataSets = nullptr;
    }

    // A map form of three fields, values only, at a fixed size and without
    // leader or frame, so each card's ink lies right of and below its object.
    void AddCardForm()
    {
        auto* form = static_cast<TMapForm*>(Parcels.table->ViewForms().AddNew());
        form->SetName("Карточка");
        form->SetScaled(false);
        form->Carrier().SetOutputMode(TCarrier::OUTPUT_NEVER);
        form->Card().SetBackgroundType(TMCard::BACKGROUND_NONE);
        double y = 2;
        for (const char* name : {"Код", "Имя", "Улица"}) {
            auto* field = static_cast<TMViewField*>(form->Fields().AddNew());
            field->SetName(name);
            field->SetFieldName(name);
            field->NameFont().SetVisible(false);
            field->SetDataX(2);
            field->SetDataY(y);
            field->SetDataW(16);
            field->SetDataH(4);
            field->DataFont().SetName("DejaVu Sans");
            field->DataFont().SetHeight(3);
            y += 4;
        }
    }

    // Pixels that differ between two renders in the card area of an object
    // (right of and below its centre, outside its square).
    static int CardInk(const QImage& with, const QImage& without, const Placed& p)
    {
        const int left = p.Y * 2 + 8;
        const int top = (100 - p.X) * 2 + 8;
        int ink = 0;
        for (int y = top; y < top + 30; ++y)
            for (int x = left; x < left + 45; ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ++ink;
        return ink;
    }

    ParcelTable Parcels;
    std::unique_ptr<OneTableTree> Tree;
    TCADPolyLayer* Layer = nullptr;
};

std::vector<int32_t> ExchangeCodes(const std::string& fileName)
{
    std::vector<int32_t> codes;
    TImpFile file;
    file.Open(fileName, IMP_READ);
    while (std::unique_ptr<TAMObject> object = file.ReadObject()) {
        EXPECT_EQ(object->Kind(), STORE_OUTLINE);
        EXPECT_EQ(object->GetStoredPointCount(), 4);
        codes.push_back(object->GetCode());
    }
    return codes;
}

} // namespace

// One object per record whose object is stored, in the dataset's order (the
// repeated code twice); the dataset is opened for the walk.
TEST_P(LinkedContours, ExportWritesTheObjectsOfTheRecords)
{
    RecordingUi ui;
    TestProgress progress;
    TestProgressScope scope(progress);
    const std::string name = Dir.File("linked.txt");
    ASSERT_FALSE(Parcels.table->GetActive());
    Layer->ExportLinkedObjects(name);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(Parcels.table->GetActive());
    EXPECT_EQ(ExchangeCodes(name), (std::vector<int32_t>{5, 7, 5, 9}));
    EXPECT_EQ(progress.Max, 4);
    EXPECT_EQ(progress.Caption, "Экспорт данных из слоя Участки");
}

// A dataset whose records code no stored object: an exchange file without
// objects.
TEST_P(LinkedContours, ExportOfRecordsWithoutObjectsWritesAnEmptyFile)
{
    RecordingUi ui;
    Parcels.table->MapLink().SetField1("Имя"); // no record code is a number now
    const std::string name = Dir.File("linked.txt");
    Layer->ExportLinkedObjects(name);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ExchangeCodes(name).empty());
}

// The cards of the objects with a record are drawn, none for the object
// without one; a record under edit is neither posted nor moved by the draw.
TEST_P(LinkedContours, TheDrawShowsCardsAndLeavesAnEditAlone)
{
    AddCardForm();
    Parcels.table->Open();
    Parcels.table->Next();
    Parcels.table->Edit();
    Parcels.table->FieldByName("Имя")->SetAsString("Набранное");

    Layer->SetDataView(false);
    const QImage plain = Render(*Layer);
    Layer->SetDataView(true);
    const QImage cards = Render(*Layer);

    for (const Placed& p : OBJECTS) {
        if (p.Code == 11)
            EXPECT_EQ(CardInk(cards, plain, p), 0) << "no record, no card";
        else
            EXPECT_GT(CardInk(cards, plain, p), 20) << "the card of code " << p.Code;
    }
    DataSet* data = Parcels.table->GetDataSet();
    EXPECT_EQ(data->State(), DataSetState::Edit);
    EXPECT_EQ(data->RecNo(), 2);
    EXPECT_EQ(Parcels.table->GetRecordCode(), 7);
    EXPECT_EQ(Parcels.Text(*Parcels.table, "Имя"), "Набранное");
    EXPECT_EQ(Parcels.StoredNames()[1], "Петров") << "nothing was posted by the draw";
    Parcels.table->Post();
    EXPECT_EQ(Parcels.StoredNames()[1], "Набранное");
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkedContours, testing::Values(Backend::Dbase, Backend::Paradox, Backend::Sqlite),
                         BackendName);
