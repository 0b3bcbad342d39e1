#pragma once
// A data transformation job: the chosen map items, each with the file name
// of its transformed copy, the folder for new files, the kind of
// transformation and both parameter sets. A run reads every chosen layer,
// transforms its coordinates and writes the objects into a new layer file;
// the sources stay as they are and nothing is added to the map.
//
// Stored form (`.trn`, the persistence family's list form):
//   TTransform   code 0x3400; header block JobName (string), Reserved
//                (int32), TargetPath (string), Kind (byte); then the
//                TTransParam and TMatrixTransParam list streams; then the
//                top-level entries without item class codes.
//   TTransLayer  code 0x3402; header block SourceFile, TargetFile (strings),
//                CentreObjects (byte), Caption (string), ItemType (byte);
//                then the child entries, the same form.
// Header strings are int32 n = bytes + 1, the text in CP1251, a zero byte.
//
// A run is all or nothing: every target is written under a temporary name
// beside its target file, and only when every entry has finished are the
// temporary files put in place by the checked swap routine. A failure or a
// stop removes the temporary files and leaves every file as it was.

#include "foundation/persistence/TObjectListF.h"
#include "tools/transform/TransParam.h"

#include <cstdint>
#include <memory>
#include <string>

class TMap;
class TMapItem;
class TMapObj;

constexpr uint16_t TRANSFORM_CODE = 0x3400;
constexpr uint16_t TRANS_LAYER_CODE = 0x3402;

// Groups (0, 1, 15): never transformed themselves, their children are.
bool IsGroupItemType(uint8_t itemType);
// The layer kinds a run transforms (contours 3, lines 4, signs 5, texts 6).
// Every other kind, pictures among them, is passed over.
bool IsTransformedItemType(uint8_t itemType);

class TTransLayer : public TObjectListF {
public:
    explicit TTransLayer(TObject* owner = nullptr);
    ~TTransLayer() override;

    // The item of the open map this entry copies; not owned. None for an
    // entry read from a file until it is bound, and dropped when the item
    // leaves the map or the map closes.
    TMapItem* Source = nullptr;
    std::string SourceFile;
    std::string TargetFile;
    uint8_t CentreObjects = 0; // stored; changes nothing in a run
    std::string Caption;
    uint8_t ItemType = 0;
    // The transformed copy: an item never put into a map that carries the
    // settings and the file name of the new layer.
    std::unique_ptr<TMapItem> Target;

    int EntryCount() const { return Count(); }
    TTransLayer* Entry(int index) const;

    void SetSource(TMapItem* item) { Source = item; }
    // Fills the entry from its source: file name, name and type, a target
    // with the source's settings and the new file `folder` + "\" + the
    // source file's name, and a child entry for every child the user may
    // see (children closed to the user's access level are left out).
    void Setup(const std::string& folder);
    // A new target of ItemType with the source's settings (when bound) and
    // the file name TargetFile, which is first made from `targetPath` when
    // it is blank. Children follow; a group entry prepares no target itself.
    void PrepareTarget(const std::string& targetPath);

    // Drops Source in this entry and its children where it lies inside
    // `element` (the element itself or anything below it).
    void ForgetSource(const TMapObj& element);
    void ForgetAllSources();
    // Binds this entry and its children, those without a Source, to the
    // map's element of the same item type and file name (compared without
    // regard to case) that the user may see.
    void BindSources(TMap& map);

    std::unique_ptr<TObject> NewItem() override;
    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
};

class TTransform : public TObjectListF {
public:
    explicit TTransform(TObject* owner = nullptr);
    ~TTransform() override;

    std::string JobName = "трансформация";
    int32_t Reserved = 0;
    std::string TargetPath;
    uint8_t Kind = 0; // 0 simple, 1 by points
    TTransParam Params;
    TMatrixTransParam MatrixParams;
    // The result of the last fit by points (memory only).
    TTransCoefficients Coefficients{};

    int EntryCount() const { return Count(); }
    TTransLayer* Entry(int index) const;

    // A new entry for the item, set up with TargetPath and appended; none
    // (nothing added) for an item closed to the user's access level.
    TTransLayer* AddLayer(TMapItem& item);
    // Every top-level element of the map the user may see, in list order;
    // the number added.
    int AddMapRoot(TMap& map);
    // Takes the entry out of whichever list holds it (the job or a parent
    // entry) and frees it with its children and its target; false when the
    // entry is not in the job.
    bool DeleteEntry(const TTransLayer& entry);

    enum class RunOutcome { Done, Stopped };
    // Prepares every entry, checks every target, then transforms each
    // entry that has a Source into temporary files and puts them in place
    // when all have finished. Errors (a failed fit, a target that would
    // overwrite a source or a map layer or another entry's target, a store
    // error) propagate with the files as they were; a stop by the user
    // gives Stopped, with the files as they were too.
    RunOutcome Run();

    // Own flag, any entry at any depth, or the simple parameters.
    bool GetModified() const override;

    // The file loads into a fresh job, which replaces this one's content
    // only when the whole file was read; otherwise this job stays as it was
    // and the error passes on. The system choices of the control points
    // stay as they are.
    void LoadFromFile(const std::string& fileName) override;

    // Drops the Source references into the element (removed from the map)
    // or of every entry (the map closed).
    void ForgetSource(const TMapObj& element);
    void ForgetAllSources();
    // Binds the entries without a Source to the open map (see TTransLayer).
    void BindSources(TMap& map);

    std::unique_ptr<TObject> NewItem() override;
    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
    // The header block, then the two parameter lists.
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;

private:
    void TakeOver(TTransform& loaded);
};

// The job of the program run: made with defaults at first use, kept while
// dialogs come and go, replaced by ResetTransformJob ("сбросить всё").
TTransform& TransformJob();
void ResetTransformJob();
