/*
 * Turns plain point lists into objects under edit and reads a layer's stored objects back as the
 * same kind of lists, so a test can compare the two.
 */
#include "tests/mapmodel/layers/LayerEditTestSupport.h"

#include "mapmodel/layers/StoreOutlineLayer.h"

std::unique_ptr<TEditObj> NewObj(uint8_t kind, const Points& points, int32_t code)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(kind);
    // Set before the points go in, so that repeated points stay in the list.
    obj->SetSkipDuplicates(false);
    for (const Pt& p : points)
        obj->AddArcPoint(p.X, p.Y, p.Arc);
    // With code 0 the object gets no locator at all.
    if (code > 0) {
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_OUTLINE;
        locator->SetObjectCode(code);
        obj->SetLocator(std::move(locator));
    }
    return obj;
}

Points PointsOf(const TEditObj& obj)
{
    Points points;
    for (int i = 0; i < obj.Count(); ++i)
        points.push_back({obj.GetX(i), obj.GetY(i), obj.GetArcValue(i)});
    return points;
}

std::vector<std::pair<int32_t, Points>> ObjectsOf(StoreOutlineLayer& layer)
{
    std::vector<std::pair<int32_t, Points>> objects;
    for (TEditObjPtr obj = layer.FindFirstObject(); obj; obj = layer.FindNextObject())
        objects.emplace_back(obj->GetObjectCode(), PointsOf(*obj));
    return objects;
}

std::map<int32_t, Points> ContentOf(StoreOutlineLayer& layer)
{
    std::map<int32_t, Points> content;
    // A code met twice keeps the points of the later object.
    for (auto& [code, points] : ObjectsOf(layer))
        content[code] = points;
    return content;
}
