#pragma once
// Root of the M-object model: a named node of a tree that knows its owner
// and the list holding it, carries a note, a visible flag and a flag word,
// may be bound to a file of its own, may own sub-objects, and stores itself
// as a record prefixed by its class code:
//
//   int32 class code, int32 declared record size,
//   record: int32 flags, [name], [note], [visible byte], class fields...,
//   int32 sub-item count, each sub-object as a whole record,
//   what a descendant writes after the sub-items.
//
// Texts in the record are int32 L+1, then the L characters (CP1251) and a
// zero byte; an empty text is only the int32 1, yet counts 5 in the declared
// size. Readers count the same way, so the declared size and the bytes read
// agree; stored files rely on that.
//
// Virtual constructor: every class has a metaclass (see TMObjectClass.h) and
// two constructors, the public one taking the owner and a protected one that
// also takes the real class, which each class passes up to its base. The
// defaults a class gives its fields are set by its own constructor, after
// those of its base (the base's constructor cannot reach a descendant's
// overrides).

#include "foundation/drawing/TMBlockCursor.h"
#include "foundation/drawing/TMObjectClass.h"
#include "foundation/drawing/TMSubItemList.h"

#include "platform/core/DateTime.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <memory>
#include <string>

class Stream;
class TMObjectList;

class TMObject : public TObject {
public:
    explicit TMObject(TMObject* owner) : TMObject(owner, StaticClass()) {}
    // Takes the object out of the list holding it (without freeing it again).
    ~TMObject() override;
    TMObject(const TMObject&) = delete;
    TMObject& operator=(const TMObject&) = delete;

    static const TMObjectClass& StaticClass();
    const TMObjectClass& ClassType() const { return *FClass; }
    const TMObjectClass& GetObjectClass() const { return *FClass; }
    // Class functions asked of an object answer for its real class.
    int32_t ClassCode() const { return FClass->ClassCode(); }
    const std::string& ClassName() const { return FClass->ClassName(); }
    bool ClassHasSubItems() const { return FClass->ClassHasSubItems(); }
    bool ClassHasName() const { return FClass->ClassHasName(); }
    bool ClassHasNote() const { return FClass->ClassHasNote(); }
    std::string ClassCaption(int kind) const { return FClass->ClassCaption(kind); }
    int ClassImageIndex() const { return FClass->ClassImageIndex(); }

    // Not owned.
    virtual TMObject* GetOwner() const { return FOwner; }
    virtual void SetOwner(TMObject* owner) { FOwner = owner; }
    // The list holding this object when that list owns its items; not owned.
    TMObjectList* ParentList() const { return FParentList; }
    virtual int GetIndex() const;
    // Nothing when not in a list. A negative position takes the object out of
    // its list; the caller then receives it (null when the list only held a
    // reference). Otherwise moves it to the position, answering null.
    virtual std::unique_ptr<TMObject> SetIndex(int position);

    virtual std::string GetName() const { return FName; }
    virtual void SetName(const std::string& value);
    virtual std::string GetNote() const { return FNote; }
    virtual void SetNote(const std::string& value);
    virtual bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    virtual bool GetModified() const;
    // False also clears every sub-object.
    virtual void SetModified(bool value);
    void MarkModified() { FModified = true; }
    bool IsNew() const { return FIsNew; }
    int32_t Flags() const { return FFlags; }
    void SetFlags(int32_t value);

    const std::string& FileName() const { return FFileName; }
    virtual void SetFileName(const std::string& value);
    TDateTime FileDate() const { return FFileDate; }
    void UpdateFileDate();
    std::string GetFileDir() const;
    void ChangeFileDir(const std::string& folder);

    // Sub-objects, made by the constructor of a class that has them; null for
    // a class without. The objects themselves belong to their creator.
    TMSubItemList* SubItems() { return FClass->ClassHasSubItems() ? &FSubItems : nullptr; }
    const TMSubItemList* SubItems() const { return FClass->ClassHasSubItems() ? &FSubItems : nullptr; }

    // Stream form.
    virtual bool ReadFields(TMBlockCursor& cursor);
    virtual void WriteFields(TMBlockCursor& cursor);
    virtual void ReadSubItems(Stream& stream);
    virtual void WriteSubItems(Stream& stream);
    virtual void AfterLoad() {}
    virtual void ReadFromStream(Stream& stream, bool checkCode);
    virtual void WriteToStream(Stream& stream);
    virtual void ReadFromFile(const std::string& fileName);
    virtual void WriteToFile(const std::string& fileName);
    virtual int32_t GetFieldsSize() const;
    void LoadFromStream(Stream& stream, bool checkCode);
    void SaveToStream(Stream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    void Save();

    // Opening and closing.
    virtual bool GetActive() const { return FActive; }
    virtual void SetActive(bool value);
    void Open();
    void Close();
    virtual void DoOpen();
    virtual void DoClose() {}
    virtual bool CanOpen() const { return true; }
    virtual bool CheckOpen(bool showMessages) { return true; }

    virtual bool CanChangeFlags(int32_t newFlags) const { return true; }
    virtual void FlagsChanged() {}

    // Copies the name, the visible flag, the flag word and the sub-objects'
    // contents (not the note, not the file name). A null source raises
    // EConvertError.
    virtual void Assign(TMObject* source);
    // A new object of the same class and owner, assigned from this one.
    virtual std::unique_ptr<TMObject> Clone();

    // What the object explorer asks.
    virtual int GetImageIndex() const { return ClassImageIndex(); }
    virtual std::string GetDisplayText(int kind) const { return GetName(); }
    virtual std::string GetCaption(int kind) const;
    virtual bool CanEdit() const { return true; }
    virtual bool CanDelete() const { return !IsLocked(); }
    virtual bool CanEditName() const { return CanEdit(); }
    virtual bool HasName() const { return ClassHasName(); }
    virtual bool CanEditNote() const { return CanEdit(); }
    virtual bool HasNote() const { return ClassHasNote(); }
    virtual bool StoresVisible() const { return false; }
    virtual std::string GetFullName() const { return GetName(); }
    virtual bool IsLocked() const { return false; }
    virtual std::string GetColumnValue(int column) const;
    virtual void SetColumnValue(int column, const std::string& text);
    virtual bool CanEditColumn(int column) const;
    virtual int GetPageCount() const { return 1; }
    virtual std::string GetPageCaption(int pageId) const { return pageId == 1 ? "Свойства" : std::string(); }
    virtual int GetPageImageIndex(int pageId) const { return pageId == 1 ? 0 : -1; }
    virtual int GetPageId(int pageIndex) const { return pageIndex == 0 ? 1 : -1; }

    // Secret text fields (stored passwords) pass through these: the stored
    // form is enciphered under a key kept outside the stored files (see
    // SecretText.h). A stored value that is not in the protected form is
    // returned unchanged; one that cannot be deciphered reads as empty.
    virtual std::string EncodeText(const std::string& text) const;
    virtual std::string DecodeText(const std::string& text) const;

    // Field routines of the record. The readers answer true when the record
    // has too few bytes left for the field, which then keeps its value.
    static bool ReadValue(TMBlockCursor& cursor, void* field, size_t n);
    static bool ReadString(TMBlockCursor& cursor, std::string& text);
    static bool ReadWideString(TMBlockCursor& cursor, std::string& text);
    static void WriteValue(TMBlockCursor& cursor, const void* field, size_t n);
    static void WriteString(TMBlockCursor& cursor, const std::string& text);
    static void WriteWideString(TMBlockCursor& cursor, const std::string& text);
    static int32_t StringFieldSize(const std::string& text);
    static int32_t WideStringFieldSize(const std::string& text);
    template <class T>
    static bool ReadValue(TMBlockCursor& cursor, T& field)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        return ReadValue(cursor, &field, sizeof field);
    }
    template <class T>
    static void WriteValue(TMBlockCursor& cursor, T field)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        WriteValue(cursor, &field, sizeof field);
    }
    // A boolean kept as one byte (any non-zero byte reads as true).
    static bool ReadBool(TMBlockCursor& cursor, bool& field);
    static void WriteBool(TMBlockCursor& cursor, bool field);

protected:
    TMObject(TMObject* owner, const TMObjectClass& cls);

    TMObject* FOwner;
    TMObjectList* FParentList = nullptr;
    bool FModified = true;
    bool FVisible = true;
    std::string FFileName;
    TDateTime FFileDate = 0;
    bool FActive = false;
    std::string FNote;
    TMSubItemList FSubItems;
    int32_t FFlags = 0;
    bool FIsNew = true;
    std::string FName = "Object";

private:
    friend class TMObjectList;
    const TMObjectClass* FClass;
};
