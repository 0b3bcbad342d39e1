/*
 * Holds the map's remembered views, starting with blank ones and replacing them all on load.
 */
#include "mapmodel/map/TViewPointList.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TMapViewPoint2.h"
#include "platform/files/Stream.h"

TViewPointList::TViewPointList()
{
    for (int i = 0; i < MAP_VIEW_COUNT; ++i)
        Add(std::make_unique<TMapViewPoint2>());
}

std::unique_ptr<TObjList> TViewPointList::Create() const
{
    return std::make_unique<TViewPointList>();
}

std::unique_ptr<TObject> TViewPointList::NewItem()
{
    return std::make_unique<TMapViewPoint2>();
}

void TViewPointList::LoadFromStream(Stream& stream, bool checkCode)
{
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    // The constructor's ten views go first, so a file with 3 views leaves 3, not 13.
    FreeItems();
    FModified = false;
    int count = stream.ReadI16();
    // Ten views need 280 bytes; a negative count loads nothing.
    if (count > 0 && int64_t(count) * MAP_VIEW_RECORD_SIZE > stream.Remaining())
        ThrowDamagedMap(stream, "число запомненных видов " + std::to_string(count) + " не соответствует файлу");
    // Each view added marks the list modified, as every list load does; so
    // a map reports itself modified after loading.
    for (int i = 0; i < count; ++i) {
        auto view = std::make_unique<TMapViewPoint2>();
        view->LoadFromStream(stream);
        Add(std::move(view));
    }
}

TMapViewPoint2& TViewPointList::View(int index) const
{
    // The unchecked cast relies on every item being a TMapViewPoint2, as the constructor, NewItem
    // and loading make them.
    return static_cast<TMapViewPoint2&>(*Items(index));
}
