/*
 * Checks the parameter dialogs of map elements, the chooser for a new layer's kind, and the
 * dispatch that opens the right dialog for an element. A dialog is given its element, loads it
 * each time it is shown, and writes back only on OK. The first fixture builds a small map for the
 * dialogs to edit; the derived one also registers the dialogs, so that they can be opened modally
 * through the dispatch. The factory tests need no map and compare classes, names and captions
 * against a table.
 */
#include "tools/layerdialogs/ItemParamDialogs.h"

#include "foundation/ui/TdmImages.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tools/layerdialogs/TGeoPointParam.h"
#include "tools/layerdialogs/TMapGridParam.h"
#include "tools/layerdialogs/TMapGroupParam.h"
#include "tools/layerdialogs/TMapItemParam.h"
#include "tools/layerdialogs/TMapLineParam.h"
#include "tools/layerdialogs/TMapMemoParam.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TMapPlgParam.h"
#include "tools/layerdialogs/TMapRastrParam.h"
#include "tools/layerdialogs/TMapSymParam.h"
#include "tools/layerdialogs/TMapTextParam.h"
#include "tools/layerdialogs/TNewMapItem.h"
#include "tools/layerdialogs/TfmDBOformProp.h"
#include "tools/layerdialogs/TfmMapImageParam.h"
#include "tools/styleeditor/ElementParamDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace {

// The map "План" with the group "Кадастр" holding the contour layer
// "Участки" (draw pass 4, two description lines) and the callout-note layer
// "Сноски"; nothing modified.
class LayerParamDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Map.SetName("План");
        Cadastre = AddElement(Map, IT_GROUP, "Кадастр");
        Plots = dynamic_cast<TMapLayer*>(AddElement(*Cadastre, IT_CONTOUR, "Участки"));
        Notes = dynamic_cast<TNoteLayer*>(AddElement(*Cadastre, IT_NOTE, "Сноски"));
        // A cast gives null if the element has another class; a fatal failure in SetUp keeps the
        // test body from running with null pointers.
        ASSERT_TRUE(Plots && Notes);
        Plots->SetDrawPass(4);
        Plots->Description().Add("первая");
        Plots->Description().Add("вторая");
        // Comes last, so that the IsModified checks start from a clear flag and show only what a
        // dialog did.
        ClearModifiedBelow(Map);
    }

    TMap Map;
    // Point to elements added below Map; the fixture does not delete them.
    TMapItem* Cadastre = nullptr;
    TMapLayer* Plots = nullptr;
    TNoteLayer* Notes = nullptr;
};

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// `times` counts copies, not bytes: 60 copies of a two-byte Cyrillic letter are 60 characters in
// 120 bytes.
std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

TEST_F(LayerParamDialog, ShowingLoadsTheLayerEveryTime)
{
    TMapItemParam dialog;
    dialog.SetItem(Plots);
    dialog.show();
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Параметры слоя");
    EXPECT_EQ(Utf8(dialog.edName->text()), "Участки");
    EXPECT_EQ(Utf8(dialog.mePrim->toPlainText()), "первая\nвторая");
    EXPECT_TRUE(dialog.cbxDrawCount->isEnabled());
    EXPECT_EQ(Utf8(dialog.cbxDrawCount->currentText()), "4");
    // The default entry followed by passes 1 to 6, so the index of an entry equals its pass
    // number.
    ASSERT_EQ(dialog.cbxDrawCount->count(), 7);
    EXPECT_EQ(Utf8(dialog.cbxDrawCount->itemText(0)), "по умолчанию");
    EXPECT_EQ(Utf8(dialog.cbxDrawCount->itemText(6)), "6");

    // Typed and not stored: the next activation shows the layer again.
    dialog.edName->setText("черновик");
    dialog.hide();
    Plots->SetName("Участки 2");
    dialog.show();
    EXPECT_EQ(Utf8(dialog.edName->text()), "Участки 2");
    // Neither SetName nor hiding the dialog sets the modified flag; storing through OK does.
    EXPECT_FALSE(Plots->IsModified());
    dialog.hide();
}

TEST_F(LayerParamDialog, OkStoresNameDescriptionAndPass)
{
    TMapItemParam dialog;
    dialog.SetItem(Plots);
    dialog.show();
    // 70 characters are set and the first 60 are stored. The limit counts characters, since 60 of
    // these letters already take 120 bytes.
    dialog.edName->setText(QString::fromStdString(Repeat("ж", 60) + Repeat("щ", 10)));
    // The blank line in the middle is kept, while the final line break adds no fourth line.
    dialog.mePrim->setPlainText("одна\n\nтри\n");
    dialog.cbxDrawCount->setCurrentIndex(0);
    dialog.btOk->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Plots->Name(), Repeat("ж", 60));
    EXPECT_EQ(Plots->Description().Strings(), (std::vector<std::string>{"одна", "", "три"}));
    EXPECT_EQ(Plots->GetDrawPass(), 0);
    EXPECT_TRUE(Plots->IsModified());
}

TEST_F(LayerParamDialog, DrawPassBothWays)
{
    struct Case {
        int StoredPass;
        int ShownIndex;
        int ChosenIndex;
        int PassAfterOk;
    };
    // A pass beyond the list (the field holds up to 15) shows no choice and
    // is kept unless another one is chosen.
    const Case cases[] = {{0, 0, 6, 6}, {4, 4, 0, 0}, {6, 6, 1, 1}, {9, -1, -1, 9}, {15, -1, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.StoredPass);
        Plots->SetDrawPass(c.StoredPass);
        // The draw pass occupies the four bits under 0x0F00, which is why it ends at 15; pass 4 is
        // 0x0400. The rest of the flags must come through OK unchanged.
        const uint16_t otherFlags = Plots->ElementFlags() & ~0x0F00;
        // A new dialog for each case, so that no choice carries over from the one before.
        TMapItemParam dialog;
        dialog.SetItem(Plots);
        dialog.show();
        EXPECT_EQ(dialog.cbxDrawCount->currentIndex(), c.ShownIndex);
        dialog.cbxDrawCount->setCurrentIndex(c.ChosenIndex);
        dialog.btOk->click();
        EXPECT_EQ(Plots->GetDrawPass(), c.PassAfterOk);
        EXPECT_EQ(Plots->ElementFlags() & ~0x0F00, otherFlags);
    }
}

TEST_F(LayerParamDialog, GroupHasNoDrawPass)
{
    // These bits would be pass 3 on a layer. A disabled combo box can still be changed from code,
    // so choosing index 5 below shows that OK ignores the choice for a group and leaves the flags
    // as they were.
    Cadastre->SetElementFlags(0x0300);
    TMapGroupParam dialog;
    dialog.SetItem(Cadastre);
    dialog.show();
    EXPECT_FALSE(dialog.cbxDrawCount->isEnabled());
    dialog.cbxDrawCount->setCurrentIndex(5);
    dialog.edName->setText("Кадастр 2025");
    dialog.btOk->click();
    EXPECT_EQ(Cadastre->Name(), "Кадастр 2025");
    EXPECT_EQ(Cadastre->ElementFlags(), 0x0300);
    EXPECT_TRUE(Cadastre->IsModified());
}

TEST_F(LayerParamDialog, CancelOrNoItemStoresNothing)
{
    {
        TMapPlgParam dialog;
        dialog.SetItem(Plots);
        dialog.show();
        dialog.edName->setText("другое");
        dialog.mePrim->setPlainText("другое");
        dialog.cbxDrawCount->setCurrentIndex(2);
        dialog.btCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Plots->Name(), "Участки");
    EXPECT_EQ(Plots->Description().Count(), 2);
    EXPECT_EQ(Plots->GetDrawPass(), 4);
    EXPECT_FALSE(Plots->IsModified());

    // No SetItem call: OK still closes the dialog as accepted, with nothing to store into.
    TMapItemParam empty;
    empty.show();
    empty.edName->setText("никуда");
    empty.btOk->click();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
}

// Names a dialog class as a value, so that the table below can hold it and compare it with the
// class of a created object.
template <class Dialog>
std::type_index Kind()
{
    return std::type_index(typeid(Dialog));
}

struct FactoryCase {
    uint8_t ItemType;
    std::type_index DialogClass;
    const char* ObjectName;
    const char* Caption;
};

TEST(ItemParamDialogs, FactoryMakesTheDialogOfEachType)
{
    // Both group types share one dialog class. Captions are compared exactly, including the blank
    // at the end of the contour one; the text layer's caption equals its object name.
    const FactoryCase cases[] = {
        {IT_GROUP0, Kind<TMapGroupParam>(), "MapGroupParam", "Параметры покрытия"},
        {IT_GROUP, Kind<TMapGroupParam>(), "MapGroupParam", "Параметры покрытия"},
        {IT_RASTER, Kind<TMapRastrParam>(), "MapRastrParam", "Параметры растрового покрытия"},
        {IT_CONTOUR, Kind<TMapPlgParam>(), "MapPlgParam", "Параметры контурного слоя "},
        {IT_LINE, Kind<TMapLineParam>(), "MapLineParam", "Параметры слоя линий"},
        {IT_SIGN, Kind<TMapSymParam>(), "MapSymParam", "Свойства слоя знаков"},
        {IT_TEXT, Kind<TMapTextParam>(), "MapTextParam", "MapTextParam"},
        {IT_GEOPOINT, Kind<TGeoPointParam>(), "GeoPointParam", "Параметры слоя геодезических точек"},
        {IT_MEMO, Kind<TMapMemoParam>(), "MapMemoParam", "Свойства слоя заметок"},
        {IT_GRID, Kind<TMapGridParam>(), "MapGridParam", "Параметры сетки планов"},
        {IT_NOTE, Kind<TMapNoteParam>(), "MapNoteParam", "Параметры слоя ссылок"},
        {IT_DBOFORM, Kind<TfmDBOformProp>(), "fmDBOformProp", "Настройка оформления по БД"},
        {IT_IMAGE, Kind<TfmMapImageParam>(), "fmMapImageParam", "Параметры изображения"},
    };
    QWidget owner;
    for (const FactoryCase& c : cases) {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.ItemType));
        // The dialog has both a parent and a unique_ptr. It is destroyed at the end of each pass,
        // which takes it off the parent's list of children, so `owner` does not delete it again.
        std::unique_ptr<TMapItemParam> dialog = MakeItemParamDialog(c.ItemType, &owner);
        ASSERT_TRUE(dialog);
        // typeid on the dereferenced pointer gives the class actually created, not the base class
        // the factory returns.
        EXPECT_EQ(std::type_index(typeid(*dialog)), c.DialogClass);
        EXPECT_EQ(Utf8(dialog->objectName()), c.ObjectName);
        EXPECT_EQ(Utf8(dialog->windowTitle()), c.Caption);
        EXPECT_EQ(dialog->parentWidget(), &owner);
        EXPECT_EQ(dialog->Item(), nullptr);
    }
    // Values without a dialog give a null pointer, among them the file group, which is a real
    // element type.
    for (uint8_t none : {uint8_t(IT_GROUP_FILE), uint8_t(7), uint8_t(9), uint8_t(17), uint8_t(255)})
        EXPECT_FALSE(MakeItemParamDialog(none, &owner)) << int(none);
}

TEST(ItemParamDialogs, ThematicDialogKeepsTheViewScale)
{
    TfmDBOformProp dialog;
    EXPECT_EQ(dialog.ViewScale(), 0.0);
    dialog.SetViewScale(2000);
    EXPECT_EQ(dialog.ViewScale(), 2000.0);
}

TEST_F(LayerParamDialog, NoteDialogFieldsAndLayer)
{
    TMapNoteParam dialog;
    EXPECT_EQ(Utf8(dialog.objectName()), "MapNoteParam");
    EXPECT_EQ(Utf8(dialog.cbReCreate->text()), "Обновлять сноски при выходе");
    EXPECT_EQ(Utf8(dialog.cbNoPasport->text()), "Генерировать сообщение \"Нет паспорта!\"");
    EXPECT_EQ(Utf8(dialog.cbSecondNote->text()), "Генерировать сообщение \"Повторная сноска!\"");
    // Rebuilding is for an existing layer only: the caller enables it.
    EXPECT_FALSE(dialog.cbReCreate->isEnabled());
    EXPECT_TRUE(dialog.cbNoPasport->isEnabled());
    for (QCheckBox* box : {dialog.cbReCreate, dialog.cbNoPasport, dialog.cbSecondNote})
        EXPECT_TRUE(dialog.ParamArea->isAncestorOf(box));
    EXPECT_EQ(dialog.Layer(), nullptr);
    EXPECT_EQ(dialog.Map(), nullptr);

    dialog.SetLayer(Notes);
    dialog.SetMap(&Map);
    // The layer set here is the item the common part of the dialog works on, so the name below is
    // loaded and stored without a SetItem call.
    EXPECT_EQ(dialog.Item(), Notes);
    EXPECT_EQ(dialog.Layer(), Notes);
    EXPECT_EQ(dialog.Map(), &Map);
    dialog.show();
    EXPECT_EQ(Utf8(dialog.edName->text()), "Сноски");
    dialog.edName->setText("Сноски участков");
    dialog.btOk->click();
    EXPECT_EQ(Notes->Name(), "Сноски участков");

    // Any other element is not its layer.
    dialog.SetItem(Plots);
    EXPECT_EQ(dialog.Layer(), nullptr);
}

// Sends the events to the viewport, where a scrolling view receives its mouse input, in the order
// of a real double click: press, release, double click, release. The list has to be shown first so
// that the row has a place to be hit.
void DoubleClick(QListWidget& list, int row)
{
    QWidget* viewport = list.viewport();
    const QPointF at = list.visualItemRect(list.item(row)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The button state describes the moment after the event, so on release the left button no
        // longer counts as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

TEST(TNewMapItem, ListsTheThirteenKindsWithTheirImages)
{
    const std::vector<std::string> expected = {
        "Группа слоёв", "Растровый слой",  "Контура", "Линии",
        "Условные знаки", "Текст", "Геодезические точки", "Заметки",
        "Сетка координат", "Сноски", "Оформление по базе данных", "Группа слоёв в файле",
        "Изображение"};
    TNewMapItem dialog;
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Новый слой");
    ASSERT_EQ(dialog.lvItems->count(), NEW_MAP_ITEM_KINDS);
    for (int row = 0; row < NEW_MAP_ITEM_KINDS; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Utf8(dialog.lvItems->item(row)->text()), expected[size_t(row)]);
        // The caption list and the widget are both held to the same table, so a kind added or
        // moved in one only is noticed.
        EXPECT_EQ(NewMapItemCaptions()[size_t(row)], expected[size_t(row)]);
        // The kind's element image: a group's is 2, a picture's 14.
        const QImage shown = dialog.lvItems->item(row)->icon().pixmap(16, 16).toImage();
        const QImage image = dmImages().ilMapItem.Image(row + 2).toImage();
        // Brought to one pixel format first, because images with equal pixels but different
        // formats can compare as unequal.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(TNewMapItem, SelectionAndDoubleClick)
{
    TNewMapItem dialog;
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);
    dialog.SetSelectedIndex(4);
    EXPECT_EQ(dialog.GetSelectedIndex(), 4);
    dialog.SetSelectedIndex(12);
    EXPECT_EQ(dialog.GetSelectedIndex(), 12);
    // The values just before the first row and just after the last, 12. Setting -1 clears the
    // selected row 12 instead of keeping it.
    for (int outside : {-1, 13}) {
        dialog.SetSelectedIndex(outside);
        EXPECT_EQ(dialog.GetSelectedIndex(), -1) << outside;
    }

    // Row 2 is selected beforehand, so the 7 read afterwards can only come from the double click.
    dialog.SetSelectedIndex(2);
    dialog.show();
    DoubleClick(*dialog.lvItems, 7);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSelectedIndex(), 7);

    auto* create = dialog.findChild<QPushButton*>("btOk");
    auto* cancel = dialog.findChild<QPushButton*>("btCancel");
    ASSERT_TRUE(create && cancel);
    EXPECT_EQ(Utf8(create->text()), "Создать");
    EXPECT_EQ(Utf8(cancel->text()), "Отмена");
    // Shown again after being accepted, the dialog must replace that earlier result with the
    // rejection.
    dialog.show();
    cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Registers the dialogs for one test and removes them afterwards, so the
// dispatch is as the program leaves it only while the test runs.
class RegisteredDialogs : public LayerParamDialog {
protected:
    void SetUp() override
    {
        LayerParamDialog::SetUp();
        RegisterItemParamDialogs();
    }
    void TearDown() override
    {
        // Goes through all values of an 8-bit type, not just the registered ones. The
        // registrations outlive the fixture, so any left here would be seen by later tests.
        for (int type = 0; type < 256; ++type)
            RegisterParamDialog(type, {});
    }

    // Opens the element's dialog through the dispatch; `answer` sees the
    // modal dialog and closes it.
    bool Open(TMapObj& element, std::function<void(TMapItemParam&)> answer)
    {
        bool seen = false;
        // Queued before the call that blocks: the timer fires inside the modal dialog's own event
        // loop, when the dialog is already up.
        QTimer::singleShot(0, &Owner, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = dynamic_cast<TMapItemParam*>(modal);
            // Another modal window is closed so that its loop ends; `seen` stays false and the
            // check after the call fails.
            if (!dialog) {
                if (modal)
                    modal->close();
                return;
            }
            seen = true;
            answer(*dialog);
            // An answer may return without closing the dialog, for instance after a failed
            // assertion; without this the modal loop would not end.
            if (dialog->isVisible())
                dialog->reject();
        });
        const bool accepted = OpenParamDialog(&Owner, element);
        EXPECT_TRUE(seen);
        return accepted;
    }

    QWidget Owner;
};

TEST_F(RegisteredDialogs, DispatchOpensTheDialogOfTheKind)
{
    // The checks run while the dialog is open, those after the call once OK has stored the name.
    const bool accepted = Open(*Plots, [&](TMapItemParam& dialog) {
        EXPECT_TRUE(dynamic_cast<TMapPlgParam*>(&dialog));
        EXPECT_EQ(dialog.parentWidget(), &Owner);
        EXPECT_EQ(dialog.Item(), Plots);
        EXPECT_EQ(Utf8(dialog.edName->text()), "Участки");
        dialog.edName->setText("Участки 2");
        dialog.btOk->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Plots->Name(), "Участки 2");
    EXPECT_TRUE(Plots->IsModified());

    // Cancel comes back through the dispatch as false, and the group stays unmodified.
    EXPECT_FALSE(Open(*Cadastre, [](TMapItemParam& dialog) {
        EXPECT_TRUE(dynamic_cast<TMapGroupParam*>(&dialog));
        dialog.btCancel->click();
    }));
    EXPECT_FALSE(Cadastre->IsModified());
}

TEST_F(RegisteredDialogs, NoteDialogGetsTheMapAndOffersRebuilding)
{
    const bool accepted = Open(*Notes, [&](TMapItemParam& dialog) {
        auto* notes = dynamic_cast<TMapNoteParam*>(&dialog);
        // A failed assertion leaves only this lambda; Open then rejects the dialog and `accepted`
        // is false.
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->Layer(), Notes);
        // The test passes only the layer to Open, so the dispatch has to find the map by itself.
        EXPECT_EQ(notes->Map(), &Map);
        // Disabled in a newly made dialog; the dispatch enables it because the layer already
        // exists.
        EXPECT_TRUE(notes->cbReCreate->isEnabled());
        notes->btOk->click();
    });
    EXPECT_TRUE(accepted);
}

TEST_F(RegisteredDialogs, KindsWithoutADialogOpenNothing)
{
    TMapItem* fileGroup = AddElement(Map, IT_GROUP_FILE, "Из файла");
    EXPECT_FALSE(HasParamDialog(*fileGroup));
    // Called directly, not through Open, which expects a modal dialog to appear. Here the call
    // returns false without blocking.
    EXPECT_FALSE(OpenParamDialog(&Owner, *fileGroup));
    // The map's own dialog belongs to the program.
    EXPECT_FALSE(HasParamDialog(Map));
    // The casts give the list one element type, since the three pointers have different classes.
    for (TMapObj* element : {static_cast<TMapObj*>(Cadastre), static_cast<TMapObj*>(Plots),
                             static_cast<TMapObj*>(Notes)})
        EXPECT_TRUE(HasParamDialog(*element));
}

} // namespace
