#pragma once
// The demo's addresses: its street base, its house-number layer and the
// attribute-search setting the demo writer puts beside the program's
// settings. The writer places the house texts from this table, so a search
// that finds a house must come out at its X, Y.

#include <cstdint>

// The street base in the demo folder (the system's own table format): name,
// second and third text per street; the street code is the record number.
inline constexpr const char* DEMO_STREET_BASE = "streets.qz&";
inline constexpr const char* DEMO_STREET_SECOND = "пос. Заречный";
inline constexpr int DEMO_STREET_COUNT = 8;
// Upper case, as the search window's street edit types them, so that the
// beginning of a name typed lists it. In record order, so code = index + 1: the four streets running east
// (Y) from south to north, then the four running north (X) from west to east.
inline constexpr const char* DEMO_STREET_NAMES[DEMO_STREET_COUNT] = {
    "САДОВАЯ УЛ.", "ЛЕСНАЯ УЛ.", "ЦЕНТРАЛЬНАЯ УЛ.", "ШКОЛЬНАЯ УЛ.",
    "РЕЧНОЙ ПЕР.", "МИРА УЛ.",   "ПОЛЕВАЯ УЛ.",     "ЮЖНЫЙ ПЕР.",
};

// The text layer of house numbers (group "Кадастр"), each text carrying its
// street's code as object code.
inline constexpr const char* DEMO_HOUSE_LAYER = "Номера домов";
inline constexpr const char* DEMO_HOUSE_FILE = "houses.&qz";

// A house: the street's code, its number, the base point of its text
// (metres; X north, Y east) and the parcel it stands on. One per building:
// parcels on the north side of a street take odd numbers, on the south side
// even ones, numbered from the west.
struct DemoHouse {
    int32_t StreetCode;
    const char* Number;
    double X;
    double Y;
    int Parcel;
};
inline constexpr int DEMO_HOUSE_COUNT = 18;
inline constexpr DemoHouse DEMO_HOUSES[DEMO_HOUSE_COUNT] = {
    {1, "1", 12086, 8043, 1},  {2, "2", 12151, 8043, 3},  {1, "3", 12086, 8193, 5},
    {2, "4", 12151, 8193, 7},  {1, "5", 12086, 8343, 9},  {2, "6", 12151, 8343, 11},
    {2, "1", 12236, 8043, 13}, {3, "2", 12301, 8043, 15}, {2, "3", 12236, 8193, 17},
    {3, "4", 12301, 8193, 19}, {2, "5", 12236, 8343, 21}, {3, "6", 12301, 8343, 23},
    {3, "1", 12386, 8043, 25}, {4, "2", 12451, 8043, 27}, {3, "3", 12386, 8193, 29},
    {4, "4", 12451, 8193, 31}, {3, "5", 12386, 8343, 33}, {4, "6", 12451, 8343, 35},
};

// The one attribute-search setting, over the parcels' own table
// (parcels.qz&, set name "Участки"), written as DBFindSet.bin into the
// program's folder (beside the settings file) unless one is there. The
// result list shows the search field's text; the labels the visible fields.
inline constexpr const char* DEMO_FIND_SETTING = "Участки";
inline constexpr const char* DEMO_FIND_SET = "Участки";
inline constexpr const char* DEMO_FIND_FILE = "DBFindSet.bin";
inline constexpr const char* DEMO_FIND_VISIBLE[] = {"NUMBER", "KIND", "OWNER", "AREA"};
inline constexpr const char* DEMO_FIND_SEARCH[] = {"OWNER", "NUMBER"};
