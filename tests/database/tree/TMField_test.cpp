/*
 * Checks how a field is stored and read back, and the rules its setters, name quoting and field
 * list keep. Saved turns an object into bytes for comparison, and the loading tests go the other
 * way, from records written out by hand. A field and its property belong together: the property's
 * record follows the field's in the stream, changing the property marks the field modified, and
 * SetModified(false) on the field clears both. The fields stand alone or in a bare table, so no
 * data file is opened.
 */
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"

#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives all bytes the object writes: class code, record size, record and whatever follows it,
// which for a field includes its property.
std::string Saved(TMObject& object)
{
    MemoryStream stream;
    object.SaveToStream(stream);
    return stream.Bytes();
}

// An ADO field "N" over column "d": type 3, precision -1, size 4, right
// aligned; its property with the M-object's default name and no texts.
const char* const ADO_FIELD =
    "0e 10 00 00 1f 00 00 00"             // class 4110, record size 31
    "06 00 00 00"                         // flags: on form, in table
    "02 00 00 00 4e 00 01 00 00 00"       // name "N", empty note
    "02 00 00 00 64 00 03 ff ff ff ff"    // DataName "d", FieldType 3, Precision -1
    "04 00 00 00 01"                      // Size 4, Alignment 1
    "00 00 00 00"                         // no sub-items
    "12 10 00 00 28 00 00 00 00 00 00 00" // property 4114, size 40, flags 0
    "07 00 00 00 4f 62 6a 65 63 74 00"    // name "Object"
    "01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00" // note, 4 texts
    "00 00 00 00";

} // namespace

TEST(TMField, StoresItsRecordAndPropertyAsLaidOut)
{
    TmADOField field(nullptr);
    field.SetName("N");
    field.SetDataName("d");
    field.SetFieldType(3);
    field.SetSize(4);
    field.SetAlignment(1);
    // Precision is not set above, so its four ff bytes come from the default of -1. An empty text
    // is written as its length 1 without the zero byte, but the record size counts that byte: 4
    // flags + 6 name + 5 note + 6 column + 1 type + 4 precision + 4 size + 1 alignment = 31. The
    // comparison is made in hex so that a failure can be read.
    EXPECT_EQ(ToHex(Saved(field)), ToHex(HexBytes(ADO_FIELD)));

    TmADOField back(nullptr);
    MemoryStream in(HexBytes(ADO_FIELD));
    back.LoadFromStream(in, true);
    EXPECT_EQ(back.GetName(), "N");
    EXPECT_EQ(back.DataName(), "d");
    EXPECT_EQ(back.FieldType(), 3);
    EXPECT_EQ(back.Precision(), -1);
    EXPECT_EQ(back.Size(), 4);
    EXPECT_EQ(back.Alignment(), 1);
    EXPECT_FALSE(back.IsNew());
    EXPECT_FALSE(back.GetModified());
    // The whole stream must be used up, which shows that the property's record after the field's
    // was read too.
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(TMField, NewFieldHasItsDefaults)
{
    TMField field(nullptr);
    // The value 6 is the two bits for showing on the form and in the table; the search bit, 8, is
    // not among them.
    EXPECT_EQ(field.Flags(), 6);
    EXPECT_TRUE(field.GetViewOnForm());
    EXPECT_TRUE(field.GetViewOnTable());
    EXPECT_FALSE(field.GetReadOnly());
    EXPECT_FALSE(field.GetViewOnFind());
    EXPECT_EQ(field.Precision(), -1);
    EXPECT_EQ(field.Size(), 0);
    EXPECT_EQ(field.FieldType(), 0);
    EXPECT_TRUE(field.IsNew());
    EXPECT_FALSE(field.IsDeleted());
    EXPECT_TRUE(field.Property().IsPlain());
    // Even a field without an owner has a property, and that property is owned by the field.
    EXPECT_EQ(field.Property().GetOwner(), &field);
}

// An older writer's field record ends after the column name, and its
// property record after the display field: what is missing keeps the
// defaults and the objects after them are still found.
TEST(TMField, OlderShorterRecordsKeepTheMissingDefaults)
{
    // Both sizes count the unwritten zero byte of each empty text: 21 is 4 + 6 + 5 + 6 for the
    // field, and 20 is 4 + 5 + 5 + 6 for the property. The reader must use the size to know where
    // a record stops, or it would take the following bytes for type and precision.
    MemoryStream in(HexBytes("13 10 00 00 15 00 00 00" // TmBDEField, size 21
                             "0e 00 00 00 02 00 00 00 4e 00 01 00 00 00"
                             "02 00 00 00 64 00"       // DataName "d" and nothing more
                             "00 00 00 00"
                             "12 10 00 00 14 00 00 00 04 00 00 00" // property, size 20, flags 4
                             "01 00 00 00 01 00 00 00"             // empty name and note
                             "02 00 00 00 4b 00"                   // DisplayField "K" only
                             "00 00 00 00"
                             "ee"));                               // the next object
    TmBDEField field(nullptr);
    field.LoadFromStream(in, true);
    // 14 is the default 6 plus 8, the bit for searching, which is why GetViewOnFind is true below.
    EXPECT_EQ(field.Flags(), 14);
    EXPECT_EQ(field.DataName(), "d");
    EXPECT_EQ(field.FieldType(), 0);
    EXPECT_EQ(field.Precision(), -1);
    EXPECT_EQ(field.Size(), 0);
    EXPECT_TRUE(field.GetViewOnFind());
    EXPECT_TRUE(field.IsLookup());
    EXPECT_EQ(field.Property().DisplayField(), "K");
    EXPECT_EQ(field.Property().KeyField(), "");
    // The record does contain a name, an empty one, so it replaces the default "Object". Only what
    // the record lacks keeps its default.
    EXPECT_EQ(field.Property().GetName(), "");
    // One byte is left, the "ee" of the next object. Reading it would mean a record had been
    // overrun.
    EXPECT_EQ(in.Position(), in.Size() - 1);
}

TEST(TMField, SettersMarkModifiedOnlyWhenTheValueChanges)
{
    struct Setter {
        const char* Name;
        // Same sets the value a new field already has, Other a different one.
        std::function<void(TMField&)> Same;
        std::function<void(TMField&)> Other;
    };
    const Setter setters[] = {
        {"DataName", [](TMField& f) { f.SetDataName(""); }, [](TMField& f) { f.SetDataName("x"); }},
        {"FieldType", [](TMField& f) { f.SetFieldType(0); }, [](TMField& f) { f.SetFieldType(6); }},
        {"Precision", [](TMField& f) { f.SetPrecision(-1); }, [](TMField& f) { f.SetPrecision(2); }},
        {"Size", [](TMField& f) { f.SetSize(0); }, [](TMField& f) { f.SetSize(20); }},
        {"Alignment", [](TMField& f) { f.SetAlignment(0); }, [](TMField& f) { f.SetAlignment(2); }},
        {"ViewOnForm", [](TMField& f) { f.SetViewOnForm(true); }, [](TMField& f) { f.SetViewOnForm(false); }},
        {"ReadOnly", [](TMField& f) { f.SetReadOnly(false); }, [](TMField& f) { f.SetReadOnly(true); }},
        {"KeyField", [](TMField& f) { f.Property().SetKeyField(""); },
         [](TMField& f) { f.Property().SetKeyField("k"); }},
        {"ValueList", [](TMField& f) { f.Property().SetValueListText(""); },
         [](TMField& f) { f.Property().SetValueListText("a\nb"); }},
        {"IsMapLink", [](TMField& f) { f.Property().SetIsMapLink(false); },
         [](TMField& f) { f.Property().SetIsMapLink(true); }},
    };
    // Same must run before Other, since it relies on the field still having its defaults. Each
    // round therefore takes a new field and clears the mark first.
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.Name);
        TMField field(nullptr);
        field.SetModified(false);
        setter.Same(field);
        EXPECT_FALSE(field.GetModified());
        setter.Other(field);
        EXPECT_TRUE(field.GetModified());
        field.SetModified(false);
        // Clearing the field must reach its property as well. This matters in the last three rows,
        // where the property was the object changed.
        EXPECT_FALSE(field.Property().GetModified());
    }
}

TEST(TFieldProperty, ValueListAndTableLinkExcludeEachOther)
{
    TFieldProperty property(nullptr);
    property.SetIsLink(true);
    // The link flag was set first and remains: only the value list and the table link push each
    // other out.
    property.SetValueList(true);
    EXPECT_TRUE(property.GetValueList());
    property.SetTableLink(true);
    EXPECT_TRUE(property.GetTableLink());
    EXPECT_FALSE(property.GetValueList());
    EXPECT_FALSE(property.IsPlain());
    // SetPlain(false) changes nothing, as it could not know which of the two to choose; the table
    // link stays.
    property.SetPlain(false);
    EXPECT_TRUE(property.GetTableLink());
    property.SetPlain(true);
    // Plain means neither a value list nor a table link. The link flag does not count, and it is
    // the only bit left at the end.
    EXPECT_TRUE(property.IsPlain());
    EXPECT_TRUE(property.GetIsLink());
    EXPECT_EQ(property.Flags(), TFieldProperty::BIT_IS_LINK);
}

TEST(TMField, QuotesNamesByKindOnlyWhereASideIsMissing)
{
    TmADOField ado(nullptr);
    TmBDEField bde(nullptr);
    TMapField map(nullptr);
    // Each side is looked at separately and only a missing bracket is added: "[a" gets the right
    // one, "a]" the left one. A lone "[" counts as an opened empty name and becomes "[]", while an
    // empty name stays empty.
    EXPECT_EQ(ado.QuoteName("a b"), "[a b]");
    EXPECT_EQ(ado.QuoteName("[a"), "[a]");
    EXPECT_EQ(ado.QuoteName("a]"), "[a]");
    EXPECT_EQ(ado.QuoteName("[a]"), "[a]");
    EXPECT_EQ(ado.QuoteName(""), "");
    EXPECT_EQ(ado.QuoteName("["), "[]");
    EXPECT_EQ(bde.QuoteName(""), "");
    EXPECT_EQ(bde.QuoteName("a"), "\"a\"");
    EXPECT_EQ(bde.QuoteName("\"a"), "\"a\"");
    EXPECT_EQ(map.QuoteName("a"), "a");
    EXPECT_TRUE(ado.SupportsAlter());
    EXPECT_FALSE(bde.SupportsAlter());
    // The mark is accepted although SupportsAlter answers false for this kind, so the two do not
    // depend on each other.
    EXPECT_TRUE(bde.MarkDeleted());
    EXPECT_TRUE(bde.IsDeleted());
}

TEST(TMFieldList, FindsFieldsByColumnAndCountsSearchFields)
{
    TMTable table(nullptr);
    auto* a = static_cast<TMField*>(table.Fields().AddNewByCode(4104));
    auto* b = static_cast<TMField*>(table.Fields().AddNewByCode(4113));
    // AddNewByCode answers null for a code the list does not take, as the end of the test shows,
    // so both pointers are checked before use.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetOwner(), &table);
    a->SetDataName("A");
    b->SetDataName("B");
    b->SetViewOnFind(true);
    EXPECT_EQ(table.Fields().FindByDataName("B"), b);
    // Column names are compared with case: "b" does not find "B".
    EXPECT_EQ(table.Fields().FindByDataName("b"), nullptr);
    EXPECT_EQ(table.Fields().GetSearchFieldCount(), 1);
    // Positions count from zero in the order of adding, so the second field has index 1.
    EXPECT_EQ(table.Fields().GetField(1), b);
    // Only the kind's field class and the map field are made here.
    EXPECT_EQ(table.Fields().AddNewByCode(4110), nullptr);
}
