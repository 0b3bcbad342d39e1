#pragma once
// What the layer manager's tree and main page show for one element, apart
// from any widget: node texts, images, state images, colours and the facts
// of the element's file. The window asks these for every node it builds.

#include <QDateTime>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class TMapItem;
class TMapObj;

// Image in ilMapItem by item type (the map's own node uses MapNodeImage).
inline constexpr int MapNodeImage = 1;
inline constexpr int MapNodeState = 1;
int ManagerImageIndex(uint8_t itemType);
// State image in ilMapState: 1 visible and active, 2 visible only, 3 active
// only, 4 neither.
int ManagerStateIndex(const TMapItem& item);

// The element is listed with the elements below it: the map, groups of item
// type 0 or 1, and layers of item types 2 to 9 and 16 with their thematic
// data layers. Elements closed to the current user are never listed.
bool ShowsChildren(const TMapObj& element);
bool IsListed(const TMapObj& element);
// Direct children and all elements below the element that are listed.
int ListedChildCount(const TMapObj& element);
int ListedItemCount(const TMapObj& element);
// The map and groups of item type 0 or 1: "name (direct/all)"; any other
// element: its name.
std::string ManagerNodeText(const TMapObj& element);

// Colours are 0x00BBGGRR.
inline constexpr uint32_t NodeBlack = 0x000000;
inline constexpr uint32_t NodeGreen = 0x008000;
inline constexpr uint32_t NodeGrey = 0x808080;
inline constexpr uint32_t NodeRed = 0x0000FF;
inline constexpr uint32_t NodeMaroon = 0x000080;
inline constexpr uint32_t NodeWhite = 0xFFFFFF;
struct NodeLook {
    uint32_t Colour = NodeBlack;
    bool Bold = false;
    bool operator==(const NodeLook&) const = default;
};
// How a node is drawn. fileExists tells whether the element's file exists
// (the window looks it up once per fill).
NodeLook ManagerNodeLook(TMapObj& element, bool isMap, bool selected, bool fileExists);

// File existence looked up once per name until cleared.
class FileExistenceCache {
public:
    bool Exists(const std::string& localName);
    void Clear() { FKnown.clear(); }

private:
    std::map<std::string, bool> FKnown;
};

// " h:nn:ss - d ddd mmm yy" with Russian short day and month names, the same
// whatever the user's locale.
std::string FileTimeText(const QDateTime& time);

// lbSizeFile, lbDateTime and lbCountObj for an element.
struct FileFacts {
    std::string Size;
    std::string Time;
    std::string Count;
    bool operator==(const FileFacts&) const = default;
};
FileFacts ManagerFileFacts(TMapObj& element, bool isMap, bool showObjectCounts);

// A scale-limit text: nothing to store for an empty text or "-", else the
// number read in the C locale; a text that is no finite number raises
// EConvertError.
std::optional<double> ParseScaleLimit(const std::string& text);
// The scale limit as shown: the nearest integer without leading blanks.
std::string ScaleLimitText(double limit);
