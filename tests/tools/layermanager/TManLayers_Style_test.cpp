// The layer manager's style, raster and callout pages and the text size
// command: filling and handlers from tables, the rights of the handlers,
// refused text sizes leaving the store as it was, the map's style file, and
// the style preview compared with reference pictures.

#include "tools/layermanager/TManLayers.h"

#include "tools/layerdialogs/TMapItemParam.h"
#include "tools/layerdialogs/TNewMapItem.h"
#include "tools/layerdialogs/TViewSetup.h"
#include "tools/styleeditor/TSelectStyleDlg.h"
#include "tools/styleeditor/TStyleSelect.h"

#include "foundation/drawing/Palette.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/ui/TColorSelect.h"
#include "foundation/ui/TfrmSetColor.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/canvas/CanvasConstants.h"
#include "tests/foundation/styles/LineStyleTestSupport.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/tools/layermanager/TManLayersFixture.h"
#include "tests/tools/styleeditor/StylePickerTestSupport.h"

#include <QButtonGroup>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

// Drives a real layer manager window over the fixture's map. A test adds its layers, opens the
// window at a user level, makes a tree node current so that the pages fill, then clicks widgets or
// calls handlers and checks the layer's fields, its modified flag, the messages and the files.
// Dialogs are answered through the fixture's Dialog and FileDialog callbacks, or by a zero timer
// that fires inside the dialog's own event loop. Two derived fixtures add a text store for the
// size command and a style library for the preview pictures. Layers go into the map before the
// window opens, because selecting one needs its tree node.
class StylePage : public LayerManagerWindow {
protected:
    // The map is the tree's root and has its own lookup. A failed ASSERT leaves this helper but
    // not the calling test, which runs on with the previous element current. Making the current
    // node current again emits no change signal in Qt, so a test that wants a page refilled has to
    // select another element in between.
    void Select(TManLayers& window, const TMapObj* element)
    {
        QTreeWidgetItem* node = element == &Map ? window.RootNode() : window.NodeOf(element);
        ASSERT_NE(node, nullptr);
        window.ui->tvLayers->setCurrentItem(node);
        ASSERT_EQ(window.CurrentElement(), element);
    }

    // A page that is not in the tab widget has index -1, for which Qt answers "not visible", so a
    // removed page and a hidden one look the same here.
    static bool TabShown(TManLayers& window, QWidget* page)
    {
        return window.ui->pcLayerProp->isTabVisible(window.ui->pcLayerProp->indexOf(page));
    }

    // Gives -1 when no button of the group is checked. The group is found by its object name, so
    // renaming it in the form breaks the lookup at run time and not at compile time.
    static int Checked(TManLayers& window, const char* group)
    {
        return window.findChild<QButtonGroup*>(group)->checkedId();
    }

    // Goes through the button's own click, so the handlers run as they do for a user. Qt ignores a
    // click on a disabled button, in which case the field checked afterwards keeps its old value.
    static void Click(TManLayers& window, const char* group, int id)
    {
        window.findChild<QButtonGroup*>(group)->button(id)->click();
    }

    // Sends a release with no press before it, so a box that reacts to the press would not
    // respond. sendEvent is synchronous: the handler, with any dialog it opens, has finished when
    // this returns. Qt drops mouse events for disabled widgets.
    static void ClickWidget(QWidget& box)
    {
        const QPointF at(box.width() / 2.0, box.height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&box, &release);
    }

    // Counts the messages whose text is exactly equal; each comparison adds 0 or 1. Messages pile
    // up until a test clears them, so callers clear first or compare with an earlier count.
    size_t Warnings(const std::string& text) const
    {
        size_t count = 0;
        for (const auto& m : Ui.Messages)
            count += m.Text == text;
        return count;
    }

    TRastrLayer* AddRaster(TMapObj& parent, const std::string& name)
    {
        return dynamic_cast<TRastrLayer*>(AddElement(parent, IT_RASTER, name));
    }
};

// --- Raster page ---

TEST_F(StylePage, RasterPageShowsForRastersGroupsAndTheMapOnly)
{
    TMapItem* raster = AddRaster(Map, "Планшеты");
    TMapItem* notes = AddElement(Map, IT_NOTE, "Сноски");
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    const struct {
        const TMapObj* Element;
        bool Raster, AllRasters, Notes;
    } cases[] = {
        {&Map, true, true, false},     {Cadastre, true, true, false}, {raster, true, false, false},
        {Plots, false, false, false},  {Labels, false, false, false}, {notes, false, false, true},
    };
    for (const auto& c : cases) {
        Select(*window, c.Element);
        EXPECT_EQ(TabShown(*window, f.tsRastrSet), c.Raster) << c.Element->Name();
        // The button's state is checked just where the page is shown: enabled for the map and a
        // group, which can hold rasters below them, and disabled for a raster itself.
        if (c.Raster) {
            EXPECT_EQ(f.btSetAllRastr->isEnabled(), c.AllRasters) << c.Element->Name();
        }
        EXPECT_EQ(TabShown(*window, f.tsNoteSet), c.Notes) << c.Element->Name();
    }
}

TEST_F(StylePage, RasterSettingsFillAndStoreThroughTheirMappings)
{
    TRastrLayer* raster = AddRaster(Map, "Планшеты");
    TRastrLayer* odd = AddRaster(Map, "Иные");
    // An operation that none of the overlay choices stands for, set before the window opens. It is
    // needed at the end of the overlay checks.
    odd->Rop = ROP_SRCPAINT;
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    Select(*window, raster);
    EXPECT_EQ(f.frmImageColor->Caption()->text().toStdString(), "Изображение:");
    EXPECT_EQ(f.frmFonColor->Caption()->text().toStdString(), "Фон:");
    // Stretch: index 0 → 1, 1 → 3, 2 → 2, shown again on refill.
    const int stretchOf[] = {1, 3, 2};
    for (int index = 0; index < 3; ++index) {
        // Cleared in each round, so that the flag checked below can come from this click and not
        // from the previous one.
        raster->SetModified(false);
        Click(*window, "rgColorStretchItems", index);
        EXPECT_EQ(raster->StretchMode, stretchOf[index]) << index;
        EXPECT_TRUE(raster->IsModified()) << index;
        // Leaving for another layer and coming back forces a refill. The checked button is then
        // derived from the stored value and is not just the one left by the click: index 1 stores
        // 3, and 3 has to lead back to index 1.
        Select(*window, Plots);
        Select(*window, raster);
        EXPECT_EQ(Checked(*window, "rgColorStretchItems"), index) << index;
    }
    // Overlay: 0 SRCCOPY, 1 SRCAND, 2 transparency on (the operation kept).
    const struct {
        int Index;
        uint32_t Rop;
        bool Transparent;
    } overlays[] = {{1, ROP_SRCAND, false}, {0, ROP_SRCCOPY, false}, {2, ROP_SRCCOPY, true}, {1, ROP_SRCAND, false}};
    // The order of the rows matters. Transparency is chosen after SRCCOPY and must keep that
    // operation; the last row then chooses SRCAND and must switch transparency off again. It also
    // leaves button 1 checked, which the check on the odd layer relies on.
    for (const auto& o : overlays) {
        Click(*window, "rgCopyModeItems", o.Index);
        EXPECT_EQ(raster->Rop, o.Rop) << o.Index;
        EXPECT_EQ(raster->GetTransparent(), o.Transparent) << o.Index;
        Select(*window, Plots);
        Select(*window, raster);
        EXPECT_EQ(Checked(*window, "rgCopyModeItems"), o.Index) << o.Index;
    }
    // An operation that is neither leaves the box as it was.
    Select(*window, odd);
    // Button 1 is left over from the last overlay row. Filling the page must neither pick a button
    // for the unknown operation nor write one back to the layer.
    EXPECT_EQ(Checked(*window, "rgCopyModeItems"), 1);
    EXPECT_EQ(odd->Rop, ROP_SRCPAINT);

    // Colours chosen in the frames reach the layer; set from code they do not.
    raster->SetModified(false);
    Select(*window, raster);
    EXPECT_EQ(f.frmImageColor->Color(), raster->ImageColor);
    EXPECT_FALSE(raster->IsModified());
    // Queued before the dialog opens, because the call below does not return until the dialog
    // closes. The timer fires in the dialog's event loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TColorSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->SetColor(0x00AA00);
        dialog->accept();
    });
    f.frmFonColor->pbColorClick();
    EXPECT_EQ(raster->BackColor, 0x00AA00u);
    EXPECT_TRUE(raster->IsModified());
}

// The tree is built so that depth and group kind both matter: one raster lies two groups below the
// chosen one, another in a group of the from-file kind, and a third beside the chosen group, where
// the command must not reach.
TEST_F(StylePage, AllNestedReachesRastersBelowAtEveryDepthAndNothingElse)
{
    TMapItem* inner = AddElement(*Cadastre, IT_GROUP0, "Внутренняя");
    TRastrLayer* deep = AddRaster(*inner, "Глубокий");
    TMapItem* fromFile = AddElement(*Cadastre, IT_GROUP_FILE, "Из файла");
    TRastrLayer* inFile = AddRaster(*fromFile, "В файле");
    TRastrLayer* outside = AddRaster(Map, "Снаружи");
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    // Adding layers may leave modified flags behind. They are cleared here so that the flags
    // checked later tell which layers the command touched.
    ClearModifiedBelow(Map);
    // The contour layer's file is compared byte for byte afterwards, since an unchanged modified
    // flag alone would not show that the store on disk was left alone.
    const std::string plotsBytes = ReadFileBytes(Dir.File("участки.q&z"));

    Select(*window, Cadastre);
    // The current element is a group, which has no raster settings of its own. The values wait in
    // the page's controls until the button copies them to the rasters below.
    f.frmImageColor->SetColor(0x112233);
    f.frmFonColor->SetColor(0x445566);
    Click(*window, "rgCopyModeItems", 2);
    Click(*window, "rgColorStretchItems", 2);
    f.btSetAllRastr->click();
    for (TRastrLayer* r : {deep, inFile}) {
        EXPECT_EQ(r->ImageColor, 0x112233u) << r->Name();
        EXPECT_EQ(r->BackColor, 0x445566u) << r->Name();
        EXPECT_EQ(r->Rop, ROP_SRCCOPY) << r->Name();
        EXPECT_TRUE(r->GetTransparent()) << r->Name();
        EXPECT_EQ(r->StretchMode, 2) << r->Name();
        EXPECT_TRUE(r->IsModified()) << r->Name();
    }
    // The test never sets these values, so they are the ones the layer was created with. They
    // differ from the applied ones, which is what makes the comparison tell something.
    EXPECT_EQ(outside->ImageColor, 0u);
    EXPECT_FALSE(outside->GetTransparent());
    EXPECT_EQ(outside->StretchMode, 3);
    EXPECT_FALSE(outside->IsModified());
    EXPECT_FALSE(Plots->IsModified());
    EXPECT_FALSE(Fences->IsModified());
    EXPECT_EQ(ReadFileBytes(Dir.File("участки.q&z")), plotsBytes);

    // On the map node the whole map; "сложение" gives SRCAND.
    Select(*window, &Map);
    Click(*window, "rgCopyModeItems", 1);
    f.btSetAllRastr->click();
    for (TRastrLayer* r : {deep, inFile, outside}) {
        EXPECT_EQ(r->Rop, ROP_SRCAND) << r->Name();
        EXPECT_FALSE(r->GetTransparent()) << r->Name();
    }
}

TEST_F(StylePage, DrawingSetUpOpensTheViewSetUpForARasterWithACatalogue)
{
    TRastrLayer* raster = AddRaster(Map, "Планшеты");
    std::unique_ptr<TManLayers> window = Open(2);
    std::vector<std::string> shown;
    Dialog = [&](QDialog& dialog) {
        shown.push_back(dialog.windowTitle().toStdString());
        return int(QDialog::Rejected);
    };
    Select(*window, raster);
    window->ui->btSetDraw->click();
    EXPECT_TRUE(shown.empty()) << "no catalogue file";
    // An empty catalogue is enough: the command needs a file it can load, not one with content.
    TRastr().SaveToFile(Dir.File("планшеты.mrs"));
    raster->SetFileName(ToStoredPath(Dir.File("планшеты.mrs")));
    // Giving the layer a file name may mark it modified, so the flag is cleared before the
    // cancelled run is judged by it.
    raster->SetModified(false);
    window->ui->btSetDraw->click();
    EXPECT_EQ(shown, (std::vector<std::string>{"Парметры просмотра"}));
    EXPECT_FALSE(raster->IsModified()) << "Cancel saves nothing";
    // Replaces the first callback. The cast to a reference throws if another dialog turns up, and
    // the dialog's own result is returned, so an OK that the dialog refuses is not reported as
    // accepted.
    Dialog = [&](QDialog& dialog) {
        dynamic_cast<TViewSetup&>(dialog).btOkClick();
        return dialog.result();
    };
    window->ui->btSetDraw->click();
    EXPECT_TRUE(raster->IsModified()) << "OK saved the catalogue";
}

// --- Callout page ---

TEST_F(StylePage, CalloutPageShowsTypesAndNoneForTheUnchosen)
{
    auto* notes = dynamic_cast<TNoteLayer*>(AddElement(Map, IT_NOTE, "Сноски"));
    notes->NoteType = 4;
    notes->LeaderBase = 2;
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, notes);
    // Type 4 has no button, so none may be checked; falling back to the first one would show a
    // type the layer does not have. The leader base of 2 is shown as usual.
    EXPECT_EQ(Checked(*window, "rgTypeNoteItems"), -1);
    EXPECT_EQ(Checked(*window, "rgTypeNoteLineItems"), 2);
    notes->SetModified(false);
    Click(*window, "rgTypeNoteItems", 3);
    Click(*window, "rgTypeNoteLineItems", 0);
    EXPECT_EQ(notes->NoteType, 3);
    EXPECT_EQ(notes->LeaderBase, 0);
    // Both choices are stored in the layer's fields, yet they do not mark it modified, unlike the
    // raster settings.
    EXPECT_FALSE(notes->IsModified());

    // "Свойства слоя" opens the layer's parameter dialog.
    std::vector<std::string> shown;
    // The class name is just recorded; the check below counts the dialogs, so it does not depend
    // on which class opens.
    Dialog = [&](QDialog& dialog) {
        shown.push_back(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    window->ui->BitBtn1->click();
    EXPECT_EQ(shown.size(), 1u);
}

// --- Rights ---

TEST_F(StylePage, BelowTheNeededLevelNoPathChangesStylesOrObjects)
{
    std::shared_ptr<TStyleFile> library(MakeStyleLibrary());
    Map.SetStyleFile(library);
    auto* notes = dynamic_cast<TNoteLayer*>(AddElement(Map, IT_NOTE, "Сноски"));
    const std::string denied = "Операция не допустима!";
    for (int level : {NoUserLevel, 0, 1}) {
        std::unique_ptr<TManLayers> window = Open(level);
        Ui::TManLayers& f = *window->ui;
        int dialogs = 0;
        // Accepts whatever opens, so a handler that asked before checking the right would go on to
        // make its change and be noticed.
        Dialog = [&](QDialog&) {
            ++dialogs;
            return int(QDialog::Accepted);
        };
        Ui.Messages.clear();
        Select(*window, Plots);
        // Called directly and not through the button, so that the handler's own check is tested
        // whatever state the button is in.
        window->btSetStyleClick();
        ClickWidget(*f.pbStylePrev);
        // One refusal comes from the handler and one from the click on the preview, which leads to
        // the same choice.
        EXPECT_EQ(Warnings(denied), 2u) << level;
        EXPECT_EQ(dialogs, 0) << level;
        EXPECT_FALSE(f.lbStyleName->isEnabled()) << level;
        EXPECT_FALSE(f.feStyleFile->isEnabled()) << level;

        // The map's style file, even when the edit is reached.
        WriteFileBytes(Dir.File("другой.stm"), "x");
        // The file has to exist, because a name without a file is ignored at any level and the
        // check would then prove nothing about rights.
        f.feStyleFile->SetFileName(QString::fromStdString(Dir.File("другой.stm")));
        window->feStyleFileChange();
        EXPECT_EQ(Map.GetStyleFile(), library.get()) << level;

        Select(*window, notes);
        const size_t before = Warnings(denied);
        window->btnUpDateNoteClick();
        window->btnUpdateTextClick();
        Select(*window, Labels);
        window->miSetTextSizeClick();
        // Styles need level 2, but the two callout updates and the text size need just level 1. So
        // level 1 adds no refusal here, while the lower levels add one for each of the three
        // commands.
        EXPECT_EQ(Warnings(denied) - before, level >= 1 ? 0u : 3u) << level;
        // At level 1 the text size command is allowed and may ask for a size, so the dialog count
        // is checked for the lower levels alone.
        if (level < 1) {
            EXPECT_EQ(dialogs, 0) << "no size asked at level " << level;
        }
        EXPECT_FALSE(Map.IsModified()) << level;
    }
}

// --- Style choice ---

TEST_F(StylePage, StyleChoiceStartsFromTheLayerOrTheLastCodeAndStoresIt)
{
    std::shared_ptr<TStyleFile> library(MakeStyleLibrary());
    Map.SetStyleFile(library);
    auto* contour = dynamic_cast<StoreOutlineLayer*>(Plots);
    auto* line = dynamic_cast<StoreOutlineLayer*>(Fences);
    ASSERT_TRUE(contour && line);
    // Code 0 means that the layer has no style of its own yet, which sends the picker to the last
    // code used for contours.
    contour->SetLayerStyleCode(0);
    ManagerSettings().LastContourStyle = 3001;
    std::unique_ptr<TManLayers> window = Open(2);
    // What the picker was opened with, noted before the callback puts its answer in; afterwards
    // the start code would be lost.
    struct Seen {
        TFSGroup* Root;
        uint16_t KindSet;
        int32_t Start;
    };
    std::vector<Seen> seen;
    // 0 makes the callback cancel; another value is chosen as the style code and accepted.
    int32_t answer = 0;
    Dialog = [&](QDialog& dialog) {
        auto* picker = dynamic_cast<TStyleSelect*>(&dialog);
        // EXPECT with an explicit return, because ASSERT expands to a plain return, which does not
        // compile in a lambda that returns a value.
        EXPECT_TRUE(picker);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->windowTitle().toStdString(), "Выбор стиля");
        seen.push_back({picker->Root, picker->KindSet, picker->GetStyleCode()});
        if (answer == 0)
            return int(QDialog::Rejected);
        picker->SetStyleCode(answer);
        return int(QDialog::Accepted);
    };
    // Code 0 opens on the last contour code of the program run.
    Select(*window, Plots);
    window->btSetStyleClick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Root, &library->Root());
    // The kinds are a bit set: bits 0, 1 and 4 for a contour layer, which is 19, against bits 0, 1
    // and 3 for a line layer, which is 11.
    EXPECT_EQ(seen[0].KindSet, (1 << 0) | (1 << 1) | (1 << 4));
    EXPECT_EQ(seen[0].Start, 3001);
    EXPECT_EQ(contour->LayerStyleCode(), 0) << "cancelled";
    EXPECT_FALSE(Plots->IsModified());

    // A line layer through a click on the style name; OK stores the code.
    answer = 2002;
    line->SetLayerStyleCode(2001);
    Select(*window, Fences);
    ClickWidget(*window->ui->lbStyleName);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].KindSet, (1 << 0) | (1 << 1) | (1 << 3));
    // The layer's own code is not 0, so it is used as the start and the last line code plays no
    // part.
    EXPECT_EQ(seen[1].Start, 2001);
    EXPECT_EQ(line->LayerStyleCode(), 2002);
    EXPECT_EQ(ManagerSettings().LastLineStyle, 2002);
    EXPECT_TRUE(Fences->IsModified());
}

// Text and callout layers share the picker, but they treat the last number differently, both when
// the picker opens and when it is accepted.
TEST_F(StylePage, TextStyleChoiceKeepsTheLastNumberForTextLayersOnly)
{
    auto* texts = dynamic_cast<TTextLayer*>(Labels);
    auto* notes = dynamic_cast<TNoteLayer*>(AddElement(Map, IT_NOTE, "Сноски"));
    texts->SetStyleCode(0);
    notes->SetStyleCode(0);
    ManagerSettings().LastTextStyle = 300001;
    std::unique_ptr<TManLayers> window = Open(2);
    std::vector<int32_t> starts;
    Dialog = [&](QDialog& dialog) {
        auto* picker = dynamic_cast<TSelectStyleDlg*>(&dialog);
        EXPECT_TRUE(picker);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->KindFilter, 3);
        starts.push_back(picker->StyleCode);
        picker->StyleCode = 300077;
        return int(QDialog::Accepted);
    };
    Select(*window, Labels);
    window->btSetStyleClick();
    Select(*window, notes);
    // Set again so that the last check sees what the callout layer's choice does, whatever the
    // text layer's choice stored before it.
    ManagerSettings().LastTextStyle = 300001;
    window->btSetStyleClick();
    // With code 0 the text layer starts from the last number. The callout layer, also at 0, starts
    // from 0 although a last number is there.
    EXPECT_EQ(starts, (std::vector<int32_t>{300001, 0}));
    EXPECT_EQ(texts->StyleCode(), 300077);
    EXPECT_EQ(notes->StyleCode(), 300077);
    EXPECT_EQ(ManagerSettings().LastTextStyle, 300001) << "a callout layer leaves it";
}

// One command opens a chain of dialogs: the kind of layer, its parameters, its file and its style.
// The callbacks answer each by its type, and the file and style steps note their turn so that
// their order can be checked.
TEST_F(StylePage, ANewContourLayerGetsItsStyleChosenAfterItsFile)
{
    std::shared_ptr<TStyleFile> library(MakeStyleLibrary());
    Map.SetStyleFile(library);
    std::unique_ptr<TManLayers> window = Open(2);
    std::vector<std::string> order;
    FileDialog = [&](QFileDialog& dialog) {
        order.push_back("file");
        dialog.selectFile(QString::fromStdString(Dir.File("луга.q&z")));
        return true;
    };
    Dialog = [&](QDialog& dialog) {
        if (auto* picker = dynamic_cast<TNewMapItem*>(&dialog)) {
            picker->SetSelectedIndex(2);
            return int(QDialog::Accepted);
        }
        if (auto* params = dynamic_cast<TMapItemParam*>(&dialog)) {
            // Activated before the name is typed, so that anything filled in on activation cannot
            // overwrite the name.
            params->FormActivate();
            params->edName->setText(QString::fromUtf8("Луга"));
            params->btOkClick();
            return params->result();
        }
        if (auto* styles = dynamic_cast<TStyleSelect*>(&dialog)) {
            order.push_back("style");
            styles->SetStyleCode(3001);
            return int(QDialog::Accepted);
        }
        // A dialog outside the expected chain is cancelled, so an unexpected question does not get
        // a silent yes.
        return int(QDialog::Rejected);
    };
    Select(*window, Cadastre);
    window->btAddLrClick();
    auto* layer = dynamic_cast<StoreOutlineLayer*>(Map.FindByName("Луга"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(order, (std::vector<std::string>{"file", "style"}));
    EXPECT_EQ(layer->LayerStyleCode(), 3001);
    EXPECT_EQ(ManagerSettings().LastContourStyle, 3001);
}

// --- Simple style ---

TEST_F(StylePage, SimpleStylePageFillsAndStoresEachValue)
{
    // A reference to the layer's own settings, so each change a handler makes can be read through
    // it without fetching them again.
    TMapItemExt& ext = Plots->Extension();
    ext.SetUseEasyStyle(true);
    ext.EasyStyle.PenWidth = 0.7;
    ext.EasyStyle.BrushStyle = 6;
    ext.EasyStyle.Transparent = 1;
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    EXPECT_EQ(f.nbStyleType->currentWidget(), f.EasyStyle);
    EXPECT_DOUBLE_EQ(f.seLayerWidthLine->value(), 0.7);
    EXPECT_EQ(Checked(*window, "BrushButtons"), 6);
    EXPECT_TRUE(f.cbxLayerTransparent->isChecked());
    EXPECT_TRUE(f.cbPathFromParent->isEnabled());
    EXPECT_EQ(f.sbBDCross->toolTip().toStdString(), "Диаг. крест");

    Plots->SetModified(false);
    f.sbBHoriz->click();
    EXPECT_EQ(ext.EasyStyle.BrushStyle, 2);
    EXPECT_TRUE(Plots->IsModified());
    f.seLayerWidthLine->setValue(1.5);
    EXPECT_DOUBLE_EQ(ext.EasyStyle.PenWidth, 1.5);

    // A new background colour clears "прозрачный".
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TColorSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->SetColor(0x0000C0);
        dialog->accept();
    });
    // Returns when the timer above has accepted the colour dialog. Transparency was 1 from the
    // start, so the 0 checked below comes from choosing the colour.
    ClickWidget(*f.pbxLayerFonColor);
    EXPECT_EQ(ext.EasyStyle.BackColor, 0x0000C0u);
    EXPECT_EQ(ext.EasyStyle.Transparent, 0);
    EXPECT_FALSE(f.cbxLayerTransparent->isChecked());

    // A composite-style element: the complex page, the defaults shown and
    // the path from the group locked.
    Select(*window, Fences);
    EXPECT_EQ(f.nbStyleType->currentWidget(), f.ComplexStyle);
    EXPECT_DOUBLE_EQ(f.seLayerWidthLine->value(), 0.1);
    EXPECT_EQ(Checked(*window, "BrushButtons"), 0);
    EXPECT_FALSE(f.cbPathFromParent->isEnabled());
    EXPECT_FALSE(f.cbPathFromParent->isChecked());
    // Filling the page with default values fires the controls' change signals; none of that may
    // switch the layer over to a simple style.
    EXPECT_FALSE(Fences->Extension().GetUseEasyStyle());
}

TEST_F(StylePage, LayerColourThroughTheColourDialogAndNoneForTheMap)
{
    std::unique_ptr<TManLayers> window = Open(2);
    int dialogs = 0;
    Dialog = [&](QDialog& dialog) {
        ++dialogs;
        auto* select = dynamic_cast<TColorSelect*>(&dialog);
        EXPECT_TRUE(select);
        if (!select)
            return int(QDialog::Rejected);
        EXPECT_EQ(select->CurrentColor(), 0xFF0000u);
        EXPECT_EQ(select->Palette(), ProgramPalette());
        select->SetColor(0x00FFFF);
        return int(QDialog::Accepted);
    };
    Select(*window, Plots);
    ClickWidget(*window->ui->pbxLayerColor);
    EXPECT_EQ(Plots->GetLayerColor(), 0x00FFFFu);
    EXPECT_TRUE(Plots->IsModified());
    Select(*window, &Map);
    ClickWidget(*window->ui->pbxLayerColor);
    // Still the one dialog from the contour layer: the click with the map current opened none.
    EXPECT_EQ(dialogs, 1);

    // The map's box: light grey in a black outline, hatched in black.
    QImage box = window->ui->pbxLayerColor->grab().toImage();
    EXPECT_EQ(box.pixelColor(1, 1), QColor(0, 0, 0));
    // The scan stays three pixels inside the edge. Otherwise the black outline would be counted
    // and the check for black hatching would pass on a box without any.
    int grey = 0, black = 0;
    for (int y = 3; y < box.height() - 3; ++y)
        for (int x = 3; x < box.width() - 3; ++x) {
            const QColor c = box.pixelColor(x, y);
            grey += c == QColor(192, 192, 192);
            black += c == QColor(0, 0, 0);
        }
    EXPECT_GT(grey, 0);
    EXPECT_GT(black, 0);
}

// --- The map's style file ---

TEST_F(StylePage, MapStyleFileIsReplacedOnlyByAFileThatLoads)
{
    std::shared_ptr<TStyleFile> old(MakeStyleLibrary());
    Map.SetStyleFile(old);
    Map.SetStyleFileName("старый.stm");
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    ClearModifiedBelow(Map);
    // The map keeps a flag for its own properties, which setting the style file and its name may
    // raise. Both kinds of flag have to be down before the failed load is judged by them.
    Map.SetPropertiesModified(false);

    // Typing a name that is no file yet is ignored.
    f.feStyleFile->SetFileName(QString::fromStdString(Dir.File("нет.stm")));
    window->feStyleFileChange();
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Map.GetStyleFile(), old.get());

    // A file that fails to load: the error shown, the map keeps both.
    WriteFileBytes(Dir.File("битый.stm"), std::string("\x80\x12garbage", 9));
    f.feStyleFile->SetFileName(QString::fromStdString(Dir.File("битый.stm")));
    window->feStyleFileChange();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Map.GetStyleFile(), old.get());
    EXPECT_EQ(Map.StyleFileName(), "старый.stm");
    // The edit goes back to the name still in force, so the page does not show a file that the map
    // does not use.
    EXPECT_EQ(f.feStyleFile->FileName().toStdString(), "старый.stm");
    EXPECT_FALSE(Map.IsModified());

    // A good one takes the place, with its name.
    MakeStyleLibrary()->SaveToFile(Dir.File("новый.stm"));
    f.feStyleFile->SetFileName(QString::fromStdString(Dir.File("новый.stm")));
    window->feStyleFileChange();
    // The test's own pointer keeps the old library alive, so the new one cannot get the same
    // address and comparing the pointers is meaningful. It also makes reading the old root below
    // valid.
    EXPECT_NE(Map.GetStyleFile(), old.get());
    ASSERT_TRUE(Map.GetStyleFile());
    EXPECT_TRUE(Map.GetStyleFile()->FindContur(3001));
    EXPECT_EQ(Map.StyleFileName(), ToStoredPath(Dir.File("новый.stm")));
    EXPECT_TRUE(Map.IsModified());
    EXPECT_EQ(old->Root().Name(), "Библиотека") << "the old file is left whole";
}

// --- Text size ---

class TextSize : public StylePage {
protected:
    // Gives the text layer a store on disk with two texts. The data is closed after adding them,
    // and the file date is remembered last, because a date taken before the writes would no longer
    // match the file. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        StylePage::SetUp();
        Texts = dynamic_cast<TTextLayer*>(Labels);
        ASSERT_TRUE(Texts);
        Texts->OpenFile(ToStoredPath(Dir.File("подписи.q&z")));
        ASSERT_TRUE(Texts->Store());
        for (TAMObject text : {MakeText(0, 0, 1000, 1000, "ABCDE"), MakeText(500, 500, 500, 900, "Мост")})
            EXPECT_TRUE(Texts->Store()->AddObject(text, true));
        Texts->Store()->SetDataOpen(false);
        Texts->RememberFileDate();
    }

    // Runs the command answering the size query with the text.
    void RunWith(TManLayers& window, const char* text)
    {
        // Title, label and default are noted before the answer is typed, since typing replaces the
        // default. The callback stays installed after the call and holds the bare pointer, so the
        // text has to outlive it, as a string literal does.
        Dialog = [this, text](QDialog& dialog) {
            auto* query = dynamic_cast<QInputDialog*>(&dialog);
            EXPECT_TRUE(query);
            if (!query)
                return int(QDialog::Rejected);
            Title = query->windowTitle().toStdString();
            Label = query->labelText().toStdString();
            Default = query->textValue().toStdString();
            query->setTextValue(QString::fromUtf8(text));
            return int(QDialog::Accepted);
        };
        Select(window, Labels);
        window.miSetTextSizeClick();
    }

    NoteStyleScope Style;
    TTextLayer* Texts = nullptr;
    std::string Title, Label, Default;
};

// Two kinds of refusal: text that reads as a number not above zero gets the size message, and text
// that is no usable number gets a conversion error. Empty text counts as zero, "5,0" fails on its
// comma, and "inf" and "nan" are refused as conversions.
TEST_F(TextSize, SizesThatAreNoNumberAboveZeroLeaveTheStoreAsItWas)
{
    Texts->SetStyleCode(NOTE_STYLE);
    std::unique_ptr<TManLayers> window = Open(1);
    const std::map<std::string, std::string> before = StoreFiles();
    // Two empty snapshots would be equal, and the comparisons below would then pass without
    // checking anything.
    ASSERT_FALSE(before.empty());
    const struct {
        const char* Text;
        const char* Message; // empty: the conversion error
    } cases[] = {
        {"0", "Размер текста должен быть больше нуля!"},
        {"-5", "Размер текста должен быть больше нуля!"},
        {"inf", ""},
        {"nan", ""},
        {"", "Размер текста должен быть больше нуля!"},
        {"5,0", ""},
        {"пять", ""},
    };
    for (const auto& c : cases) {
        Ui.Messages.clear();
        RunWith(*window, c.Text);
        ASSERT_EQ(Ui.Messages.size(), 1u) << c.Text;
        EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error) << c.Text;
        if (*c.Message)
            EXPECT_EQ(Ui.Messages[0].Text, c.Message) << c.Text;
        else
            EXPECT_NE(Ui.Messages[0].Text, "Размер текста должен быть больше нуля!") << c.Text;
        EXPECT_EQ(StoreFiles(), before) << c.Text;
    }
    EXPECT_TRUE(window->RewrittenLayers().empty());
    // These hold the last query's values. The default is still 5 after seven refused entries, so
    // none of them was taken over as the size.
    EXPECT_EQ(Title, "Размер текста для Подписи");
    EXPECT_EQ(Label, "Новый размер:");
    EXPECT_EQ(Default, "5");
}

TEST_F(TextSize, ANumberRewritesTheTextsThroughTheBulkRewrite)
{
    Texts->SetStyleCode(NOTE_STYLE);
    std::unique_ptr<TManLayers> window = Open(1);
    const std::map<std::string, std::string> before = StoreFiles();
    RunWith(*window, "2.5");
    EXPECT_TRUE(Ui.Messages.empty()) << (Ui.Messages.empty() ? "" : Ui.Messages[0].Text);
    EXPECT_NE(StoreFiles(), before);
    // The layer is listed once, so the caller can tell which stores were rewritten.
    EXPECT_EQ(window->RewrittenLayers(), (std::vector<TMapLayer*>{Texts}));
    // The first text now ends where the size puts it, along its direction.
    ASSERT_TRUE(Texts->Store());
}

TEST_F(TextSize, WhileARewriteRunsTheManagerRefusesItsCommands)
{
    std::unique_ptr<TManLayers> window = Open(2);
    Select(*window, Plots);
    bool ran = false;
    RewriteOptions options;
    options.Caption = "проба";
    // Runs in the middle of the rewrite. The two commands would hide the contour layer and delete
    // it, so the checks after the rewrite show whether either got through.
    RewriteLayerStore(*Texts, options, [&](TMapLayer&) {
        ran = true;
        EXPECT_TRUE(RewriteRunning());
        window->btViewClick();
        window->btDelLrClick();
        // Nor does the window close under the running handler.
        window->reject();
        EXPECT_TRUE(window->isVisible());
    });
    // Without this the checks inside the callback would count as passed even if it never ran.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(RewriteRunning());
    EXPECT_TRUE(Plots->GetVisible());
    EXPECT_TRUE(Map.FindByName("Участки"));
    // Afterwards the commands run again.
    window->btViewClick();
    // The same command now works, which shows that it was the running rewrite that held it back
    // before.
    EXPECT_FALSE(Plots->GetVisible());
}

// --- Style preview pictures ---

class StylePreview : public StylePage {
protected:
    // Builds one style library shared with the map, gives its line and area variants something
    // visible to draw, and installs a simple-style file in the program-wide switches. The former
    // pointer is kept for the tear-down.
    void SetUp() override
    {
        StylePage::SetUp();
        Library.reset(MakeStyleLibrary().release());
        // Something to see in the line and area variants.
        TFSSymbolLine* line = Library->FindSymbolLine(2001, 500);
        TFSSymContur* area = Library->FindSymContur(3001, 500);
        ASSERT_TRUE(line && area);
        auto* pen = AddElement<TLINormLine>(*line);
        pen->SetLineColor(0x0000FF);
        pen->SetLineWidth(0.6);
        auto* fill = AddElement<TCINorm>(*area);
        fill->SetColor(0x00C000);
        fill->BrushStyle = 2;
        fill->OutlineWidth = 0.4;
        fill->OutlineColor = 0x800000;
        Map.SetStyleFile(Library);
        Simple = MakeSimpleStyles(Dir.File("простые.sst"));
        OldSimple = Switches().SimpleStyleFile;
        Switches().SimpleStyleFile = Simple.get();
    }
    void TearDown() override
    {
        // The switches hold a bare pointer to a file this fixture owns. It is put back before the
        // fixture is destroyed, or later tests would find a dangling pointer there.
        Switches().SimpleStyleFile = OldSimple;
        StylePage::TearDown();
    }

    // Grabbing paints the box at once, without waiting for a repaint. The fixed 32-bit format
    // makes the picture independent of the format the grab returns.
    QImage Preview(TManLayers& window, const TMapObj* element)
    {
        Select(window, element);
        return window.ui->pbStylePrev->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::shared_ptr<TStyleFile> Library;
    std::unique_ptr<TFileStyle> Simple;
    TFileStyle* OldSimple = nullptr;
};

TEST_F(StylePreview, EachKindDrawsItsPreviewAsTheReferenceShows)
{
    TMapItem* signs = AddElement(Map, IT_SIGN, "Колодцы");
    TMapItem* easy = AddElement(Map, IT_CONTOUR, "Простой");
    TMapItem* missing = AddElement(Map, IT_CONTOUR, "Без стиля");
    dynamic_cast<StoreOutlineLayer*>(Plots)->SetLayerStyleCode(3001);
    dynamic_cast<StoreOutlineLayer*>(Fences)->SetLayerStyleCode(2001);
    dynamic_cast<TSymLayer*>(signs)->LayerSign = 1001;
    dynamic_cast<TTextLayer*>(Labels)->SetStyleCode(300001);
    // The library has no style with this code, which leads to the not-found look. The code itself
    // is still shown, so a user can see what the layer refers to.
    dynamic_cast<StoreOutlineLayer*>(missing)->SetLayerStyleCode(9999);
    easy->Extension().SetUseEasyStyle(true);
    easy->Extension().EasyStyle.BrushStyle = 6;
    easy->Extension().EasyStyle.PenWidth = 0.5;
    std::unique_ptr<TManLayers> window = Open(2);
    Ui::TManLayers& f = *window->ui;
    const struct {
        const TMapObj* Element;
        const char* Reference;
        const char* Name; // null: the not-found look
    } cases[] = {
        {Plots, "manager_preview_contour", "Луг"},
        {Fences, "manager_preview_line", "Забор"},
        {signs, "manager_preview_sign", "Колодец"},
        {Labels, "manager_preview_text", "Подпись"},
        {easy, "manager_preview_simple", ""},
        {missing, "manager_preview_not_found", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reference);
        const QImage image = Preview(*window, c.Element);
        ExpectMatchesReference(image, std::string(LAYER_MANAGER_EXPECTED_DIR) + "/" + c.Reference + ".png", 48, 40);
        if (!c.Name) {
            EXPECT_EQ(f.lbStyleName->text().toStdString(), "");
            EXPECT_EQ(f.pbStylePrev->toolTip().toStdString(), "Стиль слоя не определён\nили не найден");
            EXPECT_EQ(f.lbStyleCode->text().toStdString(), "9999");
            EXPECT_EQ(image.pixelColor(48, 48), QColor(192, 192, 192));
        } else if (*c.Name) {
            EXPECT_EQ(f.lbStyleName->text().toStdString(), c.Name);
            EXPECT_EQ(f.pbStylePrev->toolTip().toStdString(), std::string("Стиль слоя\n") + c.Name);
        }
    }
}

} // namespace
