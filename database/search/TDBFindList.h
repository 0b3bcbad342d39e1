#pragma once
// The attribute-search settings of the map search: one program-wide list,
// stored in "DBFindSet.bin" in the program folder. The main window makes it
// at start-up and loads the file when there is one; otherwise the list
// stays empty and only keeps the name, so that the first confirmed edit
// creates the file.
//
// File form (little-endian, single-byte code page text):
//   uint16 list code 0, int32 header size 0, int32 number of settings N;
//   N times a setting:
//     uint16 list code 0;
//     int32 H = (len(name) + 5) + (len(set name) + 5) + (len(default) + 5);
//     H bytes: name, set name, default search field, each as
//       int32 (length + 1), the characters and a NUL;
//     visible fields: int32 count, then each as a length byte and up to
//       255 characters;
//     search fields: the same form;
//     int32 0 (a setting holds no items of its own).
// A list code other than 0 or a short file raises the load error of the
// stream lists (EListStreamLoad / the stream read error). Saving writes the
// file whole through a temporary file, so a failed save leaves the old one.

#include "foundation/persistence/TObjectListF.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDataBaseSet;

// One record of a setting's set, loaded for the search window. Never stored.
struct TDBFindData {
    int32_t RecNo = 0;
    // The current search field's text (at most 255 characters).
    std::string Key;
    // The visible fields' texts, in the order of the visible fields.
    std::vector<std::string> Values;
};

// One setting: a page of the search window.
class TDBFindItem : public TObjectList {
public:
    // The name a setting gets when the user adds one.
    static constexpr const char* NEW_ITEM_NAME = "Новый элемент";

    explicit TDBFindItem(TObject* owner = nullptr);
    ~TDBFindItem() override;

    // The page and list name.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // The display name of the database set searched.
    const std::string& DataSetName() const { return FDataSetName; }
    void SetDataSetName(const std::string& name);
    // Kept with the setting; nothing sets or uses it.
    const std::string& DefaultField() const { return FDefaultField; }
    void SetDefaultField(const std::string& name);

    // Field names shown for a found record, in order.
    std::vector<std::string>& VisibleFields() { return FVisibleFields; }
    const std::vector<std::string>& VisibleFields() const { return FVisibleFields; }
    // Field names one can search by, in order.
    std::vector<std::string>& SearchFields() { return FSearchFields; }
    const std::vector<std::string>& SearchFields() const { return FSearchFields; }

    // The search field chosen in the search window (not stored; cleared by
    // loading).
    const std::string& CurrentSearchField() const { return FCurrentSearchField; }
    void SetCurrentSearchField(const std::string& name) { FCurrentSearchField = name; }

    // The open database set of DataSetName (not stored; none until
    // resolved, or when no set of that name is open). A set is freed when
    // its last map closes, so a resolved set is looked up again here and in
    // LoadRecords rather than trusted.
    TDataBaseSet* Set();
    // When the set name is not blank after trimming, the set becomes the
    // open set of that display name (none when none is open). A blank name
    // leaves the set as it is.
    void ResolveSet();
    // Resolves the set when there is none; nothing without a set. Otherwise,
    // with the hourglass (restored however it ends), the loaded records are
    // dropped and every record of the set, first to end, gives one
    // TDBFindData: key = current search field's text, record number, the
    // visible fields' texts.
    void LoadRecords();
    const std::vector<TDBFindData>& Records() const { return FRecords; }

    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
    void SaveItems(Stream& stream) override;
    void LoadItems(Stream& stream) override;

private:
    std::string FName;
    std::string FDataSetName;
    std::string FDefaultField;
    std::vector<std::string> FVisibleFields;
    std::vector<std::string> FSearchFields;
    std::string FCurrentSearchField;
    TDataBaseSet* FSet = nullptr;
    std::vector<TDBFindData> FRecords;
};

// The program-wide list of settings. LoadFromFile, SaveToFile, Save,
// FileName and SetFileName come from TObjectListF.
class TDBFindList : public TObjectListF {
public:
    TDBFindList();
    ~TDBFindList() override;

    // The setting at index (ERangeError outside the list).
    TDBFindItem* GetItem(int index) const;
    // Appends a setting; returns it.
    TDBFindItem* AddItem(std::unique_ptr<TDBFindItem> item);

    std::unique_ptr<TObject> NewItem() override;
};
