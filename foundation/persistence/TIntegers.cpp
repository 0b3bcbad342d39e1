/*
 * Builds the compound operations of an integer list from a few virtual primitives that a
 * descendant supplies. Text and stream loading both end in SetTextStr, which adds values one by
 * one through Add, so a descendant's rules on order and duplicates apply to loaded data too.
 * Operations made of several steps run inside an update, and the shared FUpdateCount lets these
 * nest and notify once, at the outermost level.
 */
#include "foundation/persistence/TIntegers.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"

#include <algorithm>

namespace {

// Holds a list inside an update for a scope, also when an exception leaves
// it, so that the list's change events are not switched off for good.
class UpdateScope {
public:
    explicit UpdateScope(TIntegers& list) : FList(list) { FList.BeginUpdate(); }
    ~UpdateScope() { FList.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TIntegers& FList;
};

} // namespace

std::string TIntegers::GetTextStr() const
{
    std::string text;
    for (int i = 0; i < GetCount(); ++i) {
        text += std::to_string(Get(i));
        text += "\r\n";
    }
    return text;
}

void TIntegers::Put(int index, int32_t value)
{
    // The object is read before Delete, after which the index would name the following item or
    // none.
    int32_t object = GetObject(index);
    Delete(index);
    InsertObject(index, value, object);
}

void TIntegers::SetTextStr(std::string_view text)
{
    UpdateScope update(*this);
    Clear();
    // The text ends at its first NUL, as a zero-terminated text would.
    auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
    size_t p = 0;
    while (at(p) != '\0') {
        size_t start = p;
        while (at(p) != '\0' && at(p) != '\n' && at(p) != '\r' && at(p) != ' ')
            ++p;
        Add(StrToInt(text.substr(start, p - start)));
        while (at(p) == ' ')
            ++p;
        // At most one CR and one LF are taken, so "12 7\r\n5" yields 12, 7 and 5, while an empty
        // line makes the next pass hand an empty string to StrToInt.
        if (at(p) == '\r')
            ++p;
        if (at(p) == '\n')
            ++p;
        while (at(p) == ' ')
            ++p;
    }
}

int TIntegers::Add(int32_t value)
{
    int index = GetCount();
    Insert(index, value);
    return index;
}

int TIntegers::AddObject(int32_t value, int32_t object)
{
    int index = Add(value);
    // The index comes from Add rather than from the count, since an override may place the value
    // elsewhere than at the end.
    PutObject(index, object);
    return index;
}

void TIntegers::AddIntegers(const TIntegers& source)
{
    UpdateScope update(*this);
    // The count is taken once, so a list can add itself to itself.
    int count = source.GetCount();
    for (int i = 0; i < count; ++i)
        AddObject(source.Get(i), source.GetObject(i));
}

void TIntegers::Exchange(int index1, int index2)
{
    UpdateScope update(*this);
    // The first item is saved because the next Put overwrites it. Put keeps the object already at
    // its position, so objects are moved separately.
    int32_t value = Get(index1);
    int32_t object = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, value);
    PutObject(index2, object);
}

int TIntegers::IndexOf(int32_t value) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) == value)
            return i;
    return -1;
}

int TIntegers::IndexOfPair(int32_t value, int32_t object) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) == value && GetObject(i) == object)
            return i;
    return -1;
}

void TIntegers::LoadFromFile(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    LoadFromStream(file);
}

void TIntegers::LoadFromStream(Stream& stream)
{
    UpdateScope update(*this);
    // Without the lower bound of 0, a negative remainder would turn into a huge size_t.
    SetTextStr(stream.ReadBytes(size_t(std::max<int64_t>(stream.Remaining(), 0))));
}

void TIntegers::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    UpdateScope update(*this);
    int32_t value = Get(curIndex);
    int32_t object = GetObject(curIndex);
    Delete(curIndex);
    // newIndex counts positions after the removal: Move(0, 2) on 10, 20, 30, 40 leaves 20, 30, 40,
    // then gives 20, 30, 10, 40.
    InsertObject(newIndex, value, object);
}

void TIntegers::SaveToFile(const std::string& fileName)
{
    SafeSaveStream file(fileName);
    SaveToStream(file);
    file.Commit();
}

void TIntegers::SaveToStream(Stream& stream)
{
    stream.WriteBytes(GetTextStr());
}

void TIntegers::SetText(const char* text)
{
    // A null pointer counts as empty text and so clears the list.
    SetTextStr(text ? std::string_view(text) : std::string_view());
}

void TIntegers::BeginUpdate()
{
    // The state is set before the count rises, and in EndUpdate after it falls, because
    // TIntegerList fires its events only at count 0; the other order would silence both.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TIntegers::EndUpdate()
{
    // An unpaired EndUpdate would push the count below zero and silence the
    // change events for good.
    if (FUpdateCount == 0)
        return;
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

bool TIntegers::Equals(const TIntegers& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

void TIntegers::InsertObject(int index, int32_t value, int32_t object)
{
    Insert(index, value);
    PutObject(index, object);
}

void TIntegers::Assign(const TObject& source)
{
    // The type is checked before Clear, so an unsuitable source leaves the list unchanged.
    auto* integers = dynamic_cast<const TIntegers*>(&source);
    if (!integers)
        throw EConvertError("Невозможно присвоить объект списку чисел");
    // Clearing first would empty the source too.
    if (integers == this)
        return;
    UpdateScope update(*this);
    Clear();
    AddIntegers(*integers);
}
