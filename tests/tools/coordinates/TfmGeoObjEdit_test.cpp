/*
 * Checks the dialog that edits a geo object's number and name, by hand or from the fields of a
 * linked table record. The object and the table are assigned first, then Activate loads the
 * widgets from them. Choosing a field fills the matching text and writes the setting at once,
 * while the object changes only on OK, which also saves the settings. The fixture backs those
 * settings with its own strings.
 */
#include "tools/coordinates/TfmGeoObjEdit.h"

#include "foundation/survey/TGeoObj.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Settings kept in the fixture as the program keeps them in its own.
class GeoObjEdit : public ::testing::Test {
protected:
    // The dialog member is already constructed here, so the settings work only because it reads
    // them later, on activation.
    void SetUp() override
    {
        LastObjNumber() = "17";
        LastObjName() = "Участок прошлый";
        KrdFieldSettings& s = GeoObjEditSettings();
        s.Read = [this](int field) { return field == 1 ? Field1 : Field2; };
        s.Write = [this](int field, const std::string& name) { (field == 1 ? Field1 : Field2) = name; };
        s.Save = [this] {
            // Counted before the throw, so a failed save still shows as one attempt.
            ++Saves;
            if (SaveFails)
                throw EWriteError("vorlan.ini");
        };
    }
    void TearDown() override
    {
        // The callbacks capture the fixture and must not stay installed after it is gone.
        GeoObjEditSettings() = {};
        LastObjNumber().clear();
        LastObjName().clear();
    }

    std::string Field1 = "kind";
    std::string Field2 = "NOSUCH";
    int Saves = 0;
    bool SaveFails = false;
    RecordingUi Ui;
    TGeoObj Obj;
    TfmGeoObjEdit Dialog;
};

} // namespace

TEST_F(GeoObjEdit, ObjectWithoutNumberOffersTheLastOne)
{
    Obj.Title = "";
    Obj.Name = "Дом";
    Dialog.GeoObj = &Obj;
    Dialog.Activate();
    // The empty number is replaced by the remembered "17", while the object's own name wins over
    // the remembered one.
    EXPECT_EQ(Dialog.edObjNom->text().toStdString(), "17");
    EXPECT_EQ(Dialog.edObjName->text().toStdString(), "Дом");
    // No linked table: nothing to choose a field from.
    EXPECT_EQ(Dialog.cbxField1->count(), 0);
    EXPECT_EQ(Dialog.cbxField2->count(), 0);
    EXPECT_TRUE(Dialog.cbxField1->isEnabled());

    Dialog.edObjName->setText("Дом 2");
    Dialog.btOkClick();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Obj.Title, "17");
    EXPECT_EQ(Obj.Name, "Дом 2");
    EXPECT_EQ(LastObjName(), "Дом 2");
    EXPECT_EQ(Saves, 1);
}

TEST_F(GeoObjEdit, WithoutObjectEverythingIsDisabled)
{
    Dialog.Activate();
    EXPECT_FALSE(Dialog.edObjNom->isEnabled());
    EXPECT_FALSE(Dialog.cbxField2->isEnabled());
    EXPECT_EQ(Dialog.edObjName->text().toStdString(), "Участок прошлый");
    // With no object to store into, OK neither saves nor touches the remembered number.
    Dialog.btOkClick();
    EXPECT_EQ(Saves, 0);
    EXPECT_EQ(LastObjNumber(), "17");
}

TEST_F(GeoObjEdit, FieldsFillNumberAndNameFromTheRecord)
{
    TempDir dir;
    OpenParcels parcels(dir.Path(), TABLE_KIND_DBASE);
    ASSERT_NE(parcels.Set, nullptr);
    parcels.Set->GotoRecord(2); // "луг", 50
    Obj.Title = "5";
    Dialog.GeoObj = &Obj;
    Dialog.DataBaseSet = parcels.Set;
    Dialog.Activate();
    ASSERT_EQ(Dialog.cbxField1->count(), parcels.Set->GetFieldCount());
    // The setting names the field without regard to case; activation
    // does not apply it, and an unknown name selects nothing.
    EXPECT_EQ(Dialog.cbxField1->currentText().toStdString(), "KIND");
    EXPECT_EQ(Dialog.edObjNom->text().toStdString(), "5");
    EXPECT_EQ(Dialog.cbxField2->currentIndex(), -1);

    // The index change itself triggers the fill and the write of the setting; no further call is
    // needed.
    Dialog.cbxField1->setCurrentIndex(Dialog.cbxField1->findText("AREA"));
    Dialog.cbxField2->setCurrentIndex(Dialog.cbxField2->findText("KIND"));
    EXPECT_EQ(Field1, "AREA");
    EXPECT_EQ(Field2, "KIND");
    // Trimmed because the field text may carry padding blanks.
    EXPECT_EQ(Trim(Dialog.edObjNom->text().toStdString()), "50");
    EXPECT_EQ(Trim(Dialog.edObjName->text().toStdString()), "луг");
    // Until OK the object keeps its texts.
    EXPECT_EQ(Obj.Title, "5");

    // A settings file that cannot be written is reported; the texts are
    // still taken.
    SaveFails = true;
    Dialog.btOkClick();
    EXPECT_EQ(Trim(Obj.Name), "луг");
    EXPECT_EQ(Saves, 1);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_NE(Ui.Messages[0].Text.find("vorlan.ini"), std::string::npos);
}
