// The address-search settings dialog: what it shows of the edited map's
// address data, the layer picker adding names, OK writing the settings and
// reading the street base (a missing one reported), Cancel changing nothing.

#include "database/search/TSetAdress.h"

#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDataFile.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tests/support/TestSupport.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two maps play separate parts: the dialog edits the address data of one and its layer picker
// chooses from the other. The controls hold a working copy, so a changed file name or layer list
// stays in the dialog until OK moves it into TAdressData; the street base is then read. Layers are
// kept by name and looked up in the edited map, so a name may stand in the data without a layer
// behind it. The fixture starts from data marked as unmodified, which lets a test tell what the
// dialog itself changed.
TTextLayer* AddTextLayer(TMap& map, const std::string& name)
{
    auto layer = std::make_unique<TTextLayer>(&map);
    TTextLayer* raw = layer.get();
    raw->SetName(name);
    map.Add(std::move(layer));
    return raw;
}

QStringList Lines(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

class SetAdressDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        houses = AddTextLayer(picking, "Дома");
        AddTextLayer(picking, "Номера");
        picking.AssignMissingItemCodes();
        AddTextLayer(edited, "Дома");
        edited.AssignMissingItemCodes();
        TAdressData& data = edited.AddressData();
        data.StreetBaseName.SetText("старая.dbf");
        auto item = std::make_unique<TAdressItem>();
        // The edited map has no layer of this name, so a dialog that listed the map's layers in
        // place of the address data would show "Дома" and be caught.
        item->LayerName.SetText("Номера");
        data.Add(std::move(item));
        // Cleared after the data is filled, so that IsModified later speaks of the dialog alone.
        data.SetModified(false);
        dialog.SetMaps(&edited, &picking);
        dialog.show();
    }

    // The street base: an own-format table of two streets.
    std::string WriteBase()
    {
        const std::string name = dir.File("улицы.qz&");
        TDataFile table(name);
        table.AddDesk("NAME", "NAME", 40);
        table.CreateFile();
        // The order counts: "Садовая" becomes record 1 and "Лесная" record 2, and the OK test
        // expects code 2 for the latter.
        for (const char* street : {"Садовая", "Лесная"}) {
            table.Append();
            table.SetValue(0, street);
            table.Post();
        }
        // Closed before the name is handed out, because the dialog opens the same file.
        table.Close();
        return name;
    }

    TempDir dir;
    RecordingUi ui;
    TMap edited;
    TMap picking;
    TTextLayer* houses = nullptr;
    // Declared after the maps so that it is destroyed before them.
    TSetAdress dialog;
};

TEST_F(SetAdressDialog, ShowsTheEditedMapsBaseAndLayersAndItsFileDialog)
{
    EXPECT_EQ(dialog.windowTitle(), "Настройка поиска по адресам");
    EXPECT_EQ(dialog.feStreetBase->FileName(), "старая.dbf");
    EXPECT_EQ(Lines(*dialog.lbxLayers), QStringList{"Номера"});
    const FileDialogRequest& request = dialog.feStreetBase->Dialog();
    EXPECT_EQ(request.DefaultExt, "dbf");
    EXPECT_EQ(request.Filter, "Базы данных (*.qz&,*.dbf)|*.qz&;*.dbf|Все файлы (*.*)|*.*");
    EXPECT_TRUE(request.MustExist);
}

TEST_F(SetAdressDialog, PickerAddsTheChosenLayerAndDeleteRemovesTheChosenLine)
{
    int shown = 0;
    bool accept = false;
    // Stands in for running the picker, which would wait for a user. The layer is selected in both
    // rounds, so the returned answer alone makes the difference.
    dialog.ShowDialog = [&](QDialog& d) {
        ++shown;
        // The cast to a reference throws std::bad_cast if some other dialog is shown, which fails
        // the test.
        auto& chooser = dynamic_cast<TLayerSetup&>(d);
        EXPECT_EQ(chooser.Map(), &picking);
        EXPECT_TRUE(chooser.SelectElement(houses));
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
    dialog.sbAddLayer->click();
    EXPECT_EQ(Lines(*dialog.lbxLayers), QStringList{"Номера"});
    accept = true;
    dialog.sbAddLayer->click();
    EXPECT_EQ(shown, 2);
    // The accepted name goes to the end of the list, after the one already there.
    EXPECT_EQ(Lines(*dialog.lbxLayers), (QStringList{"Номера", "Дома"}));

    dialog.lbxLayers->setCurrentRow(0);
    dialog.sbDelLayer->click();
    EXPECT_EQ(Lines(*dialog.lbxLayers), QStringList{"Дома"});
    // Row -1 means that no line is chosen, and Delete must then leave the list as it is.
    dialog.lbxLayers->setCurrentRow(-1);
    dialog.sbDelLayer->click();
    EXPECT_EQ(Lines(*dialog.lbxLayers), QStringList{"Дома"});
    // Nothing reaches the map before OK.
    ASSERT_EQ(edited.AddressData().Count(), 1);
    EXPECT_EQ(edited.AddressData().Item(0)->LayerName.Text(), "Номера");
}

TEST_F(SetAdressDialog, OkWritesTheSettingsReadsTheBaseAndResolvesTheLayers)
{
    const std::string base = WriteBase();
    dialog.feStreetBase->SetFileName(QString::fromStdString(base));
    dialog.lbxLayers->clear();
    dialog.lbxLayers->addItem("Дома");
    // Ten characters too long: 70 go in and the first 60 are kept. The limit counts characters and
    // not bytes, since 60 of these letters take 120 bytes in UTF-8.
    dialog.lbxLayers->addItem(QString(70, QChar(u'Я')));
    dialog.btOk->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.Messages.empty());
    TAdressData& data = edited.AddressData();
    EXPECT_EQ(data.StreetBaseName.Text(), base);
    EXPECT_TRUE(data.IsModified());
    // The two lines replace the old entry "Номера"; added to it they would make three.
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.Item(0)->LayerName.Text(), "Дома");
    EXPECT_NE(data.Item(0)->Layer(edited), nullptr);
    EXPECT_EQ(QString::fromStdString(data.Item(1)->LayerName.Text()), QString(60, QChar(u'Я')));
    // The shortened name is kept although the map has no such layer.
    EXPECT_EQ(data.Item(1)->Layer(edited), nullptr);
    ASSERT_TRUE(data.StreetsLoaded());
    EXPECT_EQ(data.Streets().Count(), 2);
    // Codes follow the order of the table from 1, and the name in capitals finds the street
    // written as "Лесная".
    EXPECT_EQ(data.Streets().FindCode("ЛЕСНАЯ"), 2);
}

TEST_F(SetAdressDialog, OkWithAMissingBaseKeepsTheSettingsAndReportsIt)
{
    const std::string missing = dir.File("нет.dbf");
    dialog.feStreetBase->SetFileName(QString::fromStdString(missing));
    // A missing base does not hold the dialog open: the path is stored, one error is shown and the
    // street list stays empty.
    dialog.btOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(ui.Messages[0].Text, "База улиц " + missing + " не найдена!");
    EXPECT_EQ(edited.AddressData().StreetBaseName.Text(), missing);
    EXPECT_EQ(edited.AddressData().Streets().Count(), 0);
}

TEST_F(SetAdressDialog, CancelChangesNothing)
{
    // Both controls are changed first, so that the old values below show that Cancel dropped the
    // edits.
    dialog.feStreetBase->SetFileName("другая.dbf");
    dialog.lbxLayers->clear();
    dialog.btCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const TAdressData& data = edited.AddressData();
    EXPECT_EQ(data.StreetBaseName.Text(), "старая.dbf");
    ASSERT_EQ(data.Count(), 1);
    EXPECT_FALSE(data.IsModified());
}

} // namespace
