/*
 * Tests a map form and its view fields as objects of a table: starting values, ownership, the
 * stored record, the modified flag and the lookup of captions. The storage tests share a path: a
 * form is filled through its setters, Saved turns it into bytes, and these are compared with
 * literal hex, loaded into a second form, or cut down to imitate a shorter record. Forms made with
 * a null owner are enough for storage and the modified flag. The caption test needs a table, since
 * a view field finds its field by name through the form that owns it.
 */
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"

#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The string is a byte buffer, zeros included, so the tests pass it through ToHex before
// comparing.
std::string Saved(TMObject& object)
{
    MemoryStream stream;
    object.SaveToStream(stream);
    return stream.Bytes();
}

// The record of a map form named "F" as it starts, and the bytes of its
// stored fields with the defaults.
const char* const FORM_HEAD = "1b 10 00 00 3b 00 00 00" // class 4123, size 59
                              "00 00 00 00 02 00 00 00 46 00 01 00 00 00";
// 8 + 2 + 24 + 8 + 2 = 44 bytes. With the 22 of the head they end at offset 66, which the tests
// below use as a fixed position.
const char* const FORM_DEFAULT_FIELDS = "fc a9 f1 d2 4d 62 40 3f" // BaseScale 0.0005
                                        "01 00"                   // Scaled, LineCarrierMode
                                        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                        "00 00 00 00 00 00 00 00"
                                        "00 00 00 00 00 00 49 40" // Percent 50
                                        "00 00";                  // CardByLine, CardOnlyUp

} // namespace

TEST(TMapForm, NewFormHasItsDefaultsAndTheDatasetOwnsItsParts)
{
    TMTable table(nullptr);
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNew());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOwner(), &table);
    // The leader and the card belong to the table, not to the form, so following their owners does
    // not lead to the form that holds them.
    EXPECT_EQ(form->Carrier().GetOwner(), &table);
    EXPECT_EQ(form->Card().GetOwner(), &table);
    EXPECT_EQ(form->BaseScale(), 0.0005);
    EXPECT_TRUE(form->Scaled());
    EXPECT_EQ(form->LineCarrierMode(), TMapForm::LINE_MIDDLE);
    EXPECT_EQ(form->Step(), 0);
    EXPECT_EQ(form->Percent(), 50);
    EXPECT_FALSE(form->CardByLine());
    EXPECT_FALSE(form->CardOnlyUp());
    EXPECT_EQ(form->Carrier().OutputMode(), TCarrier::OUTPUT_AUTO);
    EXPECT_TRUE(form->GetActive());
    EXPECT_FALSE(form->CanOpen());
    EXPECT_EQ(&form->GetFieldClass(), &TMViewField::StaticClass());
    EXPECT_EQ(table.ViewFormCount(), 1);

    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());
    ASSERT_NE(viewField, nullptr);
    // Ownership differs below the form: a view field belongs to its form, and its font to the view
    // field.
    EXPECT_EQ(viewField->GetOwner(), form);
    EXPECT_EQ(viewField->GetName(), "");
    EXPECT_EQ(viewField->NameFont().GetOwner(), viewField);
}

TEST(TMapForm, StoresItsFieldsInRecordOrder)
{
    TMapForm form(nullptr);
    // The one-letter name matters: stored as a length of 2, the letter and a zero, it makes the
    // head 22 bytes. A longer name would shift every offset used here.
    form.SetName("F");
    std::string bytes = Saved(form);
    EXPECT_EQ(ToHex(bytes.substr(0, 22 + 44)), ToHex(HexBytes(FORM_HEAD) + HexBytes(FORM_DEFAULT_FIELDS)));
    // One sub-item, the empty view field list, then the leader and frame.
    EXPECT_EQ(ToHex(bytes.substr(66, 8)), ToHex(HexBytes("01 00 00 00 18 10 00 00")));
}

TEST(TMapForm, FormWithViewFieldsRoundTripsByteForByte)
{
    TMapForm form(nullptr);
    form.SetName("Карточка");
    form.SetNote("на карте");
    // The form's own fields all get values other than their defaults, so one lost in saving or
    // loading can't pass unnoticed as a default.
    form.SetBaseScale(0.001);
    form.SetScaled(false);
    form.SetLineCarrierMode(TMapForm::LINE_SEGMENT);
    form.SetStep(12.5);
    form.SetStartDelta(1.25);
    form.SetFixedDelta(3);
    form.SetPercent(25);
    form.SetCardByLine(true);
    form.SetCardOnlyUp(true);
    form.Carrier().SetLength(40);
    form.Card().SetBackgroundType(TMCard::BACKGROUND_SHAPE);
    // Two view fields, the second with an empty name, show that the list keeps its count and order
    // and that an empty string can be stored.
    for (const char* name : {"Улица", ""}) {
        auto* viewField = static_cast<TMViewField*>(form.Fields().AddNew());
        viewField->SetName(name);
        viewField->SetFieldName("Адрес");
        viewField->SetDataX(1);
        viewField->SetDataY(2);
        viewField->SetDataW(30);
        viewField->SetDataH(5);
        viewField->SetNameX(-1);
        viewField->SetNameY(-2);
        viewField->SetNameW(20);
        viewField->SetNameH(4.5);
        viewField->NameFont().SetHeight(3.5);
        viewField->DataFont().SetVisible(false);
    }
    std::string bytes = Saved(form);

    TMapForm back(nullptr);
    MemoryStream in(bytes);
    back.LoadFromStream(in, true);
    // The load must use up exactly the saved bytes; stopping early or skipping an item would leave
    // the position elsewhere.
    EXPECT_EQ(in.Position(), in.Size());
    // This also covers values with no check of their own below, such as Step and FixedDelta. The
    // getters are still needed, as a field missing from both saving and loading would give equal
    // bytes.
    EXPECT_EQ(ToHex(Saved(back)), ToHex(bytes));
    EXPECT_EQ(back.GetNote(), "на карте");
    EXPECT_EQ(back.BaseScale(), 0.001);
    EXPECT_FALSE(back.Scaled());
    EXPECT_EQ(back.LineCarrierMode(), TMapForm::LINE_SEGMENT);
    EXPECT_EQ(back.StartDelta(), 1.25);
    EXPECT_EQ(back.Percent(), 25);
    EXPECT_TRUE(back.CardOnlyUp());
    EXPECT_EQ(back.Carrier().Length(), 40);
    EXPECT_EQ(back.Card().BackgroundType(), TMCard::BACKGROUND_SHAPE);
    ASSERT_EQ(back.Fields().GetCount(), 2);
    TMViewField* second = back.Fields().GetField(1);
    EXPECT_EQ(second->GetOwner(), &back);
    EXPECT_EQ(second->FieldName(), "Адрес");
    EXPECT_EQ(second->NameH(), 4.5);
    EXPECT_EQ(second->NameFont().Height(), 3.5);
    EXPECT_FALSE(second->DataFont().GetVisible());
    // Loading fills many fields but does not count as an edit.
    EXPECT_FALSE(back.GetModified());
}

// An older form record holds only the base scale and the scale flag.
TEST(TMapForm, OlderShorterRecordKeepsTheLinePlacementDefaults)
{
    TMapForm form(nullptr);
    form.SetName("F");
    form.SetPercent(10);
    form.SetStep(7);
    // The new record joins bytes 0-3, the size 59 - 35 = 24 (hex 18), bytes 8-30 (14 of head, 8 of
    // BaseScale, 1 of Scaled) and everything from 66 on. Bytes 31-65, with the Step of 7 and the
    // Percent of 10, drop out.
    std::string bytes = Saved(form);
    // Cut the record after Scaled: the size shrinks by 35 bytes.
    std::string older = bytes.substr(0, 4) + HexBytes("18 00 00 00") + bytes.substr(8, 14 + 9) +
                        bytes.substr(22 + 44);
    TMapForm back(nullptr);
    // A value that is neither the default 50 nor the saved 10 tells the outcomes apart: 99 after
    // loading means that fields absent from the record are left as they were, not reset.
    back.SetPercent(99);
    MemoryStream in(older);
    back.LoadFromStream(in, true);
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(back.GetName(), "F");
    EXPECT_EQ(back.BaseScale(), 0.0005);
    EXPECT_EQ(back.Step(), 0);
    EXPECT_EQ(back.Percent(), 99);
}

TEST(TMapForm, PartsCountInItsModifiedState)
{
    TMapForm form(nullptr);
    form.SetModified(false);
    EXPECT_FALSE(form.Carrier().GetModified());
    // 50 is already the value, and setting an equal value does not mark the form.
    form.SetPercent(50);
    EXPECT_FALSE(form.GetModified());
    form.Card().SetBaseX(2);
    EXPECT_TRUE(form.GetModified());
    form.SetModified(false);
    auto* viewField = static_cast<TMViewField*>(form.Fields().AddNew());
    // Cleared again after adding the view field, so that the checks below can only react to the
    // colour.
    form.SetModified(false);
    viewField->DataFont().SetColor(255);
    EXPECT_TRUE(viewField->GetModified());
    EXPECT_TRUE(form.GetModified());
    // Clearing the form reaches two levels down, through the view field to its font.
    form.SetModified(false);
    EXPECT_FALSE(viewField->DataFont().GetModified());
    // A new view field already has a width of 0, so this is no change, while the 1 below is.
    viewField->SetNameW(0);
    EXPECT_FALSE(form.GetModified());
    viewField->SetNameW(1);
    EXPECT_TRUE(form.GetModified());
}

TEST(TMViewField, FullNameIsItsNameElseItsFieldsName)
{
    TMTable table(nullptr);
    auto* field = static_cast<TMField*>(table.Fields().AddNewByCode(4104));
    field->SetName("Адрес");
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNew());
    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());
    EXPECT_EQ(viewField->GetFullName(), "");
    // A field name that matches nothing gives a null field and an empty full name, the same text
    // as with no field name set.
    viewField->SetFieldName("Нет");
    EXPECT_EQ(viewField->GetField(), nullptr);
    EXPECT_EQ(viewField->GetFullName(), "");
    viewField->SetFieldName("Адрес");
    EXPECT_EQ(viewField->GetField(), field);
    EXPECT_EQ(viewField->GetFullName(), "Адрес");
    // The view field's own name wins even while its field is still found.
    viewField->SetName("Подпись");
    EXPECT_EQ(viewField->GetFullName(), "Подпись");
}
