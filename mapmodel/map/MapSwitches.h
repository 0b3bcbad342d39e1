#pragma once
// Program-wide values that the shell sets (from its settings file, the log-on
// and the settings dialog) and that the map model reads. They start with the
// defaults the settings have when nothing is stored; the shell overwrites
// them at start-up. GUI thread only, like everything that reads them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFileStyle;
class TMapLayer;
class TStyleFile;

// One set of linked attribute tables shared by the layers that link to the
// same data file. The registry of linked-table sets implements it; tests use
// a fake.
class LinkedTableSet {
public:
    // Takes the set out of the record conditions' lookup cache.
    virtual ~LinkedTableSet();
    virtual std::string DisplayName() const = 0;
    virtual void SetDisplayName(const std::string& name) = 0;
    virtual void SetModified(bool modified) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
    // Replaces the set's content with the description of another data file.
    virtual void AttachDataFile(const std::string& fileName) = 0;
    // Moves to the record with this 1-based number (nothing when the table
    // cannot be opened).
    virtual void GotoRecord(int32_t recordNumber) = 0;
    virtual bool HasField(const std::string& fieldName) const = 0;
    // The field's text in the current record. For a field it does not have
    // a set gives its own placeholder ("поле не задано"); callers that must
    // tell test HasField first.
    virtual std::string GetFieldTextByName(const std::string& fieldName) = 0;
};

// The registry of linked-table sets: one set per data file, reference
// counted; a set lives until its last layer releases it.
class LinkedTableRegistry {
public:
    virtual ~LinkedTableRegistry() = default;
    virtual LinkedTableSet* AcquireSet(const std::string& fileName, TMapLayer* layer) = 0;
    // Nothing when the set is not (or no longer) in the registry.
    virtual void ReleaseSet(LinkedTableSet* set, TMapLayer* layer) = 0;
    // The first open set of that display name (exact comparison); none when
    // there is none.
    virtual LinkedTableSet* FindByName(const std::string&) { return nullptr; }
};

// A dataset of the database object tree to which a layer can be linked.
class MapDataSet {
public:
    // Takes the dataset out of the record conditions' lookup cache.
    virtual ~MapDataSet();
    // "database.dataset".
    virtual std::string FullName() const { return {}; }
    // The text of the named field in the current record; false when the
    // dataset has no such field.
    virtual bool FieldText(const std::string&, std::string&) { return false; }
    // Adds the layer only when it is not yet in the dataset's list.
    virtual void AddLayer(TMapLayer* layer) = 0;
    virtual void RemoveLayer(TMapLayer* layer) = 0;
    virtual int ViewFormCount() const = 0;

    // What the linked export walks: the dataset's own records, opened when
    // closed (SetActive(true); errors of the data layer pass through), from
    // the first to the end, with the record code of each. A dataset without
    // records to walk answers -1, true at the end and -1 as code.
    virtual bool GetActive() const { return false; }
    virtual void SetActive(bool) {}
    virtual int32_t GetRecordCount() { return -1; }
    virtual void First() {}
    virtual void Next() {}
    virtual bool GetEof() { return true; }
    virtual int32_t GetRecordCode() { return -1; }
    // Around a walk, so that controls bound to the dataset do not follow
    // every record.
    virtual void DisableControls() {}
    virtual void EnableControls() {}
};

// The root of the database object tree.
class MapDataSetTree {
public:
    virtual ~MapDataSetTree() = default;
    // The dataset whose full name ("database.dataset") equals the name.
    virtual MapDataSet* FindDataSet(const std::string& fullName) = 0;
};

struct MapSwitches {
    // Section "MapDrawing": number of passes (below 1: one pass) and the pass
    // of each kind of layer without a pass of its own.
    int DrawCount = 0;
    int LineDrawCount = 2;
    int TextDrawCount = 2;
    int SymDrawCount = 2;
    int GeopointDrawCount = 2;
    int DBDrawCount = 2;
    // Section "MapEdit".
    bool FindInLayerReverse = false;
    uint32_t SelLineColor = 0xFF0000;
    int SelLineWidth = 1;
    int ChasheData = 2;
    bool fLineToSymbol = false;
    // Compare layer files' last-write times before drawing, finding and
    // exporting; on when the program starts.
    bool NetworkMode = true;
    bool UseRasterCache = true;
    bool InvertRasterColors = false;
    bool ShowPlanDates = false;
    // Printing flips the rows of raster sheets clipped at the top or bottom
    // (PrintRastrFlip of the settings).
    bool PrintRastrFlip = false;
    // Bit n set: access level n is open to the current user. Until a user has
    // logged on, only the general level 0 is open.
    uint32_t AccessMask = 1;
    // Login of the current user (at most 8 characters); the creator of a new map.
    std::string UserLogin;
    // The program folder (TVorlanCfg.Folder) against which a map with the
    // path-from-parent flag resolves its items' files. Empty: the folder of
    // the executable.
    std::string ProgramFolder;

    // Services of other subsystems; none until the shell installs them. Not
    // owned: they live for the program.
    LinkedTableRegistry* TableSets = nullptr;
    MapDataSetTree* DataSets = nullptr;
    // Entry n of the program's style file registry, or none.
    std::function<TStyleFile*(int index)> StyleFileRegistryEntry;
    // Loads a map's own style file from a style library file; none when it
    // cannot be loaded. The map keeps an empty style file then.
    std::function<std::shared_ptr<TStyleFile>(const std::string& fileName)> LoadStyleFile;
    // The program's simple style file (the DefaultStyle setting), whose text
    // styles the text layers draw with; none until the shell opens it.
    TFileStyle* SimpleStyleFile = nullptr;
};

MapSwitches& Switches();

// The shell's log-on: level 0 opens {0}, 1 opens {0, 1}, 2 opens {0, 1, 2},
// any other level {0, 1, 2, 3}.
void SetAccessMask(int userLevel);
// The access test of drawing, finding, snapping and DXF output: the level is
// at most 7 and open to the current user.
bool IsAccessOpen(uint8_t accessLevel);
// The access-level byte of a map element as the index of the access-level
// radio groups: the level with its top bit cleared.
int AccessLevelToIndex(uint8_t accessLevel);
// A radio-group index as an access level: 1, 2 and 3 stay, anything else 0.
uint8_t IndexToAccessLevel(int index);
// The program folder without a trailing separator.
std::string MapProgramFolder();
