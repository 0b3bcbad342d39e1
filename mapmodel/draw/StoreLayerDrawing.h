#pragma once
// What the contour and the line layer share when they draw their store: the
// per-draw set-up (tools, densities, the view in store units), the walk over
// the blocks and records that meet the view with its error rules, the style
// variants by code, the selection and filter tests, the thematic lookup and
// the database field labels.
//
// The database side reaches the draw through small interfaces that its
// linked table sets and datasets implement beside the ones of MapSwitches.h;
// a set or dataset that does not implement them (and every one until the
// database side is built) gives no labels, no numbers and no thematic
// answers.
//
// Error rules of one draw: a store read error (EReadLayer) ends the walk of
// its block, any other failure skips the one record; the first failure of a
// draw is kept for the caller (LayerDrawError) and the draw goes on.

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TFontDesc.h"
#include "mapmodel/draw/VectorDrawContext.h"
#include "mapmodel/draw/VectorObjectDrawer.h"
#include "mapmodel/store/TAMObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class DataSetPosition;
class DBCardDataSet;
class DBCardForm;
class LinkedTableSet;
class StoreOutlineLayer;
class TDBOformLayer;
class TDBPoleMap;
class TEasyStyle;
class TFSSymContur;
class TFSSymbolLine;
class TMFont;
class TStyleFile;
class TTalvLayer;
struct ControlLayout;
struct TMapDrawParams;

// The first failure of one layer draw.
struct LayerDrawError {
    // "Ошибка вывода слоя <file> блок <n> объект <m>", the draw trace line.
    std::string Message;
    // The failure's own message.
    std::string Cause;
    int32_t Block = -1;
    int32_t Record = -1;
    bool ReadError = false;
    // Failures of the draw in all (the first one included).
    int Count = 0;
};

// Runs one layer draw: the draw's failures go to `error` as they come, a
// failure that escapes the draw (its set-up) counts too, and `slot` keeps
// the error of a draw that had any, none otherwise.
void RunLayerDraw(std::shared_ptr<LayerDrawError>& slot, const std::string& fileName,
                  const std::function<void(LayerDrawError& error)>& body);
// The conditions of every store layer draw: the store opened (or reopened
// when its file changed), the layer visible, the scale within its limits,
// the pass one it draws in and the storage mode 2 (a store that is drawn).
bool StoreLayerDraws(StoreOutlineLayer& layer, TMapDrawParams& params);
// Keeps the failure when it is the draw's first; counts it in any case.
// A block or record of -1 is left out of the message.
void RecordDrawError(LayerDrawError& error, const std::string& fileName, int32_t block, int32_t record,
                     const std::exception& failure, bool readError);

// What the draw needs of a linked table set beyond LinkedTableSet (record
// number, the number font and offsets, the current input form's map
// labels). A set implements both.
class LinkedTableDrawing {
public:
    virtual ~LinkedTableDrawing() = default;
    // 1-based number of the current record; differs from the number asked
    // of GotoRecord when there is no such record.
    virtual int32_t GetRecNo() = 0;
    virtual TFontDesc NumberFont() = 0;
    // Millimetres.
    virtual double NumberOffsetX() = 0;
    virtual double NumberOffsetY() = 0;
    // Map labels of the current input form, owned by the form (valid until
    // the set changes); none without a form.
    virtual std::vector<const TDBPoleMap*> CurrentFormMapLabels() = 0;
    // One draw's reads of the set's records: from BeginDrawReads to the
    // matching EndDrawReads the set may keep what it read for the rest of
    // the draw (pairs nest); nothing it kept outlives the last EndDrawReads.
    virtual void BeginDrawReads() {}
    virtual void EndDrawReads() noexcept {}
};

// What the draw needs of a dataset of the database tree beyond MapDataSet:
// its records by code, its first view form (which draws the cards on the
// request's device), and the switching off of its bound controls while the
// draw moves through its records.
class DataSetDrawing {
public:
    virtual ~DataSetDrawing() = default;
    virtual DBCardDataSet& CardData() = 0;
    // None without view forms.
    virtual DBCardForm* FirstViewForm(const TMapDrawParams& cardRequest) = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
};

// The answer of a visible thematic child for the record its host's link
// stands on: true when the child shows the object, with the style code and
// colour it may replace. The database side installs it with the rule
// evaluation; without it no child accepts an object.
using ThematicStyleAnswer = std::function<bool(TDBOformLayer& child, int32_t& styleCode, uint32_t& color)>;
ThematicStyleAnswer& ThematicObjectStyle();

// One layer draw. Constructed after the draw's conditions held; frees what
// it made (tools, the data file hold, the null objects) when it goes.
class StoreLayerDraw {
public:
    StoreLayerDraw(StoreOutlineLayer& layer, TMapDrawParams& params, LayerDrawError& error);
    ~StoreLayerDraw();
    StoreLayerDraw(const StoreLayerDraw&) = delete;
    StoreLayerDraw& operator=(const StoreLayerDraw&) = delete;

    // Takes the view of the request (false: nothing to draw, see
    // VectorDrawContext::SetView), the layer's pass tests and the selection
    // pen, and selects null objects into the device until the draw ends.
    bool SetView();

    double PixelsPerMM() const { return FPixelsPerMM; }
    VectorDrawContext& Context() { return FContext; }
    VectorObjectDrawer& Drawer() { return FDrawer; }
    TTalvLayer& Store() { return *FStore; }
    TStyleFile* StyleFile() const { return FStyleFile; }

    // The style variant of a code at the draw's scale with its tools made,
    // or none; looked up once per code and draw, freed with the draw.
    TFSSymContur* AreaVariant(int32_t code);
    TFSSymbolLine* LineVariant(int32_t code);

    // Makes the easy style's tools (pen and brush) for the draw; they are
    // freed with it.
    void MakeEasyTools(TEasyStyle& style);
    // The style the context draws an object of this style code with: the
    // current variant while the code stays, else the variant of the code
    // (area or line, by the layer's style kind), which becomes the current
    // one. False, the current one kept, when the code has no variant. With
    // the easy style made, every object draws with it whatever its code.
    bool UseStyleOf(int32_t styleCode);

    // Thematic children (one shown: thematic; one showing unlinked objects,
    // or the vertex-marker mode: show unlinked) and the database links.
    void TakeThematicState();
    void TakeLinks();

    // Keeps the linked dataset's record and switches off its controls until
    // the draw ends (nothing without a dataset link).
    void KeepDataSetForDraw();

    // Object numbers of the linked set: font, offsets, on when the link is
    // active in the tree.
    void SetUpObjectNumbers();

    // Holds the data file open for the draw.
    void OpenData();

    // For each directory entry whose X range meets the view: each record of
    // the block, visit(block, record) with the cursor on the record. A read
    // error ends the block; any other failure skips the record. Between
    // blocks the platform runs pending messages when LetMessagesRun is on,
    // and the walk stops when StopRequest is raised.
    // afterBlock runs at the end of each block walked (also one a read error
    // ended); its failures are recorded like a record's.
    void WalkRecords(const std::function<void(int32_t block, int32_t record)>& visit,
                     const std::function<void()>& afterBlock = nullptr);

    // The display filter is on and rejects the object code.
    bool FilterRejects(int32_t objectCode);
    bool IsSelected(int32_t block, int32_t record);
    // The outline record at the cursor, read to be drawn: false when its box
    // misses the view or the display filter rejects it; otherwise its points
    // are read, its fillets expanded (two pixels a step) and the selection
    // state of the context set. The points of an outline without fillets or
    // card points stay in the store's block, as StoredPoints (the drawer
    // converts them from there, and loads them into the object only where
    // it clips); LoadStoredPoints puts them into the object for other uses.
    bool ReadObjectToDraw(TAMObject& object, int32_t block, int32_t record);
    // The point words (Y, X) of the object last read to be drawn when they
    // were left in the block; empty when they are in the object. Valid
    // while the walk stays on the record.
    std::span<const int32_t> StoredPoints() const { return FStoredPoints; }
    void LoadStoredPoints(TAMObject& object);
    // With a thematic child shown: the colour back to the layer's, then the
    // thematic lookup, which may change it and the style code. True when the
    // object is drawn.
    bool ThematicShows(const TAMObject& object, int32_t& styleCode);

    // Database labels (the second walk over the outline records): field
    // labels of the objects in view with a table link, cards of every
    // object with a dataset link; only objects the thematic lookup accepts.
    void DrawDatabaseLabels();

private:
    void RecordError(int32_t block, int32_t record, const std::exception& failure, bool readError);
    // Reads the outline header at the cursor; false, with the record stepped
    // over, when its box misses the view.
    bool ReadHeaderInView(TAMObject& object);
    // Whether the object is drawn by the thematic children; may change the
    // style code and the colour.
    bool ThematicLookup(int32_t objectCode, int32_t& styleCode, uint32_t& color);
    // The records of one block; the index of the record it ended on.
    int32_t WalkBlock(int32_t b, const std::function<void(int32_t block, int32_t record)>& visit);
    void FreeVariants();
    void DrawFieldLabels(const TAMObject& object);
    void DrawOneLabel(const std::string& text, const ControlLayout& layout, const ScreenPoint& centre);

    StoreOutlineLayer& FLayer;
    TMapDrawParams& FParams;
    LayerDrawError& FError;
    TTalvLayer* FStore;
    TStyleFile* FStyleFile;
    double FPixelsPerMM;
    VectorDrawContext FContext;
    VectorObjectDrawer FDrawer{FContext};
    TSavedGdiObjects FSavedObjects;
    bool FObjectsSaved = false;
    bool FDataOpened = false;
    TEasyStyle* FEasyStyle = nullptr;
    std::optional<int32_t> FCurrentCode;
    std::unordered_map<int32_t, TFSSymContur*> FAreaVariants;
    std::unordered_map<int32_t, TFSSymbolLine*> FLineVariants;

    bool FThematic = false;
    bool FShowUnlinked = false;
    // The visible thematic data layers, asked in order for every linked
    // object; the tree does not change while a layer draws.
    std::vector<TDBOformLayer*> FThematicChildren;
    bool FDBLabels = false;
    LinkedTableSet* FSet = nullptr;
    LinkedTableDrawing* FSetDrawing = nullptr;
    DataSetDrawing* FDataSet = nullptr;
    DBCardForm* FViewForm = nullptr;
    std::unique_ptr<TMapDrawParams> FCardRequest;
    std::unique_ptr<TMFont> FNumberFont;
    std::unique_ptr<DataSetPosition> FKeptDataSet;
    bool FDrawReads = false;
    std::span<const int32_t> FStoredPoints;
};
