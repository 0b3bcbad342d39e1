#pragma once
// A small map for the transformation job tests: inside the group "Кадастр"
// a contour layer, an outline line layer, a segment line layer, a sign
// layer, a text layer and a picture layer, each store written by our own
// writers in a temporary folder; the new files go to its subfolder "out".

#include "tools/transform/TTransform.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class TransformJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A user who may change stored objects.
        SetAccessMask(1);
        Map.SetFileName(Dir.File("town.map"));
        Cadastre = AddElement(Map, IT_GROUP, "Кадастр");
        Plots = AddStore(IT_CONTOUR, "Участки", "plots.q&z",
                         {MakeOutline({{0, 0}, {10000, 0}, {10000, 10000}}, 1),
                          MakeOutline({{-150, 250, 0.5}, {333, -777}, {1001, 99}, {12, 13}}, 2)});
        Bounds = AddStore(IT_LINE, "Границы", "bounds.q&z", {MakeOutline({{5, 5}, {123456, -98765}}, 3)});
        Segments = AddStore(IT_LINE, "Отрезки", "segs.q&z",
                            {MakeSegment(100, 200, 300, 400, 4), MakeSegment(-5, -6, 7, 8, 5)}, true);
        Signs = AddStore(IT_SIGN, "Знаки", "signs.q&z", {MakeSign(1000, 2000, 0.75, 3, 6), MakeSign(-10, 10, -1, 4, 7)});
        Texts = AddStore(IT_TEXT, "Надписи", "texts.q&z", {MakeText(500, 600, 700, 800, "Улица", 8)});
        Picture = AddElement(*Cadastre, IT_IMAGE, "Снимок");
        Picture->SetFileName(ToStoredPath(Dir.File("photo.bmp")));
        std::filesystem::create_directory(Dir.File("out"));
        Job.TargetPath = ToStoredPath(Dir.File("out"));
    }

    TMapItem* AddStore(uint8_t type, const std::string& name, const std::string& file,
                       std::vector<TAMObject> objects, bool segments = false)
    {
        TMapItem* item = AddElement(*Cadastre, type, name);
        if (auto* line = dynamic_cast<TCADLineLayer*>(item))
            line->SegmentStore = segments;
        item->OpenFile(ToStoredPath(Dir.File(file)));
        auto& layer = dynamic_cast<StoreOutlineLayer&>(*item);
        EXPECT_TRUE(layer.EnsureStoreOpen());
        for (TAMObject& object : objects)
            EXPECT_TRUE(layer.Store()->AddObject(object, true));
        layer.Store()->SetDataOpen(false);
        layer.Close();
        return item;
    }

    // Every file under the folder with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& f : std::filesystem::recursive_directory_iterator(Dir.Path()))
            if (f.is_regular_file())
                files[f.path().string()] = ReadFileBytes(f.path().string());
        return files;
    }

    TTransLayer* EntryOf(const TMapItem* source)
    {
        TTransLayer* found = nullptr;
        auto walk = [&](auto& self, const TObjectList& list) -> void {
            for (int i = 0; i < list.Count(); ++i)
                if (auto* e = list.ItemAs<TTransLayer>(i)) {
                    if (e->Source == source)
                        found = e;
                    self(self, *e);
                }
        };
        walk(walk, Job);
        return found;
    }

    // Answers "Создать новый слой?" and records what the run tells.
    RecordingUi Ui;
    TempDir Dir;
    TMap Map;
    TMapItem* Cadastre = nullptr;
    TMapItem* Plots = nullptr;
    TMapItem* Bounds = nullptr;
    TMapItem* Segments = nullptr;
    TMapItem* Signs = nullptr;
    TMapItem* Texts = nullptr;
    TMapItem* Picture = nullptr;
    TTransform Job;
};
