#include "tools/styleeditor/TLayerSetup.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The map "План": a group "Кадастр" holding a contour layer and a line
// layer, a top-level text layer, a group from file, and a contour layer at
// an access level the user does not have.
class LayerChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAccessMask(0);
        Map.SetName("План");
        auto group = std::make_unique<TMapGroup>(&Map);
        group->SetItemType(IT_GROUP);
        group->SetName("Кадастр");
        Parcels = AddLayer(*group, IT_CONTOUR, "Участки");
        AddLayer(*group, IT_LINE, "Заборы");
        Group = group.get();
        Map.Add(std::move(group));
        AddLayer(Map, IT_TEXT, "Подписи");
        auto fromFile = std::make_unique<TMapGroup>(&Map);
        fromFile->SetItemType(IT_GROUP_FILE);
        fromFile->SetName("Соседи");
        AddLayer(*fromFile, IT_CONTOUR, "Чужие");
        Map.Add(std::move(fromFile));
        AddLayer(Map, IT_CONTOUR, "Архив")->SetAccessLevel(3);
    }

    static TMapLayer* AddLayer(TMapObj& parent, uint8_t itemType, const std::string& name)
    {
        auto layer = std::make_unique<TMapLayer>(&parent);
        layer->SetItemType(itemType);
        layer->SetName(name);
        TMapLayer* raw = layer.get();
        parent.Add(std::move(layer));
        return raw;
    }

    static std::vector<std::string> Listed(const TLayerSetup& chooser)
    {
        std::vector<std::string> names;
        for (QTreeWidgetItemIterator it(chooser.tvLayers); *it; ++it)
            names.push_back((*it)->text(0).toStdString());
        return names;
    }

    TMap Map;
    TMapGroup* Group = nullptr;
    TMapLayer* Parcels = nullptr;
};

TEST_F(LayerChooser, ListsWhatTheFilterLetsThroughAndTheUserMaySee)
{
    struct Case {
        const char* Name;
        uint32_t Filter;
        std::vector<std::string> Listed;
    };
    const Case cases[] = {
        {"all", AllItemTypes, {"План", "Кадастр", "Участки", "Заборы", "Подписи", "Соседи"}},
        {"contours", PolyItemTypes, {"План", "Кадастр", "Участки", "Соседи"}},
        {"texts", TextItemTypes, {"План", "Кадастр", "Подписи", "Соседи"}},
        // Without the group types nothing inside a group is reached.
        {"contour layers only", ItemTypeBit(IT_CONTOUR), {"План"}},
    };
    for (const Case& c : cases) {
        TLayerSetup chooser;
        chooser.CanFill = false;
        chooser.SetMap(&Map);
        chooser.SetTypeFilter(c.Filter);
        chooser.CanFill = true;
        chooser.FillTree();
        EXPECT_EQ(Listed(chooser), c.Listed) << c.Name;
    }
}

TEST_F(LayerChooser, OnlyALayerCanBeConfirmedAndItBecomesCurrent)
{
    TLayerSetup chooser;
    chooser.SetMode(1);
    EXPECT_EQ(chooser.windowTitle().toStdString(), "Выберите слой");
    int told = 0;
    chooser.OnCurrentLayerChanged = [&] { ++told; };
    chooser.SetTypeFilter(AllItemTypes);
    chooser.SetMap(&Map);
    EXPECT_FALSE(chooser.btOK->isEnabled());

    ASSERT_TRUE(chooser.SelectElement(Group));
    EXPECT_FALSE(chooser.btOK->isEnabled());
    EXPECT_EQ(Map.CurrentLayer(), nullptr);

    ASSERT_TRUE(chooser.SelectElement(Parcels));
    EXPECT_TRUE(chooser.btOK->isEnabled());
    EXPECT_EQ(chooser.GetSelectedLayer(), Parcels);
    EXPECT_EQ(Map.CurrentLayer(), Parcels);
    EXPECT_EQ(told, 1);

    // A rebuild starts on the current layer without telling anyone again.
    chooser.FillTree();
    EXPECT_EQ(chooser.GetSelectedLayer(), Parcels);
    EXPECT_EQ(told, 1);
}

} // namespace
