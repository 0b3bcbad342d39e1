#pragma once
// Abstract list of 32-bit integers, each with an attached 32-bit object value
// (an opaque number). Descendants provide the storage; this base builds the
// common operations on Get/Put/Insert/Delete, the text form (one decimal
// value per line, objects not included) and batched updates.

#include "platform/core/TObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class Stream;

class TIntegers : public TObject {
public:
    TIntegers() = default;
    ~TIntegers() override = default;

    virtual int32_t Get(int index) const = 0;
    virtual int GetCapacity() const { return GetCount(); }
    virtual int GetCount() const = 0;
    virtual int32_t GetObject(int index) const { return 0; }
    // Each value in decimal followed by CR LF.
    virtual std::string GetTextStr() const;
    // Replaces the value and keeps the item's object.
    virtual void Put(int index, int32_t value);
    virtual void PutObject(int index, int32_t object) {}
    virtual void SetCapacity(int capacity) {}
    // Clears, then adds every token of the text: a token runs to NUL, LF, CR
    // or a blank; blanks, one CR, one LF and blanks again follow it. A token
    // that is no integer raises EConvertError; the values before it stay.
    virtual void SetTextStr(std::string_view text);
    virtual void SetUpdateState(bool updating) {}
    virtual int Add(int32_t value);
    virtual int AddObject(int32_t value, int32_t object);
    virtual void AddIntegers(const TIntegers& source);
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int index1, int index2);
    // The text form as one string (the same as GetTextStr).
    virtual std::string GetText() const { return GetTextStr(); }
    virtual int IndexOf(int32_t value) const;
    virtual int IndexOfPair(int32_t value, int32_t object) const;
    virtual void Insert(int index, int32_t value) = 0;
    virtual void LoadFromFile(const std::string& fileName);
    // Reads everything from the current position to the end as text.
    virtual void LoadFromStream(Stream& stream);
    virtual void Move(int curIndex, int newIndex);
    // Whole-file save of the text form.
    virtual void SaveToFile(const std::string& fileName);
    virtual void SaveToStream(Stream& stream);
    // Text up to its first NUL.
    virtual void SetText(const char* text);

    // Nested updates: change events are held back until the outermost
    // EndUpdate.
    void BeginUpdate();
    // An EndUpdate without a BeginUpdate does nothing.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Same count and same values in the same order; objects not compared.
    bool Equals(const TIntegers& other) const;
    void InsertObject(int index, int32_t value, int32_t object);
    // Copies values and objects of another TIntegers; anything else raises
    // EConvertError.
    virtual void Assign(const TObject& source);


protected:
    int FUpdateCount = 0;
};
