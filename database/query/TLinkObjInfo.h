#pragma once
// Linking objects of two layers: every object of the nested layer takes
// field values from the record of the master layer's object that encloses
// its label point. The pairs of fields, the program-wide choices that
// outlive the dialog for one map, and the run itself, all without widgets.
//
// A pair keeps the names of its datasets and fields, not the field objects:
// a dataset or field removed from the database tree would leave a pointer
// dangling. The names are resolved again against the layers' datasets each
// time the pairs are shown or run; a pair whose field is gone is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMap;
class TMapLayer;
class TMapObj;
class TMDataSet;
class TMField;

// A pair of fields: the master field's text goes into the nested field.
class TLinkObjField {
public:
    TLinkObjField(const TMDataSet& masterSet, const TMField& master, const TMDataSet& inSet, const TMField& in);

    const std::string& MasterDataSet() const { return FMasterDataSet; }
    const std::string& MasterField() const { return FMasterField; }
    const std::string& InDataSet() const { return FInDataSet; }
    const std::string& InField() const { return FInField; }
    // The line of the pair list: "<master> -> <nested>".
    std::string Caption() const;

private:
    std::string FMasterDataSet;
    std::string FMasterField;
    std::string FInDataSet;
    std::string FInField;
};

// Both field objects of a pair, found in the datasets as they are now.
struct TLinkObjResolved {
    TMField* Master = nullptr;
    TMField* In = nullptr;
};

// The pair list; it owns its pairs.
class TLinkObjInfo {
public:
    int Count() const { return int(FItems.size()); }
    const TLinkObjField& Item(int index) const { return *FItems.at(size_t(index)); }
    void Add(std::unique_ptr<TLinkObjField> pair) { FItems.push_back(std::move(pair)); }
    // Out of range: nothing.
    void Delete(int index);
    void Clear() { FItems.clear(); }

    // Drops every pair that does not belong to these two datasets (by full
    // name) or whose field is no longer there; the rest, in order, with
    // their field objects. Null datasets drop nothing and resolve nothing.
    std::vector<TLinkObjResolved> Resolve(TMDataSet* master, TMDataSet* in);

private:
    std::vector<std::unique_ptr<TLinkObjField>> FItems;
};

// The choices kept between uses of the dialog for one map.
struct TLinkObjChoices {
    TMap* Map = nullptr;
    TMapLayer* MasterLayer = nullptr;
    TMapLayer* InLayer = nullptr;
    TLinkObjInfo Pairs;
};
// The one instance of the program.
TLinkObjChoices& LinkObjChoices();
// An element leaves the map (a layer, or a group with what it holds): a
// chosen layer that lies in it is forgotten, and the pairs with it, since
// they name that layer's dataset.
void ForgetLinkObjLayer(const TMapObj* element);
// The map closes: everything is forgotten.
void ForgetLinkObjMap();

// The dataset of the layer's dataset link; none without one.
TMDataSet* LinkedDataSet(TMapLayer& layer);

// What the run tells its window; each may be empty.
struct TLinkObjRunHooks {
    // Before the first object: the nested layer's block count.
    std::function<void(int32_t blockCount)> Start;
    // After each nested object: the current block and the objects linked.
    std::function<void(int32_t block, int32_t linked)> Step;
    // Every hundredth linked object: let the message loop run.
    std::function<void()> LetMessagesRun;
};

// Runs the link over every object of the nested layer in store order and
// answers the number of nested records filled. Nothing happens (0) when a
// layer has no dataset link or no pair resolves. A nested object without a
// master object at its label point, or whose record or master record is
// not found by its code, is skipped. A record whose pairs fail part-way is
// cancelled, never posted half-written, and the error raised again.
int32_t RunLinkObjects(TMapLayer& master, TMapLayer& in, TLinkObjInfo& pairs, const TLinkObjRunHooks& hooks = {});
