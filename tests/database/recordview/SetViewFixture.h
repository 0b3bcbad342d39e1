#pragma once
// The record view bound to a set of the sample parcels table of each table
// kind (records "лес" 10, "луг" 50, an empty one, "сад" 100), the set
// linked to a layer stand-in.

#include "tests/database/recordview/RecordViewFixture.h"
#include "tests/mapmodel/tables/ThematicTables.h"

// The view bound to the sample parcels of one table kind, the set linked to
// a layer stand-in.
class SetView : public testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), GetParam());
        Set = Parcels->Set;
        ASSERT_NE(Set, nullptr);
        Set->AddLayer(&Layer);
        View = std::make_unique<TDBViewForm>(nullptr, &Host);
        View->BindDataBaseSet(Set);
        ASSERT_NE(View->CurrentForm(), nullptr);
    }
    void TearDown() override
    {
        View.reset();
        Set->RemoveLayer(&Layer);
        Parcels.reset();
        SetAccessMask(3);
    }

    void OpenStored(TDataBaseSet& other)
    {
        if (GetParam() == TABLE_KIND_OWN) {
            other.ChangeDataFile(Parcels->Table.FileName);
            other.Load();
        } else {
            other.AttachDataFile(Parcels->Table.FileName);
        }
        other.SetActive(true);
    }
    // The text stored in the table for a record, read through a set of its
    // own opened on the file.
    std::string Stored(int32_t record, const std::string& field)
    {
        TDataBaseSet other;
        OpenStored(other);
        other.GotoRecord(record);
        std::string text = Trim(other.GetFieldTextByName(field));
        other.SetActive(false);
        return text;
    }
    int32_t StoredCount()
    {
        TDataBaseSet other;
        OpenStored(other);
        const int32_t count = other.GetRecordCount();
        other.SetActive(false);
        return count;
    }

    void Show(int32_t record)
    {
        View->ShowRecord(record);
        ASSERT_EQ(View->ShownRecNo(), record);
    }

    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    TDataBaseSet* Set = nullptr;
    FakeLayer Layer;
    FakeHost Host;
    std::unique_ptr<TDBViewForm> View;
};

inline std::string KindName(const testing::TestParamInfo<uint8_t>& info)
{
    return TableKindName(info.param);
}

#define INSTANTIATE_SET_KINDS(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Kinds, Suite, testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX), \
                             KindName)
