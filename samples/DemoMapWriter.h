#pragma once
// Writes the demo: a small survey plan of a few street blocks with its style
// library, simple style file, palette, style list, users file, attribute
// table and raster sheets, all through the program's own writers, and the
// settings file that makes the program open it, with the attribute-search
// setting of the program's map search.
//
// The plan lies in a local system in metres (X north, Y east): a square of
// DEMO_SIDE metres whose south-west corner is (DEMO_SOUTH_X, DEMO_WEST_Y),
// crossed by four streets each way; the blocks between them are cut into
// parcels. Stores keep hundredths of a metre.

#include <string>

inline constexpr double DEMO_SOUTH_X = 12000;
inline constexpr double DEMO_WEST_Y = 8000;
inline constexpr double DEMO_SIDE = 500;
// The scale denominator of the overall view: the centre of the square at
// 1:4000 shows the whole plan in the map view of the program's window at its
// first size (125 mm of screen for the 500 m side).
inline constexpr double DEMO_OVERALL_SCALE = 4000;

// The user the demo's users file admits (level 3, rights "Vorlan",
// "Администрировать", "координаты").
inline constexpr const char* DEMO_LOGIN = "demo";
inline constexpr const char* DEMO_PASSWORD = "vorlan";

// What the demo holds, for whoever checks it.
inline constexpr int DEMO_STREETS = 8;       // four along X, four along Y
inline constexpr int DEMO_PARCELS = 36;      // 3 × 3 blocks of 2 × 2 parcels
inline constexpr int DEMO_BUILDINGS = 18;    // on every other parcel
inline constexpr int DEMO_SIGNS = 12;
inline constexpr int DEMO_NOTES = 4;
inline constexpr int DEMO_SHEETS = 4;        // 2 × 2 sheets at 1:500
inline constexpr int DEMO_PARCEL_KINDS = 4;  // thematic rules, one per kind

// Names of the demo's files (full names, in the demo folder).
struct DemoFiles {
    std::string Folder;
    std::string Map;
    std::string StyleLibrary;
    std::string SimpleStyles;
    std::string StyleList;
    std::string Palette;
    std::string Users;
    std::string Table;
    std::string RasterCatalogue;
    // The database group list and its one group file: a BDE database over
    // the alias DEMO_ALIAS, whose dataset "Участки" (the dBASE table
    // DataTable, one record per parcel, record code = the parcel's object
    // code) the parcels layer is linked to and draws data cards of.
    std::string DatabaseList;
    std::string DatabaseGroup;
    std::string DataTable;
    // The alias file that names the demo folder; WriteDemoSettings puts the
    // alias into the program's own alias file too.
    std::string Aliases;
    // The street base of the map's address data (see DemoAddresses.h).
    std::string StreetBase;
};

// The alias of the demo's database and the full name of its dataset.
inline constexpr const char* DEMO_ALIAS = "VorlanDemo";
inline constexpr const char* DEMO_DATASET = "Демо.Участки";

// The names WriteDemoMap gives the files in `folder`.
DemoFiles DemoFilesIn(const std::string& folder);

// Writes every file of the demo into `folder` (made when missing), over
// what is there. The folder should be given as an absolute name: the style
// list and the parcels' table link keep full names, as the program stores
// them; a folder whose table name would not fit the link raises Exception
// before anything is written. The program's switches are left as they were
// found.
DemoFiles WriteDemoMap(const std::string& folder);

// Writes (or updates) the program's settings file `iniFileName` so that the
// program finds the demo's users file, palette, simple style file, style
// list and database list, and opens the demo map at start. Only keys that
// name no usable file are changed; the rest of the file is kept. The alias
// file beside the settings (the program's folder) gets the demo's alias when
// it has none of that name that reaches a folder.
// The program's folder gets the demo's attribute-search settings
// (DBFindSet.bin, one setting over the parcels' table) unless it has such a
// file already.
void WriteDemoSettings(const DemoFiles& files, const std::string& iniFileName);
