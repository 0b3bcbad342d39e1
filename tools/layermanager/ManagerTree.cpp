/*
 * Works out what the layer manager shows for an element: picture numbers, node text and look, file
 * facts and scale limits. IsListed tests a single element, ShowsChildren tells whether anything is
 * listed below it, and the two counters combine both for the node text. Only FileExistenceCache
 * keeps state between calls.
 */
#include "tools/layermanager/ManagerTree.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

// File groups are left out here, so ManagerNodeText gives them no counts.
bool IsGroupType(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP;
}

// Layers whose thematic data layers are listed below them.
bool HoldsThematicLayers(uint8_t itemType)
{
    return (itemType >= IT_RASTER && itemType <= 9) || itemType == IT_IMAGE;
}

// Changes only the bytes A to Z, so UTF-8 letters of several bytes stay intact: ".Q&Z" becomes
// ".q&z".
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The extension of a vector layer's data-block file.
constexpr const char* BLOCK_FILE_EXTENSION = ".q&z";

} // namespace

int ManagerImageIndex(uint8_t itemType)
{
    switch (itemType) {
    case IT_GROUP0:
    case IT_GROUP:
        return 2;
    case IT_RASTER:
        return 3;
    case IT_CONTOUR:
        return 4;
    case IT_LINE:
        return 5;
    case IT_SIGN:
        return 6;
    case IT_TEXT:
        return 7;
    case IT_GEOPOINT:
        return 8;
    case IT_MEMO:
        return 9;
    case IT_GRID:
        return 10;
    case IT_NOTE:
        return 11;
    case IT_DBOFORM:
        return 12;
    case IT_GROUP_FILE:
        return 13;
    case IT_IMAGE:
        return 14;
    default:
        return 0;
    }
}

int ManagerStateIndex(const TMapItem& item)
{
    // Visible and active gives 1, visible but inactive 2, hidden but active 3, hidden and inactive
    // 4.
    return 1 + (item.GetVisible() ? 0 : 2) + (item.GetActive() ? 0 : 1);
}

bool IsListed(const TMapObj& element)
{
    return element.AccessOpen();
}

bool ShowsChildren(const TMapObj& element)
{
    if (dynamic_cast<const TMap*>(&element))
        return true;
    auto* item = dynamic_cast<const TMapItem*>(&element);
    return item && (IsGroupType(item->ItemType()) || HoldsThematicLayers(item->ItemType()));
}

int ListedChildCount(const TMapObj& element)
{
    if (!ShowsChildren(element))
        return 0;
    int n = 0;
    for (int i = 0; i < element.Count(); ++i)
        if (const TMapObj* child = element.Child(i); child && IsListed(*child))
            ++n;
    return n;
}

// Counts all levels. A group with one childless layer and a subgroup of two such layers gives 1 +
// (1 + 2) = 4, while ListedChildCount gives 2, so its node text ends in "(2/4)". A closed child
// drops out with everything below it.
int ListedItemCount(const TMapObj& element)
{
    if (!ShowsChildren(element))
        return 0;
    int n = 0;
    for (int i = 0; i < element.Count(); ++i)
        if (const TMapObj* child = element.Child(i); child && IsListed(*child))
            n += 1 + ListedItemCount(*child);
    return n;
}

std::string ManagerNodeText(const TMapObj& element)
{
    auto* item = dynamic_cast<const TMapItem*>(&element);
    const bool counted = dynamic_cast<const TMap*>(&element) || (item && IsGroupType(item->ItemType()));
    if (!counted)
        return element.Name();
    return element.Name() + " (" + std::to_string(ListedChildCount(element)) + "/" +
           std::to_string(ListedItemCount(element)) + ")";
}

// Later rules override earlier ones, so their order matters: activity, visibility, missing file,
// map, selection.
NodeLook ManagerNodeLook(TMapObj& element, bool isMap, bool selected, bool fileExists)
{
    NodeLook look;
    if (auto* item = dynamic_cast<TMapItem*>(&element); item && !isMap) {
        look.Colour = item->IsActiveInTree() ? NodeGreen : NodeBlack;
        if (!item->IsVisibleInTree())
            look.Colour = NodeGrey;
        // An open store keeps its colour whatever `fileExists` says; the missing-file test applies
        // only to a store that is not open.
        if (item->StoreOpen())
            look.Bold = true;
        else if (!IsGroupType(item->ItemType()) && item->ItemType() != IT_GROUP_FILE &&
                 (item->GetFileName().empty() || !fileExists))
            look.Colour = NodeRed;
    }
    if (isMap)
        look = NodeLook{NodeMaroon, false};
    // Selection replaces the colour only, so an open store stays bold.
    if (selected)
        look.Colour = NodeWhite;
    return look;
}

bool FileExistenceCache::Exists(const std::string& localName)
{
    if (localName.empty())
        return false;
    // The disk is asked only when the name is new; a known name keeps its first answer for as long
    // as its entry stays, even if the file appears or vanishes meanwhile.
    auto [it, added] = FKnown.try_emplace(localName, false);
    if (added)
        it->second = FileExists(localName);
    return it->second;
}

std::string FileTimeText(const QDateTime& time)
{
    static constexpr std::array<const char*, 7> DAYS = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    static constexpr std::array<const char*, 12> MONTHS = {"янв", "фев", "мар", "апр", "май", "июн",
                                                           "июл", "авг", "сен", "окт", "ноя", "дек"};
    const QDate date = time.date();
    const QTime clock = time.time();
    // Qt counts weekdays and months from 1, hence the minus one. The time must be valid, since an
    // invalid date gives 0 for both.
    return Format(" %d:%02d:%02d - %d %s %s %02d", clock.hour(), clock.minute(), clock.second(), date.day(),
                  DAYS[static_cast<size_t>(date.dayOfWeek() - 1)], MONTHS[static_cast<size_t>(date.month() - 1)],
                  date.year() % 100);
}

FileFacts ManagerFileFacts(TMapObj& element, bool isMap, bool showObjectCounts)
{
    FileFacts facts;
    auto* item = dynamic_cast<TMapItem*>(&element);
    const bool blockFile = LowerAscii(ExtensionPart(element.GetFileName())) == BLOCK_FILE_EXTENSION;
    // Such a file group shows only its number of direct children, and the disk is not touched.
    if (!blockFile && item && item->ItemType() == IT_GROUP_FILE) {
        facts.Count = std::to_string(element.Count());
        return facts;
    }
    const std::string local = element.LocalFileName();
    if (!local.empty() && FileExists(local)) {
        // When the size cannot be read, only the time is filled in.
        if (const std::optional<int64_t> size = FileSizeBytes(local); size && *size >= 0)
            facts.Size = " " + std::to_string(*size) + " байт";
        facts.Time = FileTimeText(QFileInfo(QString::fromStdString(local)).lastModified());
    } else {
        facts.Size = "???";
        facts.Time = "???";
    }
    // Block files get this text even when the file is missing. Objects are counted only on
    // request, and not for the map.
    if (blockFile)
        facts.Count = !isMap && showObjectCounts ? std::to_string(element.GetObjectCount()) + " объектов"
                                                 : "*** отключено ***";
    return facts;
}

std::optional<double> ParseScaleLimit(const std::string& text)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed == "-")
        return std::nullopt;
    return StrToFloat(trimmed);
}

std::string ScaleLimitText(double limit)
{
    const double rounded = std::nearbyint(limit);
    // Infinity, NaN and values beyond the bound are kept away from the integer cast, which is
    // undefined for what int64_t cannot hold. An ordinary limit such as 1000.4 is shown as "1000".
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e15)
        return FloatToStr(limit);
    return std::to_string(static_cast<int64_t>(rounded));
}
