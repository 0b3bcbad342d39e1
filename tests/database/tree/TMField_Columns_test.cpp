// What a field tells about its column: type names, display widths, the
// control chosen for generated forms and its settings, and SQL texts.

#include "database/tree/TMDatabase.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"

#include "platform/core/TStringList.h"
#include "platform/db/DataSource.h"
#include "platform/files/MemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A control of any role that records what the field set on it.
class RecordingControl : public DataControl {
public:
    explicit RecordingControl(DataControlRole role) : FRole(role) {}
    DataControlRole Role() const override { return FRole; }
    void SetDataSource(DataSource* source) override { Source = source; ++SourceSets; }
    void SetDataField(const std::string& name) override { Field = name; }
    void FitWidthToHeight() override { Fitted = true; }
    void SetRightAligned(bool right) override { RightAligned = right; }
    void SetItems(const std::vector<std::string>& items) override { Items = items; }
    void SetOnlyFromList(bool only) override { OnlyFromList = only; }

    DataSource* Source = nullptr;
    // Counts the calls because Source starts out null: after BindControl with a null source,
    // Source alone could not tell a call from no call.
    int SourceSets = 0;
    std::string Field;
    bool Fitted = false;
    bool RightAligned = false;
    std::vector<std::string> Items;
    bool OnlyFromList = false;

private:
    DataControlRole FRole;
};

// Builds a field without an owner, so there is no dataset or database for it to ask. The defaults,
// size 0 and precision -1, are those of a new field, so a test passes only the values it depends
// on.
std::unique_ptr<TMField> MakeField(int type, int size = 0, int precision = -1)
{
    auto field = std::make_unique<TMField>(nullptr);
    field->SetFieldType(static_cast<uint8_t>(type));
    field->SetSize(size);
    field->SetPrecision(precision);
    return field;
}

} // namespace

TEST(TMFieldColumns, TypeNamesGoThroughTheTable)
{
    TMField field(nullptr);
    // Blanks around the name are dropped before the search, but case counts: "  Memo " gives type
    // 16 and reads back as "Memo", while "memo" matches nothing.
    field.SetTypeName("  Memo ");
    EXPECT_EQ(field.FieldType(), 16);
    EXPECT_EQ(field.GetTypeName(), "Memo");
    // An unmatched name is not ignored. It puts the type back from 16 to 0, and type 0 reads as
    // "Unknown".
    field.SetTypeName("memo");
    EXPECT_EQ(field.FieldType(), 0);
    EXPECT_EQ(field.GetTypeName(), "Unknown");
    field.SetFieldType(37);
    EXPECT_EQ(field.GetTypeName(), "FMTBcd");
    EXPECT_FALSE(field.CanChangeType());
    EXPECT_EQ(&field.GetPropertyClass(), &TFieldProperty::StaticClass());
}

TEST(TMFieldColumns, FieldTypesComeFromTheOwningDatabase)
{
    TStringList strings;
    // One line is put in beforehand to show that a field without a database neither adds to the
    // list nor clears it.
    strings.Add("kept");
    TMField lone(nullptr);
    lone.GetFieldTypes(strings, true);
    EXPECT_EQ(strings.Count(), 1) << "nothing without a database";

    TmBDEBase base(nullptr);
    auto* table = static_cast<TMDataSet*>(base.Tables()->AddNew());
    // The class code comes from the table itself, so the list makes the kind of field this
    // database uses, and the field can reach the database through its table.
    auto* field = static_cast<TMField*>(table->Fields().AddNewByCode(table->GetFieldClass().ClassCode()));
    TStringList fromBase;
    base.GetFieldTypes(fromBase, true);
    // strings still holds "kept" here. The equal texts below therefore mean that the call replaces
    // the contents of the list and does not append to them.
    field->GetFieldTypes(strings, true);
    // Stops the test if the database offers no types, since two empty lists would compare equal
    // and show nothing.
    ASSERT_GT(fromBase.Count(), 0);
    EXPECT_EQ(strings.Text(), fromBase.Text());
}

TEST(TMFieldColumns, DisplayWidthByType)
{
    // Pairs of type number and expected width, all for a field of size 33. Types 0, 1, 12 and 36
    // answer the size itself, 16 and 18 answer -1, and the others a fixed width that ignores the
    // size: type 3 gives 10, not 33.
    const std::pair<int, int> rows[] = {
        {2, 6},   {3, 10},  {9, 10},  {10, 10}, {14, 10}, {4, 5},   {5, 1},   {6, 16},
        {7, 16},  {8, 16},  {11, 20}, {25, 20}, {16, -1}, {18, -1}, {35, 24},
        {1, 33},  {12, 33}, {36, 33}, {0, 33},
    };
    for (const auto& [type, width] : rows)
        EXPECT_EQ(MakeField(type, 33)->GetDisplayWidth(), width) << "type " << type;
}

TEST(TMFieldColumns, ControlChoiceByTypeFlagsAndProperty)
{
    using R = DataControlRole;
    // What a row sets on the field's property: nothing, a value list, a table link or the link
    // flag.
    enum Prop { Plain, List, Lookup, Link };
    struct Row {
        int Type;
        bool ReadOnly;
        Prop Property;
        R Role;
    };
    // The rows fix which rule wins. A table link beats the type: 16 with Lookup is a LookupCombo.
    // A value list turns an edit into a ComboBox but leaves type 5 a CheckBox. The link flag
    // changes type 16 from Memo to Label, yet leaves type 1 an Edit.
    const Row rows[] = {
        {1, false, Plain, R::Edit},        {3, false, Plain, R::Edit},       {11, false, Plain, R::Edit},
        {24, false, Plain, R::Edit},       {32, false, Plain, R::Edit},      {36, false, Plain, R::Edit},
        {3, false, List, R::ComboBox},     {1, false, List, R::ComboBox},    {5, false, Plain, R::CheckBox},
        {5, false, List, R::CheckBox},     {12, false, Plain, R::ComboEdit}, {13, false, Plain, R::ComboEdit},
        {15, false, Plain, R::ComboEdit},  {27, false, Plain, R::ComboEdit}, {28, false, Plain, R::ComboEdit},
        {14, false, Plain, R::TextLabel},  {16, false, Plain, R::Memo},      {18, false, Plain, R::Memo},
        {16, false, Link, R::Label},       {17, false, Plain, R::Image},     {0, false, Plain, R::Label},
        {22, false, Plain, R::Label},      {1, false, Link, R::Edit},
        // Read-only: a text label, except memos (a plain label for links).
        {3, true, Plain, R::TextLabel},    {1, true, List, R::TextLabel},    {17, true, Plain, R::TextLabel},
        {16, true, Plain, R::Memo},        {18, true, Plain, R::Memo},       {16, true, Link, R::Label},
        // A lookup: the lookup combo unless read-only.
        {3, false, Lookup, R::LookupCombo}, {16, false, Lookup, R::LookupCombo}, {3, true, Lookup, R::Label},
    };
    for (const Row& row : rows) {
        // A new field for each row, so that flags set on the property by one row cannot reach the
        // next.
        auto field = MakeField(row.Type);
        field->SetReadOnly(row.ReadOnly);
        if (row.Property == List)
            field->Property().SetValueList(true);
        if (row.Property == Lookup)
            field->Property().SetTableLink(true);
        if (row.Property == Link)
            field->Property().SetIsLink(true);
        EXPECT_EQ(field->GetControlClass(), row.Role)
            << "type " << row.Type << " read-only " << row.ReadOnly << " property " << row.Property;
    }
}

TEST(TMFieldColumns, BindControlGivesSourceColumnAndTheRoleSettings)
{
    TMField field(nullptr);
    field.SetFieldType(3);
    field.SetDataName("AREA");
    field.Property().SetValueList(true);
    // Both kinds of line break stand in the text, "\r\n" and "\n". Each must end an item without
    // leaving a "\r" in it.
    field.Property().SetValueListText("один\r\nдва\nтри");
    DataSource dataSource;
    DataSource* source = &dataSource;

    RecordingControl combo(DataControlRole::ComboBox);
    field.BindControl(combo, source);
    EXPECT_EQ(combo.Source, source);
    EXPECT_EQ(combo.Field, "AREA");
    EXPECT_EQ(combo.Items, (std::vector<std::string>{"один", "два", "три"}));
    EXPECT_FALSE(combo.OnlyFromList);
    field.Property().SetOnlyFromList(true);
    // Bound a second time so that the control receives the flag changed on the line before.
    field.BindControl(combo, source);
    EXPECT_TRUE(combo.OnlyFromList);

    RecordingControl check(DataControlRole::CheckBox);
    // The null source must still be passed on, hence the count of one call. The field keeps its
    // value list from above, but a check box gets no items: it is only fitted to its height.
    field.BindControl(check, nullptr);
    EXPECT_TRUE(check.Fitted);
    EXPECT_EQ(check.SourceSets, 1);
    EXPECT_TRUE(check.Items.empty());

    // A plain label and an edit take source and column only.
    for (DataControlRole role : {DataControlRole::Label, DataControlRole::Edit, DataControlRole::Memo}) {
        // The field still has its list and the only-from-list flag, and would itself choose a
        // ComboBox. That none of it reaches these controls shows that BindControl goes by the role
        // of the control it is given.
        RecordingControl other(role);
        field.BindControl(other, source);
        EXPECT_EQ(other.Field, "AREA");
        EXPECT_FALSE(other.Fitted || other.RightAligned || other.OnlyFromList || !other.Items.empty());
    }
}

TEST(TMFieldColumns, TextLabelStandsRightForNumbers)
{
    for (int type = 0; type < 38; ++type) {
        RecordingControl label(DataControlRole::TextLabel);
        // No alignment is set on the field, so the side follows from its type alone. Type 25 stays
        // left although its SQL name is INTEGER.
        MakeField(type)->BindControl(label, nullptr);
        const bool number = type == 2 || type == 3 || type == 4 || type == 6 || type == 7 || type == 8 || type == 14;
        EXPECT_EQ(label.RightAligned, number) << "type " << type;
    }
}

TEST(TMFieldColumns, SqlTypeNames)
{
    struct Row {
        int Type;
        int Size;
        int Precision;
        const char* Text;
    };
    // The size is written only when positive: CHAR(40), but CHAR for 0 and FLOAT for -3. A
    // precision counts only beside a size, so size 0 with precision 2 is plain FLOAT, and size 10
    // with precision -1 is FLOAT(10). BLOB differs: it keeps a zero size, as in BLOB(0, 1), and
    // its second number depends on the type, for instance 1 for type 16 and 5 for type 17.
    const Row rows[] = {
        {0, 5, -1, "UNKNOWN"},          {1, 40, -1, "CHAR(40)"},      {1, 0, -1, "CHAR"},
        {23, 2, -1, "CHAR(2)"},         {2, 2, -1, "SMALLINT"},       {3, 4, -1, "INTEGER"},
        {25, 8, -1, "INTEGER"},         {4, 2, -1, "WORD"},           {5, 1, -1, "BOOLEAN"},
        {6, 10, 2, "FLOAT(10,2)"},      {6, 10, -1, "FLOAT(10)"},     {6, 0, 2, "FLOAT"},
        {6, -3, -1, "FLOAT"},           {7, 8, -1, "MONEY"},          {8, 8, 2, "UNKNOWN"},
        {9, 0, -1, "DATE"},             {10, 0, -1, "TIME"},          {11, 0, -1, "TIMESTAMP"},
        {36, 0, -1, "TIMESTAMP"},       {12, 16, -1, "BYTES(16)"},    {13, 0, -1, "BYTES"},
        {21, 3, -1, "BYTES(3)"},        {14, 4, -1, "AUTOINC"},       {15, 10, -1, "BLOB(10, 2)"},
        {16, 240, -1, "BLOB(240, 1)"},  {16, 0, -1, "BLOB(0, 1)"},    {17, 1, -1, "BLOB(1, 5)"},
        {18, 10, -1, "BLOB(10, 3)"},    {19, 10, -1, "BLOB(10, 4)"},  {20, 10, -1, "BLOB(10, 4)"},
        {24, 20, -1, "WIDECHAR(20)"},   {24, 0, -1, "WIDECHAR"},      {22, 1, -1, "UNKNOWN"},
        {30, 1, -1, "UNKNOWN"},         {37, 10, 2, "UNKNOWN"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MakeField(row.Type, row.Size, row.Precision)->GetSQLTypeName(), row.Text) << "type " << row.Type;
}

TEST(TMFieldColumns, ColumnChangeAndDropFragmentsQuoteByKind)
{
    TmADOField ado(nullptr);
    ado.SetDataName("Площадь участка");
    ado.SetFieldType(6);
    ado.SetSize(10);
    ado.SetPrecision(2);
    // The column text is the quoted name followed by the SQL type name. This name holds a blank,
    // so it needs the brackets.
    EXPECT_EQ(ado.GetColumnSQL(), "[Площадь участка] FLOAT(10,2)");
    EXPECT_EQ(ado.GetChangeSQL(), "ADD [Площадь участка] FLOAT(10,2)");
    // The drop text holds the name without a type and does not wait for a deletion mark: this
    // field is still a new one.
    EXPECT_EQ(ado.GetDropSQL(), "DROP [Площадь участка]");

    TMapField plain(nullptr);
    plain.SetDataName("N");
    plain.SetFieldType(3);
    // A map field puts no quotes around its name, unlike the ADO field above and the BDE field
    // below.
    EXPECT_EQ(plain.GetChangeSQL(), "ADD N INTEGER");

    // A field read from a file is no longer new: altered, or dropped once
    // marked deleted.
    TmBDEField bde(nullptr);
    bde.SetDataName("MEMO");
    bde.SetFieldType(16);
    bde.SetSize(240);
    MemoryStream stream;
    bde.SaveToStream(stream);
    TmBDEField loaded(nullptr);
    // The same stream was just written and stands at its end, so it goes back to the start before
    // the field is read.
    stream.SetPosition(0);
    loaded.LoadFromStream(stream, true);
    EXPECT_EQ(loaded.GetChangeSQL(), "ALTER \"MEMO\" BLOB(240, 1)");
    // An assertion, because without the mark the next text would still begin with ALTER and the
    // failure would point to the wrong place.
    ASSERT_TRUE(loaded.MarkDeleted());
    EXPECT_EQ(loaded.GetChangeSQL(), "DROP \"MEMO\" BLOB(240, 1)");
    EXPECT_EQ(loaded.GetDropSQL(), "DROP \"MEMO\"");
}
