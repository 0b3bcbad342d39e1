/*
 * Checks the behaviour that drawing objects inherit from their base class: the stored record,
 * modified tracking, copying, captions, grid columns and binding to a file. A record is a class
 * code, a size, the fields and a sub-item count, and several tests feed hand-written bytes whose
 * size disagrees with the fields that the class knows. Two helper classes extend the base, one
 * with owned sub-objects and one with extra fields and hooks that can refuse a change or fail to
 * open. Most checks follow the same path: set values, save, load into a second object and compare.
 */
#include "foundation/drawing/EMObjectLoad.h"
#include "foundation/drawing/MObjectHelpers.h"
#include "foundation/drawing/TGridColumInfo.h"
#include "foundation/drawing/TMFontInfo.h"
#include "foundation/drawing/TMObject.h"

#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An object built from two sub-objects (as a leader is built from its lines):
// it creates and owns them, its sub-item list only refers to them.
class TTestComposite : public TMObject {
public:
    explicit TTestComposite(TMObject* owner) : TMObject(owner, StaticClass())
    {
        // Member initialisers have already run when the constructor body starts, so both pointers
        // are valid here. No ownership passes with them.
        FSubItems.Add(Font.get());
        FSubItems.Add(Part.get());
    }
    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 100; }
    };
    static const TMObjectClass& StaticClass()
    {
        static const TMClassImpl<TTestComposite, MetaClass> cls("TTestComposite", &TMObject::StaticClass());
        return cls;
    }
    std::unique_ptr<TMFontInfo> Font = std::make_unique<TMFontInfo>(this);
    std::unique_ptr<TMObject> Part = std::make_unique<TMObject>(this);
};

// A class with its own fields, one of them wide, and no note; it vetoes
// negative flag words and counts flag changes and openings.
class TTestRecord : public TMObject {
public:
    explicit TTestRecord(TMObject* owner) : TMObject(owner, StaticClass()) {}
    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 101; }
        // Without a note the record has no bytes for it, and the class offers one grid column
        // instead of two.
        bool ClassHasNote() const override { return false; }
    };
    static const TMObjectClass& StaticClass()
    {
        static const TMClassImpl<TTestRecord, MetaClass> cls("TTestRecord", &TMObject::StaticClass());
        return cls;
    }
    // Must match what WriteFields produces, since this value is stored as the record size: the
    // base fields, 2 bytes for the number and the wide text with its length and terminator.
    int32_t GetFieldsSize() const override { return TMObject::GetFieldsSize() + 2 + WideStringFieldSize(Wide); }
    // A read that returns true means the record has ended, and the || chain then skips the fields
    // after it, which keep their present values. The order must be the same as in WriteFields.
    bool ReadFields(TMBlockCursor& c) override
    {
        return TMObject::ReadFields(c) || ReadValue(c, Number) || ReadWideString(c, Wide);
    }
    void WriteFields(TMBlockCursor& c) override
    {
        TMObject::WriteFields(c);
        WriteValue(c, Number);
        WriteWideString(c, Wide);
    }
    // Asked before the flags are stored; a refusal leaves both the flags and the modified state as
    // they were.
    bool CanChangeFlags(int32_t f) const override { return f >= 0; }
    void FlagsChanged() override { ++FlagChanges; }
    void DoOpen() override
    {
        // Counted before the possible failure, so failed attempts are included.
        ++Openings;
        if (FailOpen)
            throw Exception("нет соединения");
        // The base call does the loading from the file, so the error above is raised before any
        // field is touched.
        TMObject::DoOpen();
    }
    // A default other than 0, so a test can tell a field that was missing from the record from one
    // read as zero.
    int16_t Number = 7;
    std::string Wide;
    int FlagChanges = 0;
    int Openings = 0;
    bool FailOpen = false;
};

// Takes a non-const object because saving changes it: the modified and new marks are cleared.
std::string Saved(TMObject& obj)
{
    MemoryStream s;
    obj.SaveToStream(s);
    return s.Bytes();
}

// flags 0x01020304, name "Ab", empty note (5 counted, 4 stored), no sub-items
const char* OBJECT_AB = "01 00 00 00  10 00 00 00  04 03 02 01  03 00 00 00 41 62 00  01 00 00 00  00 00 00 00";

} // namespace

TEST(TMObject, StreamFormIsByteExact)
{
    TMObject obj(nullptr);
    obj.SetName("Ab");
    obj.SetFlags(0x01020304);
    EXPECT_EQ(ToHex(Saved(obj)), ToHex(HexBytes(OBJECT_AB)));
    EXPECT_FALSE(obj.GetModified());
    EXPECT_FALSE(obj.IsNew());

    MemoryStream in(HexBytes(OBJECT_AB));
    TMObject back(nullptr);
    // An old note that the empty stored one must replace, not leave standing.
    back.SetNote("старое");
    back.LoadFromStream(in, true);
    // The size says 16 but 15 bytes are stored, as the empty note has no terminator. Skipping
    // strictly by the size would swallow the first byte of the sub-item count.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(back.GetName(), "Ab");
    EXPECT_EQ(back.GetNote(), "");
    EXPECT_EQ(back.Flags(), 0x01020304);
    EXPECT_FALSE(back.GetModified());
    EXPECT_EQ(Saved(back), HexBytes(OBJECT_AB));
}

TEST(TMObject, CyrillicTextsAreStoredInAnsiCodePage)
{
    TMObject obj(nullptr);
    obj.SetName("Дом");
    obj.SetNote("");
    // Flags take 4, the name 4 for its length plus 3 letters and a terminator, and the empty note
    // 5: 17 in all. The letters count one byte each here, though they take two each in the UTF-8
    // source text.
    EXPECT_EQ(obj.GetFieldsSize(), 4 + 8 + 5);
    std::string bytes = Saved(obj);
    // Position 12 is the name, after the code, the size and the flags of 4 bytes each.
    EXPECT_EQ(bytes.substr(12, 8), HexBytes("04 00 00 00 c4 ee ec 00"));
    MemoryStream in(bytes);
    TMObject back(nullptr);
    back.LoadFromStream(in, true);
    EXPECT_EQ(back.GetName(), "Дом");
}

TEST(TMObject, WideTextFieldRoundTrips)
{
    TTestRecord rec(nullptr);
    rec.SetName("");
    rec.Wide = "Я€";
    // Two characters of 2 bytes each, plus a 4-byte length and a 2-byte terminator, make 10. The
    // euro sign also shows that characters are not stored as single bytes.
    EXPECT_EQ(TMObject::WideStringFieldSize("Я€"), 2 * 2 + 6);
    EXPECT_EQ(TMObject::WideStringFieldSize(""), 6);
    // The declared size is 21, but 20 bytes of fields are written: the empty name counts 5 and
    // stores only its length. The wide text is different, as its terminator is written and its
    // stored length of 6 includes it.
    std::string bytes = Saved(rec);
    // code, size 4+5+2+10, flags, empty name, number, wide text, no sub-items
    EXPECT_EQ(ToHex(bytes), ToHex(HexBytes("65 00 00 00 15 00 00 00 00 00 00 00 01 00 00 00 07 00"
                                           "06 00 00 00 2f 04 ac 20 00 00 00 00 00 00")));
    MemoryStream in(bytes);
    TTestRecord back(nullptr);
    back.LoadFromStream(in, true);
    EXPECT_EQ(back.Wide, "Я€");
    EXPECT_EQ(back.GetName(), "");
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(TMObject, ShorterRecordKeepsDefaultsOfMissingFields)
{
    // An older record: flags, name "X", note; no number, no wide text.
    MemoryStream in(HexBytes("65 00 00 00 0a 00 00 00 09 00 00 00 02 00 00 00 58 00 00 00 00 00"));
    // The size of 10 is used up by the flags (4) and the name (4 + 2), so the read of the number
    // already finds the end of the record.
    TTestRecord rec(nullptr);
    rec.LoadFromStream(in, true);
    EXPECT_EQ(rec.Flags(), 9);
    EXPECT_EQ(rec.GetName(), "X");
    EXPECT_EQ(rec.Number, 7);
    // The four bytes after the record were read as the sub-item count and not as the missing
    // number.
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(TMObject, LongerRecordIsSkippedToItsDeclaredSize)
{
    // A later version appended 3 bytes (aa bb cc) to the record; the
    // sub-item count after them must still be found.
    MemoryStream in(HexBytes("01 00 00 00 12 00 00 00 00 00 00 00 02 00 00 00 5a 00 01 00 00 00 aa bb cc"
                             "00 00 00 00 ee"));
    // The size is 18: flags 4, name 6, empty note 5 and the 3 unknown bytes. Only 17 are present,
    // so the skip has to allow for the unwritten terminator of the note.
    TMObject obj(nullptr);
    obj.LoadFromStream(in, true);
    EXPECT_EQ(obj.GetName(), "Z");
    // Only the ee byte is left, which shows that loading stops after its own object and does not
    // read into what follows.
    EXPECT_EQ(in.Position(), in.Size() - 1);
}

// One damaged stream with the outcome it must have. Name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct BadStream {
    const char* Name;
    const char* Hex;
    const char* Message; // empty: the stream read error
};

class TMObjectBadStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(TMObjectBadStream, RaisesLoadOrReadError)
{
    MemoryStream in(HexBytes(GetParam().Hex));
    TMObject obj(nullptr);
    // With a message the error must come from the checks on the record's content; without one the
    // stream itself must run out.
    if (*GetParam().Message) {
        try {
            obj.LoadFromStream(in, true);
            FAIL() << "no error";
        } catch (const EMObjectLoad& e) {
            EXPECT_EQ(e.Message(), GetParam().Message);
        }
    } else {
        EXPECT_THROW(obj.LoadFromStream(in, true), EReadError);
    }
}

// The first message again gives the code found and the one expected. The size past the end is
// 0x10000000 with a few bytes behind it, and the text claims 16 bytes where 2 are left. In the
// last case not even the 4-byte class code is complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, TMObjectBadStream,
    ::testing::Values(
        BadStream{"WrongClassCode", "05 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00", "Ошибка кода при чтении 5/1"},
        BadStream{"SubItemsTheObjectLacks", "01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00",
                  "TMObject: несовпадение количества списков подобъектов!"},
        BadStream{"RecordSizePastEnd", "01 00 00 00 00 00 00 10 00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00",
                  ""},
        BadStream{"TextLengthPastEnd", "01 00 00 00 20 00 00 00 00 00 00 00 10 00 00 00 41 42", ""},
        BadStream{"TruncatedHeader", "01 00 00", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TMObject, NegativeSubItemCountMeansNone)
{
    // The sub-item count is -1. It passes as 0, whereas a count of 1 for the same object is an
    // error.
    MemoryStream in(HexBytes("01 00 00 00 04 00 00 00 00 00 00 00 ff ff ff ff"));
    TMObject obj(nullptr);
    EXPECT_NO_THROW(obj.LoadFromStream(in, true));
}

TEST(TMObject, DamagedTextLengthEndsTheRecordWithoutMisaligning)
{
    // Name length -5: the record ends there; the rest of it is skipped and
    // the sub-item count is read where the size says.
    MemoryStream in(HexBytes("01 00 00 00 0c 00 00 00 03 00 00 00 fb ff ff ff 00 00 00 00 00 00 00 00"));
    // Size 12 covers the flags, the bad length and four more bytes. The sub-item count is then
    // read at byte 20 of 24.
    TMObject obj(nullptr);
    obj.LoadFromStream(in, true);
    EXPECT_EQ(obj.GetName(), "Object");
    // Fields read before the damage keep their new values, while the name falls back to its
    // default.
    EXPECT_EQ(obj.Flags(), 3);
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(TMObject, SubObjectsAreStoredLoadedAndAssigned)
{
    TTestComposite a(nullptr);
    a.Font->SetColor(0x0000FF);
    a.Part->SetName("часть");
    std::string bytes = Saved(a);
    // Saving clears the modified mark of the sub-objects along with that of the owner.
    EXPECT_FALSE(a.Font->GetModified());

    TTestComposite b(nullptr);
    MemoryStream in(bytes);
    // The sub-objects made by the constructor are filled in place, so pointers to them stay valid
    // across a load.
    b.LoadFromStream(in, true);
    EXPECT_EQ(b.Font->Color(), 0x0000FF);
    EXPECT_EQ(b.Part->GetName(), "часть");
    EXPECT_EQ(Saved(b), bytes);

    // The owner's modified state follows its sub-objects.
    EXPECT_FALSE(b.GetModified());
    b.Font->SetStyle(TMFontInfo::STYLE_BOLD);
    EXPECT_TRUE(b.GetModified());
    // Goes down to the sub-objects; otherwise the font would make the owner count as modified
    // again.
    b.SetModified(false);
    EXPECT_FALSE(b.Font->GetModified());

    TTestComposite c(nullptr);
    c.Assign(&b);
    EXPECT_EQ(c.Font->Style(), TMFontInfo::STYLE_BOLD);
    EXPECT_EQ(c.Part->GetName(), "часть");
    EXPECT_EQ(c.SubItems()->FindByClass(TMFontInfo::StaticClass()), c.Font.get());
    // The font comes first and is a TMObject as well, so finding the part here shows that the
    // search wants the exact class and not a derived one.
    EXPECT_EQ(c.SubItems()->FindByClass(TMObject::StaticClass()), c.Part.get());
}

TEST(TMObject, SettersMarkModifiedOnlyOnChange)
{
    TMObject obj(nullptr);
    // A new object starts as modified, so the mark has to be cleared before the setters can be
    // judged.
    EXPECT_TRUE(obj.GetModified());
    obj.SetModified(false);
    // These four calls set the values that the object already has.
    obj.SetName("Object");
    obj.SetNote("");
    obj.SetVisible(true);
    obj.SetFlags(0);
    EXPECT_FALSE(obj.GetModified());
    obj.SetVisible(false);
    EXPECT_TRUE(obj.GetModified());
}

TEST(TMObject, FlagWordChangeCanBeVetoed)
{
    TTestRecord rec(nullptr);
    rec.SetModified(false);
    rec.SetFlags(-1);
    EXPECT_EQ(rec.Flags(), 0);
    EXPECT_FALSE(rec.GetModified());
    rec.SetFlags(4);
    // The repeated value is no change, so the hook has run once for the two calls.
    rec.SetFlags(4);
    EXPECT_EQ(rec.Flags(), 4);
    EXPECT_EQ(rec.FlagChanges, 1);
    EXPECT_TRUE(rec.GetModified());
}

TEST(TMObject, AssignAndClone)
{
    TMObject owner(nullptr);
    TMObject src(&owner);
    src.SetName("Источник");
    src.SetNote("заметка");
    src.SetVisible(false);
    src.SetFlags(12);
    src.SetFileName("/tmp/x.obj");
    // The clone gets the same owner and class, and its name, visibility and flags.
    std::unique_ptr<TMObject> copy = src.Clone();
    EXPECT_EQ(&copy->ClassType(), &TMObject::StaticClass());
    EXPECT_EQ(copy->GetOwner(), &owner);
    EXPECT_EQ(copy->GetName(), "Источник");
    // The note and the file name are not carried over, so the copy is not bound to the file of the
    // source.
    EXPECT_EQ(copy->GetNote(), "");
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_EQ(copy->Flags(), 12);
    EXPECT_EQ(copy->FileName(), "");

    try {
        copy->Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TMObject");
    }
}

TEST(TMObject, CaptionsFollowTheClass)
{
    TMObject obj(nullptr);
    obj.SetName("Дороги");
    EXPECT_EQ(obj.GetCaption(0), "TMObject");
    EXPECT_EQ(obj.GetCaption(2), "Добавить TMObject...");
    EXPECT_EQ(obj.GetCaption(3), "Изменить TMObject...");
    EXPECT_EQ(obj.GetCaption(4), "Удалить TMObject");
    EXPECT_EQ(obj.GetCaption(5), "Удалить TMObject Дороги?");
    EXPECT_EQ(obj.GetCaption(6), "Удалить TMObject?");
    EXPECT_EQ(obj.GetCaption(7), "");
    // The name must be put into the caption as plain text and never be used as a format string
    // itself.
    obj.SetName("%s");
    EXPECT_EQ(obj.GetCaption(5), "Удалить TMObject %s?");
    EXPECT_EQ(TTestRecord(nullptr).GetCaption(4), "Удалить TTestRecord");
}

TEST(TMObject, PropertyGridColumnsAndPages)
{
    TGridColumnList cols;
    TMObject::StaticClass().ClassGetColumns(cols);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0]->ColumnId, 1);
    EXPECT_EQ(cols[0]->Title, "имя");
    EXPECT_EQ(cols[0]->Width, 100);
    EXPECT_EQ(cols[1]->Title, "примечание");
    EXPECT_EQ(cols[1]->Width, 200);
    for (const auto& c : cols) {
        EXPECT_EQ(c->Option1, 0);
        EXPECT_EQ(c->Option2, 0);
        EXPECT_EQ(c->Option3, 1);
        EXPECT_EQ(c->Option4, 1);
    }
    TGridColumnList recCols;
    TTestRecord::StaticClass().ClassGetColumns(recCols);
    // The note column is left out for a class that has no note.
    EXPECT_EQ(recCols.size(), 1u);

    TGridColumInfo plain;
    EXPECT_EQ(plain.ColumnId, -1);
    // A column made on its own has other defaults than those handed out by the class, where
    // Option1 is 0.
    EXPECT_EQ(plain.Option1, 2);
    EXPECT_EQ(plain.Width, 40);
    EXPECT_EQ(plain.Option3, 1);

    TMObject obj(nullptr);
    obj.SetColumnValue(1, "имя1");
    obj.SetColumnValue(2, "прим");
    // There is no column 3: writing to it is ignored and reading it gives an empty text.
    obj.SetColumnValue(3, "ничего");
    EXPECT_EQ(obj.GetColumnValue(1), "имя1");
    EXPECT_EQ(obj.GetColumnValue(2), "прим");
    EXPECT_EQ(obj.GetColumnValue(3), "");
    EXPECT_TRUE(obj.CanEditColumn(1));
    EXPECT_EQ(obj.GetPageCount(), 1);
    EXPECT_EQ(obj.GetPageCaption(1), "Свойства");
    EXPECT_EQ(obj.GetPageId(0), 1);
    // Page positions start at 0, so with one page position 1 is already past the end and gives -1.
    EXPECT_EQ(obj.GetPageId(1), -1);
    EXPECT_EQ(obj.GetPageImageIndex(2), -1);
}

TEST(TMObject, FileBoundObjectOpensFromItsFile)
{
    TempDir dir;
    std::string name = dir.File("rec.obj");
    TTestRecord rec(nullptr);
    rec.SetName("запись");
    rec.Number = 42;
    // Saving to a file also binds the object to it and records the file's date.
    rec.SaveToFile(name);
    EXPECT_EQ(rec.FileName(), name);
    EXPECT_GT(rec.FileDate(), 0);

    TTestRecord other(nullptr);
    other.SetFileName(name);
    // Setting the name does not touch the file; the date stays 0 until the object is opened.
    EXPECT_EQ(other.FileDate(), 0);
    other.SetActive(true);
    EXPECT_TRUE(other.GetActive());
    EXPECT_EQ(other.Number, 42);
    EXPECT_EQ(other.GetName(), "запись");
    EXPECT_GT(other.FileDate(), 0);
    // Already active, so nothing is opened again and the count below stays at 1.
    other.SetActive(true);
    EXPECT_EQ(other.Openings, 1);
    other.SetActive(false);
    EXPECT_FALSE(other.GetActive());

    other.FailOpen = true;
    // A failed opening passes its error on and leaves the object inactive, so it can be tried
    // again.
    EXPECT_THROW(other.Open(), Exception);
    EXPECT_FALSE(other.GetActive());

    TMObject missing(nullptr);
    EXPECT_THROW(missing.LoadFromFile(dir.File("none.obj")), EFOpenError);
}

TEST(TMObject, WritingOverALongerFileKeepsItsLength)
{
    TempDir dir;
    std::string name = dir.File("obj.bin");
    WriteFileBytes(name, std::string(100, 'x'));
    TMObject obj(nullptr);
    obj.SaveToFile(name);
    std::string bytes = ReadFileBytes(name);
    // The file is written from its start without being cut. The object takes 31 bytes, so 69 of
    // the old ones remain behind it.
    ASSERT_EQ(bytes.size(), 100u);
    MemoryStream in(bytes);
    TMObject back(nullptr);
    // Loads despite the leftover bytes, because the size and the counts tell the reader where the
    // object ends.
    back.LoadFromStream(in, true);
    EXPECT_EQ(back.GetName(), "Object");
}

TEST(TMObject, ChangeFileDirKeepsTheFileName)
{
    TMObject obj(nullptr);
    obj.SetFileName("/data/old/base.mdb");
    obj.SetModified(false);
    // The same directory written without its final slash still counts as no change.
    obj.ChangeFileDir("/data/old");
    EXPECT_FALSE(obj.GetModified());
    obj.ChangeFileDir("/data/new");
    EXPECT_EQ(obj.FileName(), "/data/new/base.mdb");
    EXPECT_EQ(obj.GetFileDir(), "/data/new/");
    EXPECT_TRUE(obj.GetModified());
}

TEST(TMObject, ClassReferencesCreateTheirOwnClass)
{
    std::unique_ptr<TMObject> font = TMFontInfo::StaticClass().Create(nullptr);
    EXPECT_EQ(font->ClassCode(), 32);
    EXPECT_EQ(font->GetName(), "Arial");
    // An object without sub-objects has no sub-item list at all, so callers must expect null here.
    EXPECT_EQ(font->SubItems(), nullptr);
    EXPECT_TRUE(TMFontInfo::StaticClass().InheritsFrom(TMObject::StaticClass()));
    EXPECT_FALSE(TMObject::StaticClass().InheritsFrom(TMFontInfo::StaticClass()));
    // The code comes from the metaclass of the object's real class, as the class was passed up
    // through the constructor.
    EXPECT_EQ(TTestComposite(nullptr).ClassCode(), 100);
}
