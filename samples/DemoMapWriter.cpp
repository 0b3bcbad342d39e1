#include "samples/DemoMapWriter.h"

#include "samples/DemoAddresses.h"

#include "app/users/PasswordDigest.h"
#include "app/users/UsersFile.h"
#include "database/search/TDBFindList.h"
#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "database/tree/TMapLinkInfo.h"
#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "foundation/persistence/TStrList.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLIDashLine.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styleitems/TPIEllipse.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styleitems/TPIRect.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/db/DbAliases.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"
#include "samples/RasterSheetGenerator.h"

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Style codes of the style library (areas, lines, signs) and of the simple
// style file (texts: kind 3 × 100000 + n, as the style editor numbers them).
constexpr int32_t PARCEL_STYLE = 401;
constexpr int32_t BUILDING_STYLE = 402;
constexpr int32_t STREET_EDGE_STYLE = 301;
constexpr int32_t STREET_AXIS_STYLE = 302;
constexpr int32_t WELL_SIGN = 501;
constexpr int32_t TREE_SIGN = 502;
constexpr int32_t STATION_SIGN = 503;
constexpr int32_t STREET_NAME_STYLE = 300001;
constexpr int32_t NOTE_STYLE = 300002;

// Every style variant is drawn at any scale (a style with one variant uses
// it for all); this is the scale the sizes were chosen for.
constexpr double STYLE_SCALE = 1000;

// Colours, 0x00BBGGRR.
constexpr int32_t PARCEL_FILL = 0xE6F0F5;
constexpr int32_t PARCEL_OUTLINE = 0x303030;
constexpr int32_t BUILDING_FILL = 0x8C8CDC;
constexpr int32_t BUILDING_OUTLINE = 0x000000;
constexpr int32_t STREET_EDGE = 0x404040;
constexpr int32_t STREET_AXIS = 0x808080;
constexpr uint32_t SHEET_INK = 0xD8D8D8;

// The grid: streets every BLOCK_STEP metres, STREET_WIDTH wide, their axes
// FIRST_AXIS from the south and west edges; each block is cut into 2 × 2
// parcels.
constexpr double FIRST_AXIS = 25;
constexpr double BLOCK_STEP = 150;
constexpr double STREET_WIDTH = 20;
constexpr int AXES = 4;
constexpr int BLOCKS = AXES - 1;
constexpr double STREET_NAME_HEIGHT = 8;
constexpr double HOUSE_NUMBER_HEIGHT = 4;

// The street base lists the streets along Y first, then those along X.
const char* const* const STREETS_ALONG_Y = DEMO_STREET_NAMES;
const char* const* const STREETS_ALONG_X = DEMO_STREET_NAMES + AXES;
static_assert(DEMO_STREET_COUNT == 2 * AXES);

struct ParcelKind {
    const char* Name;
    int32_t Color;
};
const ParcelKind PARCEL_KINDS[DEMO_PARCEL_KINDS] = {
    {"жилой", 0x9FD8FF},       // light orange
    {"сад", 0x90D890},         // green
    {"огород", 0x80C0E0},      // tan
    {"общественный", 0xD8B0F0}, // pink
};
const char* const OWNERS[] = {"Иванов И.И.", "Петрова А.С.", "Сидоров П.В.", "Кузнецова Е.Н.", "Смирнов О.Л.",
                              "Попов Д.А.",  "Волкова Т.М.",  "Фёдоров С.К.",  "Морозова Н.Г."};

// The program's switches that writing notes needs (the simple style file
// gives the notes' font), put back however the writing ends.
class SwitchesScope {
public:
    SwitchesScope() : FSaved(Switches()) {}
    ~SwitchesScope() { Switches() = FSaved; }
    SwitchesScope(const SwitchesScope&) = delete;
    SwitchesScope& operator=(const SwitchesScope&) = delete;

private:
    MapSwitches FSaved;
};

double Axis(int i)
{
    return FIRST_AXIS + BLOCK_STEP * i;
}

// Parcel n (1-based, also its record number in the table): blocks run
// west to east, then south to north; the four parcels of a block likewise.
struct ParcelPlace {
    double SouthX, WestY, NorthX, EastY;
};
ParcelPlace PlaceOf(int n)
{
    const int i = n - 1;
    const int block = i / 4;
    const int quarter = i % 4;
    const int bx = block / BLOCKS;
    const int by = block % BLOCKS;
    const double half = (BLOCK_STEP - STREET_WIDTH) / 2;
    const double south = DEMO_SOUTH_X + Axis(bx) + STREET_WIDTH / 2 + half * (quarter / 2);
    const double west = DEMO_WEST_Y + Axis(by) + STREET_WIDTH / 2 + half * (quarter % 2);
    return {south, west, south + half, west + half};
}

std::string ParcelKindOf(int n)
{
    // Every fifth parcel is public land; the rest cycle through the others.
    if (n % 5 == 0)
        return PARCEL_KINDS[3].Name;
    return PARCEL_KINDS[n % 3].Name;
}

// --- style library ------------------------------------------------------------

// With `thematic`, a thematic layer's colour replaces the fill, so one
// style serves every kind of parcel.
void AddAreaStyle(TStyleFile& file, int32_t code, const char* name, int32_t fill, int32_t outline, bool thematic)
{
    auto style = std::make_unique<TFSContur>();
    style->SetCod(code);
    style->SetName(name);
    auto variant = std::make_unique<TFSSymContur>();
    variant->SetScale(STYLE_SCALE);
    auto element = std::make_unique<TCINorm>(variant.get());
    element->SetColor(fill);
    element->BrushStyle = 0;
    element->OutlineWidth = 0.3;
    element->OutlineColor = outline;
    if (thematic)
        element->SetOverrideTarget(1);
    variant->Add(std::move(element));
    style->Add(std::move(variant));
    file.Root().Add(std::move(style));
}

// The element is made by the caller with the variant as its owner.
template <typename Element, typename Setup>
void AddLineStyle(TStyleFile& file, int32_t code, const char* name, Setup setup)
{
    auto style = std::make_unique<TFSLine>();
    style->SetCod(code);
    style->SetName(name);
    auto variant = std::make_unique<TFSSymbolLine>();
    variant->SetScale(STYLE_SCALE);
    auto element = std::make_unique<Element>(variant.get());
    setup(*element);
    variant->Add(std::move(element));
    style->Add(std::move(variant));
    file.Root().Add(std::move(style));
}

// A point style with one variant, which `setup` fills with primitives.
template <typename Setup> void AddSignStyle(TStyleFile& file, int32_t code, const char* name, Setup setup)
{
    auto style = std::make_unique<TFSPoint>();
    style->SetCod(code);
    style->SetName(name);
    auto variant = std::make_unique<TFSSymbol>();
    variant->SetScale(STYLE_SCALE);
    setup(*variant);
    style->Add(std::move(variant));
    file.Root().Add(std::move(style));
}

// A filled primitive added to the sign: outline and fill colours, outline
// width in mm (0: no outline pen). Owned by the variant.
template <typename Item> Item& AddFilled(TFSSymbol& variant, int32_t line, int32_t fill, double width)
{
    auto item = std::make_unique<Item>(&variant);
    Item& raw = *item;
    raw.SetLineColor(line);
    raw.SetFonColor(fill);
    raw.SetLineWidth(width);
    raw.SetStat(TPointItem::STAT_FILLED);
    variant.Add(std::move(item));
    return raw;
}

// A filled circle about the sign's point, radius in mm.
void AddCircle(TFSSymbol& sign, int32_t line, int32_t fill, double width, double radius)
{
    TPIEllipse& circle = AddFilled<TPIEllipse>(sign, line, fill, width);
    circle.r1 = circle.r2 = radius;
}

void WriteStyleLibrary(const std::string& fileName)
{
    TStyleFile file;
    file.SetRootName("Демонстрационные стили");
    AddAreaStyle(file, PARCEL_STYLE, "Участок", PARCEL_FILL, PARCEL_OUTLINE, true);
    AddAreaStyle(file, BUILDING_STYLE, "Здание", BUILDING_FILL, BUILDING_OUTLINE, false);

    AddLineStyle<TLINormLine>(file, STREET_EDGE_STYLE, "Кромка проезжей части", [](TLINormLine& edge) {
        edge.SetLineColor(STREET_EDGE);
        edge.SetLineWidth(0.4);
    });
    AddLineStyle<TLIDashLine>(file, STREET_AXIS_STYLE, "Ось улицы", [](TLIDashLine& axis) {
        axis.SetLineColor(STREET_AXIS);
        axis.SetLineWidth(0.2);
        axis.DashPeriod = 4;
        axis.DashLength = 2.5;
    });

    // Signs in millimetres on paper around their point, y downwards.
    AddSignStyle(file, WELL_SIGN, "Колодец", [](TFSSymbol& sign) {
        AddCircle(sign, 0x800000, 0xFFFFFF, 0.3, 1.2);
        AddCircle(sign, 0x800000, 0x800000, 0, 0.4);
    });
    AddSignStyle(file, TREE_SIGN, "Дерево", [](TFSSymbol& sign) { AddCircle(sign, 0x006000, 0x00A000, 0.2, 1.5); });
    AddSignStyle(file, STATION_SIGN, "Пункт съёмочной сети", [](TFSSymbol& sign) {
        TPIPolygon& triangle = AddFilled<TPIPolygon>(sign, 0x000000, 0x0000C0, 0.25);
        triangle.AddPoint(0, -1.8);
        triangle.AddPoint(1.6, 1.0);
        triangle.AddPoint(-1.6, 1.0);
        TPIRect& centre = AddFilled<TPIRect>(sign, 0x000000, 0x000000, 0);
        centre.x1 = centre.y1 = -0.25;
        centre.x2 = centre.y2 = 0.25;
    });
    file.SaveToFile(fileName);
}

// --- simple style file, palette, style list, users ------------------------------

std::unique_ptr<TTextStyle> TextStyle(int32_t code, const char* name, uint8_t scalable, int32_t size,
                                      uint32_t color, uint8_t fontStyle)
{
    auto style = std::make_unique<TTextStyle>();
    style->Code = code;
    style->Name = name;
    style->Scalable = scalable;
    style->Rotatable = 1;
    style->Size = size;
    style->FaceName = "DejaVu Sans";
    style->TextColor = color;
    style->FontStyle = fontStyle;
    style->SetCyrillic(true);
    return style;
}

void FillSimpleStyles(TFileStyle& styles)
{
    // Street names are spread over their stored baselines, so they grow and
    // shrink with the map; notes keep their stored height.
    styles.Add(TextStyle(STREET_NAME_STYLE, "Названия улиц", 1, 16, 0x202020, TTextStyle::STYLE_ITALIC));
    styles.Add(TextStyle(NOTE_STYLE, "Сноски", 0, 10, 0x600000, 0));
}

void WriteSimpleStyles(const TFileStyle& styles, const std::string& fileName)
{
    SafeSaveStream file(fileName);
    styles.SaveToStream(file);
    file.Commit();
}

void WritePalette(const std::string& fileName)
{
    // The 216 colours of a 6 × 6 × 6 cube, then greys up to the 255 entries
    // a palette file holds.
    std::string text;
    int entries = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b, ++entries)
                text += std::to_string(r * 51) + " " + std::to_string(g * 51) + " " + std::to_string(b * 51) + "\n";
    for (int i = 0; entries < 255; ++i, ++entries) {
        const std::string v = std::to_string(8 + i * 6);
        text += v + " " + v + " " + v + "\n";
    }
    SafeSaveStream file(fileName);
    file.WriteBytes(text);
    file.Commit();
}

void WriteStyleList(const std::string& styleLibrary, const std::string& fileName)
{
    TStrList list;
    list.Add(styleLibrary);
    SafeSaveStream file(fileName);
    list.SaveToStream(file);
    file.Commit();
}

void WriteUsers(const std::string& fileName)
{
    UsersFile users;
    users.FileName = fileName;
    users.RightNames = {"Vorlan", "Администрировать", "координаты"};
    UsersFileUser user;
    user.Login = DEMO_LOGIN;
    user.FirstName = "Анна";
    user.Patronymic = "Сергеевна";
    user.Surname = "Демидова";
    user.Position = "инженер-геодезист";
    user.Active = true;
    user.Level = 3;
    user.Digest = UserPasswordDigest(DEMO_PASSWORD);
    user.Rights = users.RightNames;
    users.Users.push_back(user);
    SaveUsersFile(users);
}

// --- attribute table -----------------------------------------------------------

struct FieldSpec {
    const char* Name;
    uint8_t Kind;
    int16_t Size; // characters
};
const FieldSpec PARCEL_FIELDS[] = {
    {"NUMBER", POLE_NUMBER, 4},
    {"KIND", POLE_STRING, 16},
    {"OWNER", POLE_STRING, 30},
    {"AREA", POLE_NUMBER, 8},
};

// Caption, column, type number and size of the dataset's fields.
struct DataFieldSpec {
    const char* Caption;
    const char* Column;
    FieldType Type;
    int Size; // as the column has it
};
const DataFieldSpec DATA_FIELDS[] = {
    {"Номер", "NUMBER", FieldType::Integer, 4},
    {"Назначение", "KIND", FieldType::String, 16},
    {"Владелец", "OWNER", FieldType::String, 30},
    {"Площадь", "AREA", FieldType::Integer, 8},
};

// The parcels once more as a dBASE table of the demo's database: one
// record per parcel in parcel order, NUMBER being the parcel's object code,
// which the dataset links the records to the map by.
void WriteDataTable(const std::string& fileName)
{
    std::vector<FieldDef> columns;
    for (const DataFieldSpec& spec : DATA_FIELDS)
        columns.push_back({spec.Column, spec.Type == FieldType::Integer ? FieldKind::Integer : FieldKind::String,
                           spec.Size, 0});
    CreateTable(fileName, columns);
    TableDataSet data(fileName);
    data.Open();
    for (int n = 1; n <= DEMO_PARCELS; ++n) {
        const ParcelPlace p = PlaceOf(n);
        data.Append();
        data.FieldByName("NUMBER").SetAsText(std::to_string(n));
        data.FieldByName("KIND").SetAsText(ParcelKindOf(n));
        data.FieldByName("OWNER").SetAsText(OWNERS[n % std::size(OWNERS)]);
        data.FieldByName("AREA").SetAsText(std::to_string(int(std::lround((p.NorthX - p.SouthX) * (p.EastY - p.WestY)))));
        data.Post();
    }
    data.Close();
}

void WriteAliases(const DemoFiles& files)
{
    DbAliases aliases(files.Aliases);
    aliases.Add({DEMO_ALIAS, "STANDARD", files.Folder, "Демонстрационный план"});
    aliases.Save();
}

// The card of a parcel: number, owner and area, values only, centred on the
// parcel and of one size at every scale (it fits the parcel at the overall
// view); neither leader nor frame, since the card stands on its parcel and
// its colour shows through.
void AddParcelCard(TMDataSet& dataSet)
{
    auto* form = static_cast<TMapForm*>(dataSet.ViewForms().AddNew());
    form->SetName("Карточка участка");
    form->SetBaseScale(1 / DEMO_OVERALL_SCALE);
    form->SetScaled(false);
    form->Carrier().SetOutputMode(TCarrier::OUTPUT_NEVER);
    form->Card().SetBackgroundType(TMCard::BACKGROUND_NONE);
    double top = -6;
    for (const char* caption : {"Номер", "Владелец", "Площадь"}) {
        auto* field = static_cast<TMViewField*>(form->Fields().AddNew());
        field->SetName(caption);
        field->SetFieldName(caption);
        field->NameFont().SetVisible(false);
        field->SetDataX(0);
        field->SetDataY(top);
        field->SetDataW(24);
        field->SetDataH(4);
        TMFontInfo& font = field->DataFont();
        font.SetName("DejaVu Sans");
        font.SetHeight(2);
        font.SetHorzAlign(1);
        font.SetColor(0x00402000);
        top += 4;
    }
}

// The database group list of the demo: one group holding a BDE database over
// the demo's alias with the parcels' dataset, written through the tree's own
// writers.
void WriteDatabaseGroups(const DemoFiles& files)
{
    TMDBGroupList root(nullptr);
    auto* group = static_cast<TMDBGroup*>(root.AddNew());
    group->SetFileName(files.DatabaseGroup);
    group->SetNote("Демонстрационные данные");
    auto* database = static_cast<TmBDEBase*>(group->AddNewByCode(TmBDEBase::StaticClass().ClassCode()));
    database->SetName("Демо");
    database->SetAliasName(DEMO_ALIAS);
    database->SetDatabaseName("Демо");
    auto* table = static_cast<TMBDETable*>(database->Tables()->AddNew());
    table->SetName("Участки");
    table->SetNote("Участки демонстрационного плана");
    table->SetTableName(FileNamePart(files.DataTable));
    for (const DataFieldSpec& spec : DATA_FIELDS) {
        auto* field = static_cast<TMField*>(table->Fields().AddNewByCode(table->GetFieldClass().ClassCode()));
        field->SetName(spec.Caption);
        field->SetDataName(spec.Column);
        field->SetFieldType(static_cast<int>(spec.Type));
        field->SetSize(spec.Size);
    }
    table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
    table->MapLink().SetField1("Номер");
    AddParcelCard(*table);
    root.SaveToFile(files.DatabaseList);
}

void WriteParcelTable(const std::string& fileName)
{
    TDataBaseSet set;
    set.ChangeDataFile(fileName);
    set.SetDisplayName("Участки");
    for (const FieldSpec& spec : PARCEL_FIELDS) {
        // The table's columns carry the names the fields show.
        auto field = std::make_unique<TDBPole>();
        field->Name = field->ColumnName = spec.Name;
        field->Kind = spec.Kind;
        field->Size = spec.Size;
        set.Add(std::move(field));
    }
    set.CreateTable();
    for (int n = 1; n <= DEMO_PARCELS; ++n) {
        const ParcelPlace p = PlaceOf(n);
        set.Append();
        set.SetFieldTextByName("NUMBER", std::to_string(n));
        set.SetFieldTextByName("KIND", ParcelKindOf(n));
        set.SetFieldTextByName("OWNER", OWNERS[n % std::size(OWNERS)]);
        set.SetFieldTextByName("AREA", std::to_string(int(std::lround((p.NorthX - p.SouthX) * (p.EastY - p.WestY)))));
        set.Post();
    }
    set.SaveSetFile();
    set.SetActive(false);
}

// The street base of the address search, in the system's own table format:
// one record per street, the record number being the street's code.
void WriteStreetBase(const std::string& fileName)
{
    TDataFile table(fileName);
    table.AddDesk("NAME", "NAME", 60);
    table.AddDesk("SECOND", "SECOND", 60);
    table.AddDesk("THIRD", "THIRD", 60);
    table.CreateFile();
    for (const char* name : DEMO_STREET_NAMES) {
        table.Append();
        table.SetValue(0, name);
        table.SetValue(1, DEMO_STREET_SECOND);
        table.Post();
    }
    table.Close();
}

// The attribute-search settings of the program: one page over the parcels'
// own table, searched by owner or number.
void WriteFindSettings(const std::string& fileName)
{
    TDBFindList list;
    auto item = std::make_unique<TDBFindItem>();
    item->SetName(DEMO_FIND_SETTING);
    item->SetDataSetName(DEMO_FIND_SET);
    item->SetDefaultField(DEMO_FIND_SEARCH[0]);
    item->VisibleFields().assign(std::begin(DEMO_FIND_VISIBLE), std::end(DEMO_FIND_VISIBLE));
    item->SearchFields().assign(std::begin(DEMO_FIND_SEARCH), std::end(DEMO_FIND_SEARCH));
    list.AddItem(std::move(item));
    list.SaveToFile(fileName);
}

// --- the map ---------------------------------------------------------------------

TMapGroup* AddGroup(TMap& map, const char* name)
{
    auto group = std::make_unique<TMapGroup>(&map);
    group->SetName(name);
    TMapGroup* raw = group.get();
    map.Add(std::move(group));
    return raw;
}

// A layer whose store is made in the folder: created under its full name,
// then left with the name relative to the map, which is how the map finds
// it again wherever the demo folder is.
template <typename Layer>
Layer* AddStoreLayer(TMapObj& parent, const char* name, const std::string& folder, const std::string& file)
{
    auto layer = std::make_unique<Layer>(&parent);
    Layer* raw = layer.get();
    raw->SetName(name);
    parent.Add(std::move(layer));
    raw->SetFileName(folder + "/" + file);
    raw->CreateFile();
    return raw;
}

template <typename Layer> void FinishStoreLayer(Layer& layer, const std::string& file)
{
    layer.Close();
    layer.SetFileName(file);
}

// A new object of a stored kind; a code above 0 goes with it into the store
// through a locator of no layer (the record number of its card).
std::unique_ptr<TEditObj> NewObject(uint8_t kind, int32_t code = 0)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(kind);
    obj->SetSkipDuplicates(false);
    if (code > 0) {
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_OUTLINE;
        locator->SetObjectCode(code);
        obj->SetLocator(std::move(locator));
    }
    return obj;
}

void AddRectangle(TMapLayer& layer, double south, double west, double north, double east, int32_t code)
{
    auto obj = NewObject(EDIT_CONTOUR, code);
    // Counter-clockwise on the map (X up, Y right).
    obj->AddPoint(south, west);
    obj->AddPoint(south, east);
    obj->AddPoint(north, east);
    obj->AddPoint(north, west);
    layer.AddObject(*obj);
}

void AddLine(TMapLayer& layer, double x1, double y1, double x2, double y2)
{
    auto obj = NewObject(EDIT_LINE);
    obj->AddPoint(x1, y1);
    obj->AddPoint(x2, y2);
    layer.AddObject(*obj);
}

void AddStreets(TMapGroup& group, const std::string& folder)
{
    const double south = DEMO_SOUTH_X, west = DEMO_WEST_Y;
    const double north = south + DEMO_SIDE, east = west + DEMO_SIDE;
    const double half = STREET_WIDTH / 2;

    auto* edges = AddStoreLayer<TCADLineLayer>(group, "Кромки проезжей части", folder, "edges.&qz");
    edges->SetLayerStyleCode(STREET_EDGE_STYLE);
    auto* axes = AddStoreLayer<TCADLineLayer>(group, "Оси улиц", folder, "axes.&qz");
    axes->SetLayerStyleCode(STREET_AXIS_STYLE);
    auto* names = AddStoreLayer<TTextLayer>(group, "Названия улиц", folder, "names.&qz");
    names->SetStyleCode(STREET_NAME_STYLE);

    for (int i = 0; i < AXES; ++i) {
        const double x = south + Axis(i);
        const double y = west + Axis(i);
        AddLine(*axes, x, west, x, east);
        AddLine(*axes, south, y, north, y);
        for (double side : {-half, half}) {
            AddLine(*edges, x + side, west, x + side, east);
            AddLine(*edges, south, y + side, north, y + side);
        }
    }

    // A scalable name spreads over its baseline: a character is as wide as
    // the baseline's length over the character count, and its height follows
    // from the font's proportions (about twice the width).
    auto addName = [&](const std::string& text, double baseX, double baseY, double dirX, double dirY) {
        const double length = STREET_NAME_HEIGHT / 2 * double(Utf8Length(text));
        auto obj = NewObject(EDIT_TEXT);
        obj->SetText(text);
        obj->Points().Base = {baseX, baseY};
        obj->Points().Direction = {baseX + dirX * length, baseY + dirY * length};
        names->AddObject(*obj);
    };
    for (int i = 0; i < AXES; ++i) {
        // Each name on the stretch of another block, so that they do not
        // line up; the baseline half a height off the axis, so the letters
        // stand across it. Streets along Y read eastwards, along X upwards.
        const double x = south + Axis(i) - STREET_NAME_HEIGHT / 2;
        addName(STREETS_ALONG_Y[i], x, west + Axis(i % BLOCKS) + 45, 0, 1);
        const double y = west + Axis(i) + STREET_NAME_HEIGHT / 2;
        addName(STREETS_ALONG_X[i], south + Axis((i + 1) % BLOCKS) + 80, y, 1, 0);
    }

    FinishStoreLayer(*edges, "edges.&qz");
    FinishStoreLayer(*axes, "axes.&qz");
    FinishStoreLayer(*names, "names.&qz");
}

// The condition operator "=" of a thematic rule.
constexpr uint8_t OPERATOR_EQUAL = 2;

void AddThematicRules(TCADPolyLayer& parcels)
{
    auto thematic = std::make_unique<TDBOformLayer>(&parcels);
    thematic->SetName("Назначение участков");
    thematic->Mode = DBOFORM_RULES;
    thematic->SetShowUnlinked(true);
    for (const ParcelKind& kind : PARCEL_KINDS) {
        auto rule = std::make_unique<TDBOformItem>();
        rule->Style = 0;
        rule->Color = kind.Color;
        rule->Condition.TableName = DEMO_DATASET;
        rule->Condition.FieldName = "Назначение";
        // The comparison is made on upper-cased texts.
        rule->Condition.Operator = OPERATOR_EQUAL;
        rule->Condition.CompareText = kind.Name;
        thematic->Add(std::move(rule));
    }
    parcels.Add(std::move(thematic));
}

void AddCadastre(TMapGroup& group, const std::string& folder, const std::string& tableFile)
{
    auto* parcels = AddStoreLayer<TCADPolyLayer>(group, "Участки", folder, "parcels.&qz");
    parcels->SetLayerStyleCode(PARCEL_STYLE);
    // No colour of the layer's own: parcels no rule colours keep the style's.
    parcels->SetLayerColor(0xFFFFFFFF);
    for (int n = 1; n <= DEMO_PARCELS; ++n) {
        const ParcelPlace p = PlaceOf(n);
        AddRectangle(*parcels, p.SouthX, p.WestY, p.NorthX, p.EastY, n);
    }
    // The dataset link comes first (it is the layer's link: cards and the
    // thematic rules read the dataset); the table link stays beside it for
    // the table tools.
    parcels->Links().SetDataSetLink(true);
    parcels->Links().SetDataSetName(DEMO_DATASET);
    auto link = std::make_unique<TDBLink>(parcels);
    link->SetName("Участки");
    link->SetFileName(tableFile);
    link->LinkFlags = 1;
    parcels->Links().Add(std::move(link));
    parcels->SetDataView(true);
    AddThematicRules(*parcels);

    // A house on every other parcel, 14 × 10 m, set back 6 m from the
    // parcel's north and west sides.
    auto* buildings = AddStoreLayer<TCADPolyLayer>(group, "Здания", folder, "buildings.&qz");
    buildings->SetLayerStyleCode(BUILDING_STYLE);
    for (int n = 1; n <= DEMO_PARCELS; n += 2) {
        const ParcelPlace p = PlaceOf(n);
        AddRectangle(*buildings, p.NorthX - 16, p.WestY + 6, p.NorthX - 6, p.WestY + 20, 0);
    }

    auto* notes = AddStoreLayer<TNoteLayer>(group, "Сноски", folder, "notes.&qz");
    notes->SetStyleCode(NOTE_STYLE);
    notes->NoteType = 0;
    notes->LeaderBase = 1;
    notes->TextHeight = 6;
    notes->TextTemplate.SetText("Уч. [NUMBER]\r[OWNER]");
    notes->SourceLayerName.SetText(parcels->Name());
    const int noted[DEMO_NOTES] = {1, 11, 22, 36};
    for (int n : noted) {
        const ParcelPlace p = PlaceOf(n);
        auto obj = NewObject(EDIT_NOTE);
        obj->SetText("Уч. " + std::to_string(n) + "\r" + OWNERS[n % std::size(OWNERS)]);
        TEditObj::NoteData& note = obj->Note();
        note.Target = {(p.SouthX + p.NorthX) / 2, (p.WestY + p.EastY) / 2};
        note.Anchor = {note.Target.X + 18, note.Target.Y + 8};
        note.TextHeight = notes->TextHeight;
        note.TextAngle = 0;
        note.HAlign = 0;
        note.VAlign = 24;
        note.Attach = 0;
        notes->AddObject(*obj);
    }

    FinishStoreLayer(*parcels, "parcels.&qz");
    FinishStoreLayer(*buildings, "buildings.&qz");
    FinishStoreLayer(*notes, "notes.&qz");
}

// The house numbers of the address search: one text per building, coded
// with its street's code, in the street names' style.
void AddHouseNumbers(TMapGroup& group, const std::string& folder)
{
    auto* houses = AddStoreLayer<TTextLayer>(group, DEMO_HOUSE_LAYER, folder, DEMO_HOUSE_FILE);
    houses->SetStyleCode(STREET_NAME_STYLE);
    for (const DemoHouse& house : DEMO_HOUSES) {
        const double length = HOUSE_NUMBER_HEIGHT / 2 * double(Utf8Length(house.Number));
        auto obj = NewObject(EDIT_TEXT, house.StreetCode);
        obj->SetText(house.Number);
        obj->Points().Base = {house.X, house.Y};
        obj->Points().Direction = {house.X, house.Y + length};
        houses->AddObject(*obj);
    }
    FinishStoreLayer(*houses, DEMO_HOUSE_FILE);
}

void AddAddressData(TMap& map, const std::string& streetBase)
{
    TAdressData& data = map.AddressData();
    data.StreetBaseName.SetText(streetBase);
    auto item = std::make_unique<TAdressItem>();
    item->LayerName.SetText(DEMO_HOUSE_LAYER);
    data.Add(std::move(item));
}

void AddSigns(TMapGroup& group, const std::string& folder)
{
    auto* signs = AddStoreLayer<TSymLayer>(group, "Условные знаки", folder, "signs.&qz");
    struct Sign {
        double X, Y; // metres from the south-west corner
        int32_t Number;
    };
    // Wells at crossings, trees along the streets, survey stations at the
    // corners of the plan.
    const Sign placed[DEMO_SIGNS] = {
        {Axis(1) + 6, Axis(1) + 6, WELL_SIGN},  {Axis(2) + 6, Axis(2) - 6, WELL_SIGN},
        {Axis(1) - 6, Axis(3) + 6, WELL_SIGN},  {Axis(0) + 14, 60, TREE_SIGN},
        {Axis(0) + 14, 90, TREE_SIGN},          {Axis(0) + 14, 120, TREE_SIGN},
        {Axis(3) - 14, 210, TREE_SIGN},         {Axis(3) - 14, 240, TREE_SIGN},
        {8, 8, STATION_SIGN},                   {8, DEMO_SIDE - 8, STATION_SIGN},
        {DEMO_SIDE - 8, 8, STATION_SIGN},       {DEMO_SIDE - 8, DEMO_SIDE - 8, STATION_SIGN},
    };
    for (const Sign& s : placed) {
        auto obj = NewObject(EDIT_CONV_SIGN);
        obj->Points().Base = {DEMO_SOUTH_X + s.X, DEMO_WEST_Y + s.Y};
        obj->Points().Direction = {DEMO_SOUTH_X + s.X, DEMO_WEST_Y + s.Y + 1};
        obj->SetSignNumber(s.Number);
        obj->SetSignAngle(0);
        signs->AddObject(*obj);
    }
    FinishStoreLayer(*signs, "signs.&qz");
}

void AddRaster(TMapGroup& group, const DemoFiles& files)
{
    RasterCatalogueOptions options;
    options.Folder = files.Folder;
    options.Name = "Планшеты 1:500";
    options.RowCount = 2;
    options.ColCount = 2;
    options.TopX = DEMO_SOUTH_X + DEMO_SIDE;
    options.LeftY = DEMO_WEST_Y;
    options.Scale = 500;
    options.TilePixels = 96;
    WriteRasterCatalogue(options);

    auto layer = std::make_unique<TRastrLayer>(&group);
    layer->SetName("Планшеты");
    layer->SetFileName("raster.mrs");
    // Pale ink, so the plan drawn over the sheets stays readable.
    layer->ImageColor = SHEET_INK;
    group.Add(std::move(layer));
}

void WriteMap(const DemoFiles& files)
{
    TMap map;
    map.SetName("Демонстрационный план");
    map.Description().Add("Квартальная застройка, масштаб 1:500");
    map.SetStyleFileName(FileNamePart(files.StyleLibrary));
    map.SavedView().X = DEMO_SOUTH_X + DEMO_SIDE / 2;
    map.SavedView().Y = DEMO_WEST_Y + DEMO_SIDE / 2;
    map.SavedView().Scale = DEMO_OVERALL_SCALE;

    AddRaster(*AddGroup(map, "Растровая основа"), files);
    AddStreets(*AddGroup(map, "Улицы"), files.Folder);
    TMapGroup* cadastre = AddGroup(map, "Кадастр");
    AddCadastre(*cadastre, files.Folder, files.Table);
    AddHouseNumbers(*cadastre, files.Folder);
    AddAddressData(map, files.StreetBase);
    AddSigns(*AddGroup(map, "Знаки"), files.Folder);
    map.AssignMissingItemCodes();
    map.SaveToFile(files.Map);
}

} // namespace

DemoFiles DemoFilesIn(const std::string& folder)
{
    DemoFiles f;
    f.Folder = folder;
    f.Map = folder + "/demo.map";
    f.StyleLibrary = folder + "/demo.stm";
    f.SimpleStyles = folder + "/demo.mst";
    f.StyleList = folder + "/StyleList.stl";
    f.Palette = folder + "/map.pal";
    f.Users = folder + "/users.bin";
    f.Table = folder + "/parcels.qz&";
    f.RasterCatalogue = folder + "/raster.mrs";
    f.DatabaseList = folder + "/Database.lsb";
    f.DatabaseGroup = folder + "/Демо.dbg";
    f.DataTable = folder + "/parcels.dbf";
    f.Aliases = folder + "/DBAliases.ini";
    f.StreetBase = folder + "/" + DEMO_STREET_BASE;
    return f;
}

DemoFiles WriteDemoMap(const std::string& folder)
{
    const DemoFiles files = DemoFilesIn(folder);
    // The table link keeps its file's full name in a field of fixed size; a
    // longer name would be cut and link the parcels to nothing.
    if (int(Utf8ToBytes(files.Table).size()) > DB_LINK_FILE_CAPACITY)
        throw Exception("Имя папки демонстрационной карты слишком длинное: " + folder);
    std::filesystem::create_directories(folder);
    SwitchesScope switches;

    WriteStyleLibrary(files.StyleLibrary);
    TFileStyle simpleStyles;
    FillSimpleStyles(simpleStyles);
    WriteSimpleStyles(simpleStyles, files.SimpleStyles);
    WritePalette(files.Palette);
    WriteStyleList(files.StyleLibrary, files.StyleList);
    WriteUsers(files.Users);
    WriteParcelTable(files.Table);
    WriteStreetBase(files.StreetBase);
    WriteDataTable(files.DataTable);
    WriteAliases(files);
    WriteDatabaseGroups(files);

    // Notes are laid out in their text style as they are added; no table
    // registry, so the link only records its table.
    Switches().SimpleStyleFile = &simpleStyles;
    Switches().TableSets = nullptr;
    WriteMap(files);
    return files;
}

void WriteDemoSettings(const DemoFiles& files, const std::string& iniFileName)
{
    IniFile ini(iniFileName);
    // A key is pointed at the demo only where it names no file the program
    // could use (missing, empty, or a file that is not there; names resolve
    // against the current folder, as the program resolves them), so a
    // settings file the user has set up keeps his choices.
    auto unusable = [&](const char* section, const char* key) {
        const std::string value = ini.ReadString(section, key, "");
        return value.empty() || !FileExists(ResolveStoredPath(value, CurrentFolder()));
    };
    auto point = [&](const char* section, const char* key, const std::string& fileName) {
        if (unusable(section, key))
            ini.WriteString(section, key, fileName);
    };
    point("Main", "PathUsers", files.Users);
    point("Main", "PaletteFile", files.Palette);
    point("Main", "DefaultStyle", files.SimpleStyles);
    point("MapEdit", "StyleList", files.StyleList);
    point("Main", "DatabaseList", files.DatabaseList);
    // The program reads its aliases from the file in its own folder.
    DbAliases programAliases(FolderPart(iniFileName) + "DBAliases.ini");
    const DbAlias* alias = programAliases.Find(DEMO_ALIAS);
    if (!alias || !DirectoryExists(ResolveStoredPath(alias->Path, CurrentFolder()))) {
        programAliases.Add({DEMO_ALIAS, "STANDARD", files.Folder, "Демонстрационный план"});
        programAliases.Save();
    }
    // The search settings are the program's own, kept in its folder.
    const std::string findSettings = FolderPart(iniFileName) + DEMO_FIND_FILE;
    if (!FileExists(findSettings))
        WriteFindSettings(findSettings);
    if (unusable("MapEdit", "DefaultsMap")) {
        ini.WriteString("MapEdit", "DefaultsMap", files.Map);
        ini.WriteInteger("MapEdit", "VorlanOpenState", 1);
    }
    ini.UpdateFile();
}
