/*
 * Tests the links of a layer: their stored bytes, the choice of the current link, the dataset that
 * can stand in their place, and the binding to table sets. Setting names binds nothing; loading
 * does. The binding tests therefore save one layer, rewind the stream and load into another, then
 * let it go out of scope to see the binding undone.
 */
#include "tests/mapmodel/map/MapTestSupport.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The list owns the link, so the returned pointer is good while the layer keeps it. The link is
// not bound to a set.
TDBLink* AddLink(TMapLayer& layer, const std::string& name, uint8_t type = DB_LINK_TABLE)
{
    auto link = std::make_unique<TDBLink>(&layer);
    link->SetName(name);
    link->LinkType = type;
    TDBLink* raw = link.get();
    layer.Links().Add(std::move(link));
    return raw;
}

} // namespace

TEST(TDBLinkList, StreamForm)
{
    TMapLayer layer(nullptr);
    TDBLink* link = AddLink(layer, "Ab");
    link->Cardinality = 2;
    link->LinkFlags = 1;
    MemoryStream out;
    layer.Links().SaveToStream(out);
    std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 2u + 61 + 2 + (2 + 3) + (2 + 1) + 4);
    EXPECT_EQ(ToHex(bytes.substr(0, 2)), "30 f0");
    // A count of 1, then two texts, each as a 16-bit n, a length byte and the characters: "Ab" has
    // n = 3 and the empty file name n = 1. The last four bytes carry the cardinality 2 and the
    // flags 1.
    EXPECT_EQ(ToHex(bytes.substr(63)), "01 00 03 00 02 41 62 01 00 00 00 02 01 00");
}

TEST(TDBLinkList, CurrentLinkAndDataSetLink)
{
    TMapLayer layer(nullptr);
    EXPECT_EQ(layer.Links().GetCurrentLink(), nullptr);
    AddLink(layer, "Первая");
    TDBLink* second = AddLink(layer, "Вторая");
    // With no name chosen the first link is current. A chosen name that matches no link gives null
    // instead of falling back to the first.
    EXPECT_EQ(layer.Links().GetCurrentLink()->Name(), "Первая");
    EXPECT_EQ(layer.Links().CurrentName(), "Первая");
    layer.Links().SetCurrentName("Вторая");
    EXPECT_EQ(layer.Links().GetCurrentLink(), second);
    layer.Links().SetCurrentName("нет такой");
    EXPECT_EQ(layer.Links().GetCurrentLink(), nullptr);
    EXPECT_EQ(layer.Links().GetDataSetName(), "");

    TMapLayer dataLayer(nullptr);
    dataLayer.Links().SetDataSetLink(true);
    EXPECT_TRUE(dataLayer.Links().IsDataSetLink());
    EXPECT_EQ(dataLayer.Links().GetCurrentLink(), nullptr);
    dataLayer.Links().SetDataSetName("База.Участки");
    EXPECT_EQ(dataLayer.Links().GetDataSetName(), "База.Участки");
    // The name is kept, but no dataset is bound by setting it.
    EXPECT_EQ(dataLayer.Links().GetDataSet(), nullptr);
    dataLayer.Links().SetDataSetLink(false);
    EXPECT_FALSE(dataLayer.Links().IsDataSetLink());
}

TEST(TDBLinkList, DataSetIsBoundAtLoadAndUnboundWithTheList)
{
    FakeDataSetTree tree;
    tree.DataSets["База.Участки"].Forms = 1;
    FakeDataSet& dataSet = tree.DataSets["База.Участки"];
    MemoryStream bytes;
    {
        TMapLayer layer(nullptr);
        layer.Links().SetDataSetLink(true);
        layer.Links().SetDataSetName("База.Участки");
        layer.SaveHeader(bytes);
    }
    bytes.SetPosition(0);
    {
        TMapLayer layer(nullptr);
        layer.LoadHeader(bytes);
        ASSERT_EQ(dataSet.Layers.size(), 1u);
        EXPECT_EQ(dataSet.Layers[0], &layer);
        EXPECT_TRUE(layer.HasViewForms());
    }
    // Destroying the layer must take it out of the dataset, which would otherwise keep a pointer
    // to a dead layer.
    EXPECT_TRUE(dataSet.Layers.empty());
}

TEST(TDBLinkList, LinksHoldTheirSetThroughTheRegistry)
{
    FakeTableRegistry registry;
    MemoryStream bytes;
    {
        TMapLayer layer(nullptr);
        TDBLink* link = AddLink(layer, "Владельцы");
        link->SetFileName("owners.qz&");
        layer.Links().SaveToStream(bytes);
    }
    EXPECT_EQ(registry.Acquired, 0);
    bytes.SetPosition(0);
    {
        TMapLayer a(nullptr);
        TMapLayer b(nullptr);
        a.Links().LoadFromStream(bytes, true);
        bytes.SetPosition(0);
        b.Links().LoadFromStream(bytes, true);
        // One acquisition per loaded link, but a single set for the common file, hence the count
        // of 2 on it.
        EXPECT_EQ(registry.Acquired, 2);
        FakeTableSet& set = *registry.Sets["owners.qz&"];
        EXPECT_EQ(set.RefCount, 2);
        EXPECT_EQ(a.Links().GetLink(0)->Set(), &set);
        EXPECT_EQ(GetLayerDataBaseSet(a), &set);
        set.Fields = {"Имя"};
        set.Rows[0]["Имя"] = "Петров";
        EXPECT_EQ(GetLayerFieldText(a, "Имя"), "Петров");

        // The link passes its new name on to the shared set, so layer b's set is renamed with it.
        a.Links().GetLink(0)->SetName("Хозяева");
        EXPECT_EQ(set.Display, "Хозяева");
        EXPECT_TRUE(set.Modified);
        set.Active = true;
        // The set is closed when its file changes. The registry still keeps it under the old name,
        // which is why the last check looks there.
        a.Links().GetLink(0)->SetFileName("other.qz&");
        EXPECT_FALSE(set.Active);
        EXPECT_EQ(set.FileName, "other.qz&");
    }
    EXPECT_EQ(registry.Released, 2);
    EXPECT_EQ(registry.Sets["owners.qz&"]->RefCount, 0);
}

TEST(TDBLinkList, AssignOfAnotherClassRaises)
{
    TDBLink link;
    TStObject other;
    try {
        link.Assign(other);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "несовместимые типы списков");
    }
    TDBLink source;
    source.SetName("Связь");
    source.Cardinality = 3;
    link.Assign(source);
    EXPECT_EQ(link.Name(), "Связь");
    EXPECT_EQ(link.Cardinality, 3);
    // Taking over another link's content counts as a change.
    EXPECT_TRUE(link.Modified());
}

TEST(TDBLinkList, LinkTextLongerThanItsFieldIsDamage)
{
    TMapLayer layer(nullptr);
    AddLink(layer, "Ab");
    MemoryStream out;
    layer.Links().SaveToStream(out);
    std::string bytes = out.Bytes();
    // Byte 65 follows the 63 leading bytes and the 2-byte count. The name's n was 3; its high byte
    // is 0 already.
    bytes[65] = char(62); // n of the name: the length byte and 61 characters
    // The added zeros keep the stream from running out, so the exception comes from the length and
    // not from a short read.
    MemoryStream in(bytes + std::string(100, '\0'));
    EXPECT_THROW(layer.Links().LoadFromStream(in, true), EMapLoad);
}
