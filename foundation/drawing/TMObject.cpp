/*
 * Gives stored objects their common behaviour: properties with a modified flag, a tree of
 * sub-items, and saving and loading. A stored object is its class code, the size of its fields,
 * the fields, a sub-item count and the sub-items in the same form. LoadFromStream and SaveToStream
 * wrap the raw reading and writing with the bookkeeping, and the file methods go through them.
 * Derived classes extend GetFieldsSize, ReadFields and WriteFields, calling the base first; the
 * three must agree on order and size, or the sub-items are looked for in the wrong place.
 */
#include "foundation/drawing/TMObject.h"

#include "foundation/drawing/EMObjectLoad.h"
#include "foundation/drawing/MObjectHelpers.h"
#include "foundation/drawing/SecretText.h"
#include "foundation/drawing/TMObjectList.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/Stream.h"

#include <cstring>

namespace {

// Stored objects nest (sub-objects, list items that are lists); a damaged or
// hostile stream must not recurse until the stack runs out. Real trees are a
// few levels deep.
constexpr int MAX_NESTING = 256;
// The number of LoadFromStream calls now running, shared by all objects and streams. It is a plain
// int, so loads must not run on several threads at once.
int readDepth = 0;

// Holds one level of readDepth for the life of a load and gives it back also when the load raises.
// Copying is barred because each copy would count a level off again.
class NestingGuard {
public:
    explicit NestingGuard(Stream& stream)
    {
        // Checked before counting: a constructor that throws gets no destructor call, so a level
        // counted earlier would never be given back. 256 nested loads pass and the next one is
        // refused.
        if (readDepth >= MAX_NESTING)
            throw EMObjectLoad("Слишком глубокая вложенность объектов при чтении", stream.Name(), stream.Position());
        ++readDepth;
    }
    ~NestingGuard() { --readDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// Code points from 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600 after the
// subtraction, whose upper bits give 0xD83D and lower ten bits 0xDE00.
std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = Utf8Next(text, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high half counts only with a low half right after it, and both are consumed together.
        // A half standing alone, also at the end of the text, becomes U+FFFD, since UTF-8 has no
        // form for it.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        Utf8Append(out, cp);
    }
    return out;
}

} // namespace

const TMObjectClass& TMObject::StaticClass()
{
    // Built on the first call, so classes that name this one as their parent get a finished object
    // whatever the order of start-up. The null parent makes it the root.
    static const TMClassImpl<TMObject> cls("TMObject", nullptr);
    return cls;
}

TMObject::TMObject(TMObject* owner, const TMObjectClass& cls) : FOwner(owner), FClass(&cls)
{
}

TMObject::~TMObject()
{
    // The derived parts are already destroyed here, so virtual calls the list makes on this object
    // reach only the TMObject versions.
    if (FParentList)
        FParentList->DetachDying(this);
}

int TMObject::GetIndex() const
{
    return FParentList ? FParentList->IndexOf(this) : -1;
}

std::unique_ptr<TMObject> TMObject::SetIndex(int position)
{
    if (!FParentList)
        return nullptr;
    // A negative position takes the object out of its list and hands its ownership to the caller;
    // dropping the result destroys the object. The other paths return null.
    if (position < 0)
        return FParentList->Remove(this);
    FParentList->Move(GetIndex(), position);
    return nullptr;
}

void TMObject::SetName(const std::string& value)
{
    if (FName == value)
        return;
    FName = value;
    MarkModified();
}

void TMObject::SetNote(const std::string& value)
{
    if (FNote == value)
        return;
    FNote = value;
    MarkModified();
}

void TMObject::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    MarkModified();
}

bool TMObject::GetModified() const
{
    if (FModified)
        return true;
    // Sub-items do not report changes upwards, so the tree is searched on each call.
    if (const TMSubItemList* sub = SubItems())
        for (int i = 0; i < sub->Count(); ++i)
            if (sub->GetItem(i)->GetModified())
                return true;
    return false;
}

void TMObject::SetModified(bool value)
{
    FModified = value;
    // Only clearing goes down the tree; setting the flag concerns this object alone, as
    // GetModified finds it from above anyway.
    if (!value)
        if (TMSubItemList* sub = SubItems())
            for (int i = 0; i < sub->Count(); ++i)
                sub->GetItem(i)->SetModified(false);
}

void TMObject::SetFlags(int32_t value)
{
    // A refused change is dropped without an error. Loading and Assign write FFlags directly and
    // so skip this check and FlagsChanged.
    if (value == FFlags || !CanChangeFlags(value))
        return;
    FFlags = value;
    FlagsChanged();
    MarkModified();
}

void TMObject::SetFileName(const std::string& value)
{
    FFileName = value;
    // The date belonged to the former file; it stays 0 until UpdateFileDate finds the new one.
    FFileDate = 0;
}

void TMObject::UpdateFileDate()
{
    if (FileExists(FFileName))
        FFileDate = GetFileDateTime(FFileName);
}

std::string TMObject::GetFileDir() const
{
    return FolderPart(FFileName);
}

void TMObject::ChangeFileDir(const std::string& folder)
{
    // The file name is a name of this system, so the folder gets this
    // system's separator unless it already ends with one.
    std::string dir = IncludeTrailingSeparator(folder);
    if (dir == GetFileDir())
        return;
    // Only the remembered name changes, no file is moved, and the file date falls back to 0.
    SetFileName(dir + FileNamePart(FFileName));
    MarkModified();
}

bool TMObject::ReadValue(TMBlockCursor& cursor, void* field, size_t n)
{
    // True means the record has ended, not success: nothing is read and the field keeps its value.
    // Callers chain reads with || and stop at the first true.
    if (cursor.Left() < int64_t(n))
        return true;
    cursor.GetStream().ReadBuffer(field, n);
    cursor.CountOff(int64_t(n));
    return false;
}

bool TMObject::ReadBool(TMBlockCursor& cursor, bool& field)
{
    // Read through a byte because a stored value may be other than 0 or 1, which a bool must not
    // hold; any non-zero byte counts as true.
    uint8_t b = field ? 1 : 0;
    if (ReadValue(cursor, b))
        return true;
    field = b != 0;
    return false;
}

// The stored length counts the terminating zero. A negative length cannot
// come from a writer; it is taken as a record too short for the field, which
// ends the record (the reader then skips what is left of it).
bool TMObject::ReadString(TMBlockCursor& cursor, std::string& text)
{
    int32_t len = 0;
    if (ReadValue(cursor, len))
        return true;
    if (len < 0 || cursor.Left() < len)
        return true;
    // A length of 1 is an empty text, for which the writer stores no terminating zero, so no byte
    // may be taken from the stream.
    if (len < 2) {
        text.clear();
    } else {
        std::string bytes = cursor.GetStream().ReadBytes(size_t(len));
        // Cut at the first zero, or before the last byte if there is none: "abc" is stored with
        // length 4 and comes back as 3 bytes.
        bytes.resize(std::min(bytes.find('\0'), size_t(len - 1)));
        text = BytesToUtf8(bytes);
    }
    // Counts the terminating zero even for an empty text that stored none, as StringFieldSize
    // does, so the declared size comes out even.
    cursor.CountOff(len);
    return false;
}

bool TMObject::ReadWideString(TMBlockCursor& cursor, std::string& text)
{
    int32_t len = 0;
    if (ReadValue(cursor, len))
        return true;
    if (len < 0 || cursor.Left() < len)
        return true;
    // The length is in bytes with a two-byte zero at the end, so 2 is an empty text, again with
    // nothing stored after the length.
    if (len < 3) {
        text.clear();
    } else {
        std::string bytes = cursor.GetStream().ReadBytes(size_t(len));
        std::u16string wide;
        // Units are put together low byte first whatever the machine's byte order; an odd byte at
        // the end is ignored.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
            if (c == 0)
                break;
            wide.push_back(c);
        }
        text = Utf16ToUtf8(wide);
    }
    cursor.CountOff(len);
    return false;
}

void TMObject::WriteValue(TMBlockCursor& cursor, const void* field, size_t n)
{
    cursor.GetStream().WriteBuffer(field, n);
}

void TMObject::WriteBool(TMBlockCursor& cursor, bool field)
{
    WriteValue(cursor, uint8_t(field ? 1 : 0));
}

void TMObject::WriteString(TMBlockCursor& cursor, const std::string& text)
{
    std::string bytes = Utf8ToBytes(text);
    // Measured after conversion to the stored encoding, since the UTF-8 text can have another
    // number of bytes.
    WriteValue(cursor, int32_t(bytes.size() + 1));
    if (!bytes.empty()) {
        bytes.push_back('\0');
        cursor.GetStream().WriteBytes(bytes);
    }
}

void TMObject::WriteWideString(TMBlockCursor& cursor, const std::string& text)
{
    std::u16string wide = Utf8ToUtf16(text);
    // Bytes, not characters: "ab" gives 6, the two units and the zero.
    WriteValue(cursor, int32_t(2 * (wide.size() + 1)));
    if (!wide.empty()) {
        std::string bytes;
        for (char16_t c : wide) {
            bytes.push_back(char(c & 0xFF));
            bytes.push_back(char(c >> 8));
        }
        bytes.append(2, '\0');
        cursor.GetStream().WriteBytes(bytes);
    }
}

int32_t TMObject::StringFieldSize(const std::string& text)
{
    // Four bytes of length and one for the zero: "abc" takes 8.
    return int32_t(Utf8ToBytes(text).size() + 5);
}

int32_t TMObject::WideStringFieldSize(const std::string& text)
{
    return int32_t(2 * Utf8ToUtf16(text).size() + 6);
}

int32_t TMObject::GetFieldsSize() const
{
    // The flags. With a name "abc" (8) and the visible byte but no note, the size is 13.
    int32_t size = 4;
    if (ClassHasName() && HasName())
        size += StringFieldSize(FName);
    if (ClassHasNote() && HasNote())
        size += StringFieldSize(FNote);
    if (StoresVisible())
        size += 1;
    return size;
}

bool TMObject::ReadFields(TMBlockCursor& cursor)
{
    // The fields are set directly, not through the setters, so reading triggers neither their
    // checks nor their notifications.
    if (ReadValue(cursor, FFlags))
        return true;
    if (HasName() && ReadString(cursor, FName))
        return true;
    if (HasNote() && ReadString(cursor, FNote))
        return true;
    if (StoresVisible() && ReadBool(cursor, FVisible))
        return true;
    return false;
}

void TMObject::WriteFields(TMBlockCursor& cursor)
{
    WriteValue(cursor, FFlags);
    if (HasName())
        WriteString(cursor, FName);
    if (HasNote())
        WriteString(cursor, FNote);
    if (StoresVisible())
        WriteBool(cursor, FVisible);
}

void TMObject::ReadSubItems(Stream& stream)
{
    int32_t count = stream.ReadI32();
    if (count <= 0)
        return;
    TMSubItemList* sub = SubItems();
    // Sub-items are loaded into objects that already exist, not created from the stream. Fewer
    // stored than present is accepted and the rest keep their state; more is an error, reported at
    // the position of the count.
    if (!sub || sub->Count() < count)
        throw EMObjectLoad(ClassName() + ": несовпадение количества списков подобъектов!", stream.Name(),
                           stream.Position() - 4);
    for (int32_t i = 0; i < count; ++i)
        sub->GetItem(i)->LoadFromStream(stream, true);
}

void TMObject::WriteSubItems(Stream& stream)
{
    const TMSubItemList* sub = SubItems();
    int32_t count = sub ? sub->Count() : 0;
    // Written even when it is 0, because the reader expects a count after every record.
    stream.WriteI32(count);
    for (int32_t i = 0; i < count; ++i)
        sub->GetItem(i)->SaveToStream(stream);
}

void TMObject::ReadFromStream(Stream& stream, bool checkCode)
{
    // Pass false when the code has already been taken from the stream; reading then starts at the
    // size. The position is noted first so that the error points at the code itself.
    if (checkCode) {
        int64_t at = stream.Position();
        int32_t code = stream.ReadI32();
        if (code != ClassCode())
            throw EMObjectLoad(Format("Ошибка кода при чтении %d/%d", code, ClassCode()), stream.Name(), at);
    }
    TMBlockCursor cursor(stream, stream.ReadI32());
    // The result is ignored on purpose: a record that ends early is valid, and the missing fields
    // keep their present values.
    ReadFields(cursor);
    // A record longer than the fields this class knows (a later version's)
    // is skipped to its declared size, so the sub-items are read where they
    // start. What is left also covers a text field cut short by damage. The
    // skip checks the bytes are there: a size past the end is a read error.
    if (cursor.Left() > 0) {
        stream.Require(cursor.Left());
        stream.Seek(cursor.Left(), SeekOrigin::Current);
    }
    ReadSubItems(stream);
}

void TMObject::WriteToStream(Stream& stream)
{
    stream.WriteI32(ClassCode());
    // The size goes out before the fields and is not corrected afterwards, so GetFieldsSize must
    // already match what WriteFields will write.
    stream.WriteI32(GetFieldsSize());
    TMBlockCursor cursor(stream, 0);
    WriteFields(cursor);
    WriteSubItems(stream);
}

void TMObject::LoadFromStream(Stream& stream, bool checkCode)
{
    // Sub-objects and list items are loaded through here, so the guard
    // counts every level of a stored tree.
    NestingGuard guard(stream);
    ReadFromStream(stream, checkCode);
    // Runs before the flag is cleared, so changes made by AfterLoad do not leave a freshly loaded
    // object modified. Sub-items have finished their own AfterLoad by then.
    AfterLoad();
    SetModified(false);
    FIsNew = false;
}

void TMObject::SaveToStream(Stream& stream)
{
    WriteToStream(stream);
    // Reached only if writing did not raise, so a failed save leaves this object's flags as they
    // were.
    SetModified(false);
    FIsNew = false;
}

void TMObject::ReadFromFile(const std::string& fileName)
{
    FileStream stream(fileName, FileMode::OpenRead);
    LoadFromStream(stream, true);
}

// The object's file is written in place and never shortened: others may hold
// it open for reading, and readers stop at the end of the object.
void TMObject::WriteToFile(const std::string& fileName)
{
    FileStream stream(fileName, FileMode::OpenOrCreate);
    SaveToStream(stream);
    stream.Sync();
}

void TMObject::LoadFromFile(const std::string& fileName)
{
    // The name is set before reading and stays even if reading raises. SaveToFile sets it only
    // after writing, so a failed save keeps the former name.
    SetFileName(fileName);
    ReadFromFile(fileName);
    UpdateFileDate();
}

void TMObject::SaveToFile(const std::string& fileName)
{
    WriteToFile(fileName);
    SetFileName(fileName);
    // Taken after the write, so the remembered date is that of the file just saved.
    UpdateFileDate();
}

void TMObject::Save()
{
    if (!FFileName.empty())
        SaveToFile(FFileName);
}

void TMObject::SetActive(bool value)
{
    if (value == GetActive())
        return;
    if (value)
        Open();
    else
        Close();
}

void TMObject::Open()
{
    // A refused opening returns without an error; check GetActive to learn the outcome.
    if (!CanOpen() || !CheckOpen(true))
        return;
    // Stays false while DoOpen runs, so an object whose loading raises is left closed.
    FActive = false;
    DoOpen();
    FActive = true;
}

void TMObject::Close()
{
    DoClose();
    FActive = false;
}

void TMObject::DoOpen()
{
    if (!FFileName.empty())
        LoadFromFile(FFileName);
}

void TMObject::Assign(TMObject* source)
{
    // Derived classes call this before looking at the source, so their own code does not meet a
    // null one.
    if (!source)
        throw EConvertError(Format("Cannot assign a %s to a %s", "nil", ClassName().c_str()));
    FName = source->FName;
    FVisible = source->FVisible;
    FFlags = source->FFlags;
    if (TMSubItemList* sub = SubItems())
        if (const TMSubItemList* other = source->SubItems())
            sub->Assign(*other);
    MarkModified();
}

std::unique_ptr<TMObject> TMObject::Clone()
{
    // Creates an object of the actual class, not of TMObject, with the same owner. It joins no
    // list and belongs to the caller; null is passed on if the class creates none.
    std::unique_ptr<TMObject> copy = ClassType().Create(GetOwner());
    if (copy)
        copy->Assign(this);
    return copy;
}

std::string TMObject::GetCaption(int kind) const
{
    std::string caption = ClassCaption(kind);
    size_t from = 0;
    // Fills the next "%s" after what was filled before, so that a "%s" inside
    // a filled value is left alone.
    auto fill = [&caption, &from](const std::string& value) {
        size_t at = caption.find("%s", from);
        if (at == std::string::npos)
            return;
        caption.replace(at, 2, value);
        // Continues after the inserted text: with the pattern "%s: %s" and a first value "%s", the
        // second value still goes into the second place.
        from = at + value.size();
    };
    switch (kind) {
    case 2:
    case 3:
    case 4:
    case 6: fill(ClassCaption(1)); break;
    case 5:
        fill(ClassCaption(1));
        fill(GetName());
        break;
    default: break;
    }
    return caption;
}

std::string TMObject::GetColumnValue(int column) const
{
    switch (column) {
    case 1: return GetName();
    case 2: return GetNote();
    default: return {};
    }
}

void TMObject::SetColumnValue(int column, const std::string& text)
{
    // Goes through the setters, so an edit in the grid marks the object modified only if the text
    // differs. Other columns are ignored here.
    if (column == 1)
        SetName(text);
    else if (column == 2)
        SetNote(text);
}

bool TMObject::CanEditColumn(int column) const
{
    switch (column) {
    case 1: return CanEditName();
    case 2: return CanEditNote();
    default: return true;
    }
}

std::string TMObject::EncodeText(const std::string& text) const
{
    return ProtectSecretText(text);
}

std::string TMObject::DecodeText(const std::string& text) const
{
    return UnprotectSecretText(text);
}
