/*
 * Drives the style editor through its own widgets and checks the list, the page shown, the style
 * objects and the bytes of the saved file. A typical test writes a style file into a temporary
 * directory, opens it through the fixture, clicks or types, and reads the result back with a
 * separate TFileStyle. Questions and file dialogs are answered from queues, which must be filled
 * before the click that asks. A modal run is handled by a callback registered before it starts. An
 * open editor holds its file with a stream, so the tests also check when others may open that
 * file.
 */
#include "tools/styleeditor/TNewSt.h"
#include "tools/styleeditor/TStyleEdit.h"

#include "foundation/persistence/StUtils.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TLineStyle.h"
#include "foundation/styles/TPolygonStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "foundation/ui/FileChoice.h"
#include "foundation/ui/TColorGrid256.h"

#include "platform/core/Exception.h"

#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/foundation/styles/TFileStyleSamples.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestSupport.h"

#include "ui_TNewSt.h"
#include "ui_TStyleEdit.h"

#include <QApplication>
#include <QMouseEvent>

#include <deque>
#include <set>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Takes the style over and hands it back, so that a style can be named within the call that stores
// it in a list.
std::unique_ptr<TMapStyle> Named(std::unique_ptr<TMapStyle> style, const std::string& name, int32_t code)
{
    style->Name = name;
    style->Code = code;
    return style;
}

// A style file written by our own writer.
void WriteStyles(const std::string& fileName, std::vector<std::unique_ptr<TMapStyle>> styles)
{
    // The styles keep the order of the vector, and the tests rely on that when they reach them by
    // Items(index). The name is set before Save(), which takes none itself.
    TFileStyle file;
    for (auto& style : styles)
        file.Add(std::move(style));
    file.SetFileName(fileName);
    file.Save();
}

// A plain description of a style, needed because the elements of an initializer_list are const and
// a unique_ptr could not be moved out of one.
struct StyleSpec {
    int Kind;
    const char* Name;
    int32_t Code;
};

// Styles of their kinds' defaults, with names and codes.
void WriteStyles(const std::string& fileName, std::initializer_list<StyleSpec> specs)
{
    std::vector<std::unique_ptr<TMapStyle>> styles;
    for (const StyleSpec& spec : specs) {
        std::unique_ptr<TMapStyle> style;
        // Any kind other than polygon and line falls to the text style, so 3 gives a text, and so
        // would a number that has no class here.
        switch (spec.Kind) {
        case TMapStyle::KIND_POLYGON: style = std::make_unique<TPolygonStyle>(); break;
        case TMapStyle::KIND_LINE: style = std::make_unique<TLineStyle>(); break;
        default: style = std::make_unique<TTextStyle>(); break;
        }
        styles.push_back(Named(std::move(style), spec.Name, spec.Code));
    }
    WriteStyles(fileName, std::move(styles));
}

// Answers the file's inode, which tells a file replaced by a new one from a file left alone, even
// when the bytes are the same. The structure starts zeroed, so a failed stat gives 0.
ino_t InodeOf(const std::string& fileName)
{
    struct stat st {};
    ::stat(fileName.c_str(), &st);
    return st.st_ino;
}

// A palette whose entries all differ, so that a grid's colour tells its cell.
PaletteHandle TestPalette()
{
    auto palette = std::make_shared<ColorPalette>();
    // The low byte of entry i is 7 * i + 64 modulo 256. As 7 is odd, it takes a different value
    // for each of 256 entries; entry 1, for example, is 0x010347.
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, uint32_t(i) * 0x010307u + 0x000040u);
    return palette;
}

// Sends a left button press at a point in the widget's own coordinates. There is no release, and
// the press has been handled when the call returns.
void ClickAt(QWidget* widget, int x, int y)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Clicks a 256-colour grid's cell and answers the colour it stands for.
uint32_t ClickCell(TColorGrid256* grid, int col, int row)
{
    // The answer is looked up in the grid's own palette, so the editor must have been given one
    // before. Column 3 of row 2 is entry 2 * 16 + 3 = 35, whose colour in TestPalette is 0x236A35.
    ClickAt(grid, col * TColorGrid256::CELL + 3, row * TColorGrid256::CELL + 3);
    return grid->Palette()->Entry(row * 16 + col);
}

void ClickCell16(ColorGrid16* grid, int index)
{
    // The 16 colours lie in four columns of square cells, whose size comes from the widget's
    // width. Index 9 is column 1 of row 2, and the click goes to the middle of the cell.
    const int cell = grid->width() / 4;
    ClickAt(grid, (index % 4) * cell + cell / 2, (index / 4) * cell + cell / 2);
}

// Stands for typing a text and leaving the field. setText() does not emit editingFinished, so the
// signal is sent by hand.
void Leave(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

QStringList ListedNames(TStyleEdit& editor)
{
    QStringList names;
    for (int i = 0; i < editor.Form().lbStyleName->count(); ++i)
        names << editor.Form().lbStyleName->item(i)->text();
    return names;
}

// A click on the entry, whether or not it was selected.
void SelectRow(TStyleEdit& editor, int row)
{
    // Choosing a row that is already selected would change no selection and give no signal.
    // Clearing first makes the row count as newly selected.
    editor.Form().lbStyleName->clearSelection();
    editor.Form().lbStyleName->setCurrentRow(row);
}

// Answers the file dialogs in place of the user, in order; nothing left
// answers "cancelled".
class ScriptedFiles {
public:
    // The hook keeps a pointer to this object, so the object must stay where it is until the
    // destructor puts the former hook back.
    ScriptedFiles()
    {
        FOld = SetFileChoiceHook([this](const FileDialogRequest& request) -> std::optional<QString> {
            // Recorded before the answer is looked up, so a cancelled dialog leaves its request in
            // the list too.
            Requests.push_back(request);
            if (Answers.empty())
                return std::nullopt;
            std::optional<QString> answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~ScriptedFiles() { SetFileChoiceHook(FOld); }
    // Used up from the front. An empty optional in the queue also means "cancelled", which allows
    // a refusal between two answers.
    std::deque<std::optional<QString>> Answers;
    // Grows for as long as the object lives, so later checks in a long test look at back().
    std::vector<FileDialogRequest> Requests;

private:
    FileChoiceHook FOld;
};

class StyleEditTest : public testing::Test {
protected:
    // The editor as the style picker opens it: dialog mode on the file.
    void OpenEditor(TStyleEdit& editor, uint16_t kind = 0)
    {
        // The palette comes first, as ClickCell reads its colours from the grids. The filter comes
        // last and lists the opened file; kind 0 lists the styles of all kinds.
        editor.SetPalette(Palette);
        editor.SetMode(1);
        editor.OpenFile(FileName);
        editor.SetKindFilter(kind);
    }

    TempDir Dir;
    // Dir has to be declared above this member, because members are built in the order of their
    // declaration and this one uses it.
    std::string FileName = Dir.File("styles.mst");
    PaletteHandle Palette = TestPalette();
    // The recorder and the file script belong to the fixture, so they outlive an editor that is
    // local to a test body and can still answer while it is being destroyed.
    RecordingUi Ui;
    ScriptedFiles Files;
};

} // namespace

TEST_F(StyleEditTest, KindFilterListsItsKindInAlphabeticalOrder)
{
    // The names mix capitals and small letters on purpose. Sorting by bytes would put "Забор"
    // before "бровка", as capital Cyrillic letters come first in UTF-8; the expected order ignores
    // case.
    WriteStyles(FileName, {{3, "подпись", 300001},
                           {2, "Забор", 200001},
                           {1, "газон", 100001},
                           {3, "Адрес", 300002},
                           {2, "бровка", 200002}});
    TStyleEdit editor;
    OpenEditor(editor);

    // Kind 0 means no filter, and kind 5 matches none of the styles in the file, which gives the
    // empty list.
    const struct {
        uint16_t Kind;
        QStringList Names;
    } cases[] = {{0, {"Адрес", "бровка", "газон", "Забор", "подпись"}},
                 {1, {"газон"}},
                 {2, {"бровка", "Забор"}},
                 {3, {"Адрес", "подпись"}},
                 {5, {}}};
    for (const auto& c : cases) {
        editor.SetKindFilter(c.Kind);
        EXPECT_EQ(ListedNames(editor), c.Names) << "kind " << c.Kind;
        // The first entry is shown; an empty list shows the page of no style.
        if (c.Names.isEmpty()) {
            EXPECT_EQ(editor.CurrentStyle(), nullptr);
            EXPECT_EQ(editor.Form().nbSetStyle->currentWidget(), editor.Form().tsNoStyle);
            EXPECT_FALSE(editor.Form().edStyleName->isEnabled());
        } else {
            ASSERT_NE(editor.CurrentStyle(), nullptr);
            EXPECT_EQ(QString::fromStdString(editor.CurrentStyle()->Name), c.Names.first());
        }
    }
    // The filter buttons set the filter; the selection survives a refill
    // that still lists it.
    editor.Form().sbLineStyle->click();
    EXPECT_EQ(editor.KindFilter(), 2);
    // Row 1 of the line list is "Забор". In the full list it stands in row 3, so the selection has
    // to follow the style and not the row number.
    SelectRow(editor, 1);
    EXPECT_EQ(editor.GetCurrentCode(), 200001);
    editor.Form().sbAllStyle->click();
    EXPECT_EQ(editor.GetCurrentCode(), 200001);
    EXPECT_EQ(editor.Form().lbStyleName->currentItem()->text(), "Забор");
    // Filtering and selecting are only views of the file and must not mark it as changed.
    EXPECT_FALSE(editor.StyleFile()->Modified());
}

TEST_F(StyleEditTest, StylesOfOneNameStayApart)
{
    // The name and the kind are equal, so the code is all that tells the two styles apart.
    WriteStyles(FileName, {{2, "Дубль", 200005}, {2, "Дубль", 200009}});
    TStyleEdit editor;
    OpenEditor(editor, 2);
    TFileStyle& file = *editor.StyleFile();

    // The second of the two is shown, changed and picked as itself.
    editor.SelectByCode(200009);
    EXPECT_EQ(editor.CurrentStyle(), file.Items(1));
    EXPECT_EQ(editor.Form().edCodStyle->text(), "200009");
    // A changed control writes to the current style at once, without a separate apply step. The
    // other style must keep its default width of 1.
    editor.Form().lseWLine->setValue(77);
    EXPECT_EQ(static_cast<TLineStyle*>(file.Items(1))->Width, 77);
    EXPECT_EQ(static_cast<TLineStyle*>(file.Items(0))->Width, 1);
    EXPECT_EQ(editor.GetCurrentCode(), 200009);
    // A click on either entry shows that entry's own style.
    std::set<TMapStyle*> shown;
    // No order is assumed between two equal names. The set collects the style shown for each row,
    // and the width field has to agree with that style: 77 for one, 1 for the other.
    for (int row = 0; row < 2; ++row) {
        SelectRow(editor, row);
        ASSERT_NE(editor.CurrentStyle(), nullptr);
        shown.insert(editor.CurrentStyle());
        EXPECT_EQ(editor.Form().lseWLine->value(), static_cast<TLineStyle*>(editor.CurrentStyle())->Width);
    }
    EXPECT_EQ(shown, (std::set<TMapStyle*>{file.Items(0), file.Items(1)}));

    // Deleting the second deletes the second.
    editor.SelectByCode(200009);
    // The answer is queued first because DeleteStyle asks its question before it returns.
    Ui.Answers = {DialogResult::Ok};
    editor.DeleteStyle();
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Items(0)->Code, 200005);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить стиль Дубль?"});
}

TEST_F(StyleEditTest, ShowingStylesFillsTheirPagesAndChangesNothing)
{
    // Values past the controls' ranges: a wide pen and a large text.
    TFileStyle source;
    WriteFileBytes(FileName, mst::AllKindsFile());
    source.LoadFromFile(FileName);
    // The width field can show no more than 999 of this 1500, so writing the shown value back
    // would damage the style. The comparison of bytes at the end would reveal it.
    static_cast<TLineStyle*>(source.Items(1))->Width = 1500;
    static_cast<TTextStyle*>(source.Items(2))->Size = 250;
    source.Save();
    // Taken after the last save of the source, so the later comparison concerns the editor alone.
    const std::string bytes = ReadFileBytes(FileName);
    const ino_t inode = InodeOf(FileName);

    TStyleEdit editor;
    OpenEditor(editor);
    auto& form = editor.Form();
    editor.SelectByCode(100001); // "Газон"
    EXPECT_EQ(form.nbSetStyle->currentWidget(), form.tsPolygon);
    EXPECT_EQ(form.edStyleName->text(), "Газон");
    EXPECT_EQ(form.pseWLine->value(), 50);
    EXPECT_FALSE(form.pcbTrans->isChecked());
    EXPECT_FALSE(form.cgFonPolyg->isHidden());
    EXPECT_TRUE(form.psbLSolid->isChecked());
    EXPECT_TRUE(form.psbMask->isChecked()); // the pattern, not the cross hatch
    EXPECT_FALSE(form.psbPCross->isChecked());
    // The grid can show palette entries only, so it marks the one nearest to the style's 0x00FF00.
    // The style itself must keep its exact colour.
    EXPECT_EQ(form.cgSolidPg->GetColor(), Palette->Entry(Palette->NearestIndex(0x00FF00)));

    editor.SelectByCode(200001); // "Edge"
    EXPECT_EQ(form.nbSetStyle->currentWidget(), form.tsLine);
    EXPECT_TRUE(form.lsbLDash->isChecked());
    EXPECT_EQ(form.lseWLine->value(), 999);

    editor.SelectByCode(300001); // "Подпись"
    EXPECT_EQ(form.nbSetStyle->currentWidget(), form.tsText);
    EXPECT_TRUE(form.tcbTextScale->isChecked());
    EXPECT_FALSE(form.tcbTextTrans->isChecked());
    EXPECT_FALSE(form.tcgFon->isHidden());
    EXPECT_TRUE(form.tcbTextRotate->isChecked());
    EXPECT_TRUE(form.tcbBold->isChecked());
    EXPECT_FALSE(form.tcbItal->isChecked());
    EXPECT_TRUE(form.tcbUnder->isChecked());
    EXPECT_FALSE(form.tcbStrike->isChecked());
    EXPECT_EQ(form.cbFontName->currentText(), "Arial");
    // Unlike the width field, the editable size list shows a value beyond its usual range
    // unchanged.
    EXPECT_EQ(form.cbTextHeight->currentText(), "250");
    EXPECT_EQ(form.tcgText->Index(), ColorToIndex16(0xFF0000));
    EXPECT_EQ(form.tcgFon->Index(), ColorToIndex16(0xFFFFFF));
    EXPECT_TRUE(form.cbRussCS->isChecked());

    // Neither showing nor leaving the fields unchanged changes the file:
    // closing it rewrites nothing and asks nothing.
    emit form.edStyleName->editingFinished();
    emit form.edCodStyle->editingFinished();
    emit form.edPrim->editingFinished();
    EXPECT_FALSE(editor.StyleFile()->Modified());
    // Registered before exec(), which blocks until the form closes. OK on an unchanged file must
    // be accepted without a question.
    WhenModal<TStyleEdit>([](TStyleEdit& dialog) { dialog.Form().btOk->click(); });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(ReadFileBytes(FileName), bytes);
    // Equal bytes alone would also fit a file written anew with the same content; the same inode
    // rules out a replaced file.
    EXPECT_EQ(InodeOf(FileName), inode);
    // The code of the style shown last is still told after the form has closed.
    EXPECT_EQ(editor.GetCurrentCode(), 300001);
}

TEST_F(StyleEditTest, EveryEditedFieldIsReadBackAndSavesAgainIdentically)
{
    WriteStyles(FileName, {{1, "Пашня", 100001}, {2, "Ров", 200001}, {3, "Надпись", 300001}});
    const std::string pattern = Dir.File("checks.bmp");
    WriteFileBytes(pattern, mst::CheckerBmp());

    TStyleEdit editor;
    OpenEditor(editor);
    auto& form = editor.Form();
    // The form must be visible now, or the later check that OkClick hides it would prove nothing.
    editor.show();

    editor.SelectByCode(100001);
    Leave(form.edStyleName, "Пашня новая");
    Leave(form.edCodStyle, "100777");
    form.psbLDot->click();
    form.pseWLine->setValue(250);
    // The clicked cell's colour is kept and compared with the saved style below, so no colour has
    // to be spelled out in the test.
    const uint32_t penColor = ClickCell(form.cgLinePg, 3, 2);
    // The style starts transparent, so one click makes it opaque and brings up the background grid
    // that is clicked next.
    form.pcbTrans->click(); // opaque
    EXPECT_FALSE(form.cgFonPolyg->isHidden());
    const uint32_t backColor = ClickCell(form.cgFonPolyg, 5, 1);
    const uint32_t fillColor = ClickCell(form.cgSolidPg, 9, 7);
    // The hatch is chosen before the pattern to show that the two are kept apart: the saved style
    // has BrushStyle 3 from this click and PatternFlag 1 from the pattern.
    form.psbPVert->click();
    // The mask button asks for a picture file while the click is being handled, so the answer has
    // to be waiting.
    Files.Answers = {QString::fromStdString(pattern)};
    form.psbMask->click();
    ASSERT_EQ(Files.Requests.size(), 1u);
    EXPECT_EQ(Files.Requests[0].Filter, "Растр (*.bmp)|*.bmp|Все файлы (*.*)|*.*");
    EXPECT_EQ(Files.Requests[0].DefaultExt, "bmp");
    EXPECT_TRUE(form.psbMask->isChecked());

    editor.SelectByCode(200001);
    form.lsbLDashDD->click();
    form.lseWLine->setValue(7);
    const uint32_t lineColor = ClickCell(form.cgLineColor, 15, 15);

    editor.SelectByCode(300001);
    // Scaling, rotation and transparency are on in a new text style, so one click each turns them
    // off; the saved fields are expected to be 0.
    form.tcbTextScale->click();
    form.tcbTextRotate->click();
    form.tcbTextTrans->click(); // opaque
    EXPECT_FALSE(form.tcgFon->isHidden());
    form.tcbItal->click();
    form.tcbStrike->click();
    form.cbFontName->setEditText("DejaVu Sans");
    form.cbTextHeight->setEditText("33");
    ClickCell16(form.tcgText, 9);
    ClickCell16(form.tcgFon, 14);
    form.cbRussCS->click();
    // This field belongs to the file as a whole, not to the style on show, so the text is looked
    // for in the file's comment.
    Leave(form.edPrim, "заметка");
    EXPECT_EQ(editor.StyleFile()->Comment(), "заметка");
    EXPECT_TRUE(editor.StyleFile()->Modified());

    // OK writes the file and closes the form, after which the file can be read by a separate
    // object.
    editor.OkClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.GetCurrentCode(), 300001);

    TFileStyle saved;
    saved.LoadFromFile(FileName);
    ASSERT_EQ(saved.Count(), 3);
    auto* polygon = dynamic_cast<TPolygonStyle*>(saved.Items(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->Name, "Пашня новая");
    EXPECT_EQ(polygon->Code, 100777);
    EXPECT_EQ(polygon->PenStyle, TLineStyle::PEN_DOT);
    EXPECT_EQ(polygon->Width, 250);
    EXPECT_EQ(polygon->Color, penColor);
    EXPECT_EQ(polygon->Transparent, 0);
    EXPECT_EQ(polygon->BackColor, backColor);
    EXPECT_EQ(polygon->FillColor, fillColor);
    EXPECT_EQ(polygon->BrushStyle, 3);
    EXPECT_EQ(polygon->PatternFlag, 1);
    // The pattern is stored as the complete contents of the chosen picture file.
    EXPECT_EQ(polygon->PatternData(), mst::CheckerBmp());
    auto* line = dynamic_cast<TLineStyle*>(saved.Items(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PenStyle, TLineStyle::PEN_DASH_DOT_DOT);
    EXPECT_EQ(line->Width, 7);
    EXPECT_EQ(line->Color, lineColor);
    auto* text = dynamic_cast<TTextStyle*>(saved.Items(2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Scalable, 0);
    EXPECT_EQ(text->Rotatable, 0);
    EXPECT_EQ(text->Transparent, 0);
    // The style started without font bits, so the two clicks must leave exactly these two.
    EXPECT_EQ(text->FontStyle, TTextStyle::STYLE_ITALIC | TTextStyle::STYLE_STRIKEOUT);
    EXPECT_EQ(text->FaceName, "DejaVu Sans");
    EXPECT_EQ(text->Size, 33);
    EXPECT_EQ(text->TextColor, Index16ToColor(9));
    EXPECT_EQ(text->BackColor, Index16ToColor(14));
    EXPECT_TRUE(text->GetCyrillic());

    // Saving the read-back file again, from the stand-alone form, gives the
    // same bytes.
    const std::string first = ReadFileBytes(FileName);
    // No SetMode call here, so the editor is in its stand-alone form. There the save button leaves
    // the file open for more work, and the stream is still held afterwards.
    TStyleEdit again;
    again.OpenFile(FileName);
    again.Form().sbSaveStyle->click();
    EXPECT_EQ(ReadFileBytes(FileName), first);
    EXPECT_TRUE(again.StyleFile()->HasStream());
}

TEST_F(StyleEditTest, StylesNotTouchedKeepTheirBytes)
{
    WriteFileBytes(FileName, mst::AllKindsFile());
    TStyleEdit editor;
    OpenEditor(editor);
    editor.show();
    // Shows each page once before the edit, so that any value rewritten merely by being shown
    // would turn up in the bytes below.
    for (int row = 0; row < 3; ++row)
        SelectRow(editor, row);
    editor.SelectByCode(200001);
    editor.Form().lseWLine->setValue(12);
    editor.OkClick();

    const std::string saved = ReadFileBytes(FileName);
    const std::string head = mst::Header("03 00");
    const std::string polygon = mst::PolygonEntry();
    const std::string text = mst::TextEntry();
    // A changed width does not alter the length of an entry. The file therefore keeps its size,
    // with the header and polygon unchanged at the front and the text unchanged at the end.
    ASSERT_EQ(saved.size(), mst::AllKindsFile().size());
    EXPECT_EQ(ToHex(saved.substr(0, head.size() + polygon.size())), ToHex(head + polygon));
    EXPECT_EQ(ToHex(saved.substr(saved.size() - text.size())), ToHex(text));
    // Without this, a save that wrote nothing at all would pass the checks above.
    EXPECT_NE(saved, mst::AllKindsFile());
}

TEST_F(StyleEditTest, PenAndBrushButtonsSetTheirValues)
{
    WriteStyles(FileName, {{1, "Контур", 100001}, {2, "Линия", 200001}});
    TStyleEdit editor;
    OpenEditor(editor);
    auto& form = editor.Form();
    // Both pointers lead into the editor's own file. They stay good here because the test neither
    // deletes a style nor opens another file.
    auto* polygon = static_cast<TPolygonStyle*>(editor.StyleFile()->Items(0));
    auto* line = static_cast<TLineStyle*>(editor.StyleFile()->Items(1));

    // The position of a button in each of these arrays is the value it must set: pens run from 0
    // for solid to 5 for clear, and brushes from 0 for solid to 7 for the diagonal cross.
    QToolButton* const polygonPens[] = {form.psbLSolid,   form.psbLDash,   form.psbLDot,
                                        form.psbLDashDot, form.psbLDashDD, form.psbLClear};
    QToolButton* const linePens[] = {form.lsbLSolid,   form.lsbLDash,   form.lsbLDot,
                                     form.lsbLDashDot, form.lsbLDashDD, form.lsbLClear};
    QToolButton* const brushes[] = {form.psbPSolid, form.psbPClear, form.psbPHoriz, form.psbPVert,
                                    form.psbPFDiag, form.psbPBDiag, form.psbPCross, form.psbPDCross};
    // Counting down leaves 0 for last, so the solid pen is set from another value and not merely
    // found in place.
    for (int value = 5; value >= 0; --value) {
        editor.SelectByCode(100001);
        polygonPens[value]->click();
        EXPECT_EQ(polygon->PenStyle, value);
        editor.SelectByCode(200001);
        linePens[value]->click();
        EXPECT_EQ(line->PenStyle, value);
        EXPECT_TRUE(linePens[value]->isChecked());
    }
    editor.SelectByCode(100001);
    for (int value = 7; value >= 0; --value) {
        // Set directly on the style before each click, so the click itself has to clear it:
        // choosing a hatch gives up the pattern.
        polygon->PatternFlag = 1;
        brushes[value]->click();
        EXPECT_EQ(polygon->BrushStyle, value);
        EXPECT_EQ(polygon->PatternFlag, 0);
    }
    // A cancelled pattern choice changes nothing and presses the style's
    // brush button again.
    polygon->BrushStyle = 4;
    // BrushStyle was changed behind the form's back, so the page has to be filled again before its
    // buttons agree with the style.
    editor.ShowStyle();
    // No file answer is queued, so the script answers this request as cancelled. The button for
    // value 4, psbPFDiag, must then be pressed again in place of the mask.
    form.psbMask->click();
    EXPECT_EQ(polygon->PatternFlag, 0);
    EXPECT_TRUE(form.psbPFDiag->isChecked());
    EXPECT_FALSE(form.psbMask->isChecked());
}

TEST_F(StyleEditTest, NewStylesTakeTheNextCodeOfTheirKind)
{
    WriteStyles(FileName, {{2, "Ров", 200041}});
    TStyleEdit editor;
    OpenEditor(editor);

    // Ten characters over the limit of 60 that the added name is cut to.
    const std::string longName = std::string(70, 'x');
    // A new code is one above those of its kind: after 200041 comes 200042, and a kind without
    // styles starts at its number times 100000 plus 1, such as 300001 for texts. Filter 0 presets
    // the polygon button. An empty name is accepted. Kind 5 adds no style, so its code here is not
    // compared.
    const struct {
        uint16_t Filter;
        const char* Preset; // the kind button pressed for the filter
        const char* Press;
        std::string Name;
        int Kind;
        int32_t Code;
    } cases[] = {
        {0, "sbPolyg", "sbPolyg", "Пашня", 1, 100001},
        {1, "sbPolyg", "sbPolyg", "Пашня", 1, 100002}, // a repeated name is taken
        {2, "sbLine", "sbLine", longName, 2, 200042},
        {3, "sbText", "sbText", "", 3, 300001},
        {5, "sbPoint", "sbPoint", "Точка", 5, 0},
    };
    for (const auto& c : cases) {
        editor.SetKindFilter(c.Filter);
        // Also the index of the new style, since added styles go to the end of the file.
        const int before = editor.StyleFile()->Count();
        std::string preset;
        WhenModal<TNewSt>([&](TNewSt& dialog) {
            // Reads which button the dialog came up with before the test presses one, as the press
            // would hide the preset.
            for (QToolButton* button : dialog.findChildren<QToolButton*>())
                if (button->isChecked())
                    preset = button->objectName().toStdString();
            dialog.Form().edNameStyle->setText(QString::fromStdString(c.Name));
            dialog.findChild<QToolButton*>(c.Press)->click();
            dialog.Form().btOk->click();
        });
        editor.AddStyle();
        EXPECT_EQ(preset, c.Preset) << c.Filter;
        // The dialog is accepted for a point as well, yet the file must stay as it was.
        if (c.Kind == 5) {
            EXPECT_EQ(editor.StyleFile()->Count(), before);
            continue;
        }
        ASSERT_EQ(editor.StyleFile()->Count(), before + 1);
        TMapStyle* added = editor.StyleFile()->Items(before);
        EXPECT_EQ(added->Kind(), c.Kind);
        EXPECT_EQ(added->Code, c.Code);
        EXPECT_EQ(added->Name, c.Name.substr(0, 60));
        // The added style becomes the current one, so the user can edit it without looking for it
        // in the sorted list.
        EXPECT_EQ(editor.CurrentStyle(), added);
        EXPECT_EQ(editor.Form().edCodStyle->text().toInt(), c.Code);
        EXPECT_TRUE(editor.StyleFile()->Modified());
    }
    // Cancel adds nothing.
    WhenModal<TNewSt>([](TNewSt& dialog) { dialog.Form().btCancel->click(); });
    const int count = editor.StyleFile()->Count();
    editor.AddStyle();
    EXPECT_EQ(editor.StyleFile()->Count(), count);
}

TEST_F(StyleEditTest, DeletionSelectsTheEntryInTheDeletedPlace)
{
    // The order in the file differs from the order in the list, which is А, Б, В, Г. Taking a list
    // row for a file index would delete the wrong style.
    WriteStyles(FileName, {{2, "Г", 200001}, {2, "А", 200002}, {2, "В", 200003}, {2, "Б", 200004}});
    TStyleEdit editor;
    OpenEditor(editor);
    // Reads the current entry without a check for null, so it may be called only while something
    // is selected.
    auto current = [&] { return editor.Form().lbStyleName->currentItem()->text(); };

    SelectRow(editor, 1); // "Б"
    Ui.Answers = {DialogResult::Cancel};
    editor.Form().sbDelStyle->click();
    EXPECT_EQ(ListedNames(editor), QStringList({"А", "Б", "В", "Г"}));
    EXPECT_FALSE(editor.StyleFile()->Modified());

    Ui.Answers = {DialogResult::Ok};
    editor.Form().sbDelStyle->click();
    EXPECT_EQ(ListedNames(editor), QStringList({"А", "В", "Г"}));
    // "Б" was in row 1, and after the deletion row 1 holds "В".
    EXPECT_EQ(current(), "В");
    EXPECT_EQ(editor.CurrentStyle()->Name, "В");
    EXPECT_EQ(editor.StyleFile()->Count(), 3);
    EXPECT_TRUE(editor.StyleFile()->Modified());

    // After the last row is deleted there is no entry in its place, so the selection moves up to
    // the new last one.
    SelectRow(editor, 2); // the last, "Г"
    Ui.Answers = {DialogResult::Ok};
    editor.DeleteStyle();
    EXPECT_EQ(current(), "В");

    // "А" and "В" are left. Deleting both must end on the page of no style, with code 0.
    for (int i = 0; i < 2; ++i) {
        Ui.Answers = {DialogResult::Ok};
        editor.DeleteStyle();
    }
    EXPECT_EQ(editor.StyleFile()->Count(), 0);
    EXPECT_EQ(editor.CurrentStyle(), nullptr);
    EXPECT_EQ(editor.Form().nbSetStyle->currentWidget(), editor.Form().tsNoStyle);
    EXPECT_EQ(editor.GetCurrentCode(), 0);
}

TEST_F(StyleEditTest, TextSizeStepsStopAt2And100)
{
    WriteStyles(FileName, {{3, "Надпись", 300001}});
    TStyleEdit editor;
    OpenEditor(editor);
    auto* text = static_cast<TTextStyle*>(editor.CurrentStyle());
    auto& form = editor.Form();

    // Each limit stops a step in its own direction and does not pull back a size already beyond
    // it. So 1 stepped down stays 1 and 150 stepped up stays 150, while 150 stepped down gives
    // 149. The last case leaves 7, the size that the wrong inputs below must not change.
    const struct {
        const char* Field;
        int Step;
        int32_t Size;
    } cases[] = {{"3", -1, 2}, {"2", -1, 2}, {"1", -1, 1}, {"99", +1, 100},
                 {"100", +1, 100}, {"150", +1, 150}, {"150", -1, 149}, {"6", +1, 7}};
    for (const auto& c : cases) {
        // The typed text is taken into the style at once, before the step button is pressed. That
        // is why a wrong text gives one message here and another from the button.
        form.cbTextHeight->setEditText(c.Field);
        (c.Step < 0 ? form.sbTextHeightDown : form.sbTextHeightUp)->click();
        EXPECT_EQ(text->Size, c.Size) << c.Field << " " << c.Step;
        EXPECT_EQ(form.cbTextHeight->currentText().toInt(), c.Size);
    }
    EXPECT_TRUE(Ui.Messages.empty());

    // A size or code that is no integer: the error, and nothing taken.
    for (const char* bad : {"1x", "шесть"}) {
        // Messages pile up over the test, so they are cleared before the two of this text are
        // counted.
        Ui.Messages.clear();
        form.cbTextHeight->setEditText(bad);
        form.sbTextHeightUp->click();
        EXPECT_EQ(text->Size, 7);
        ASSERT_EQ(Ui.Messages.size(), 2u) << bad; // the typing and the step
        EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
        EXPECT_EQ(Ui.Messages[0].Text, "Строка должна содержать целое число!");
    }
    // Cleared here so that the check below tells what the code field alone does: leaving it with a
    // changed text marks the file, though the code is refused.
    editor.StyleFile()->SetModified(false);
    Ui.Messages.clear();
    Leave(form.edCodStyle, "12a");
    EXPECT_EQ(text->Code, 300001);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Строка должна содержать целое число!");
    EXPECT_TRUE(editor.StyleFile()->Modified());
    Leave(form.edCodStyle, ""); // an empty code keeps the old one
    EXPECT_EQ(text->Code, 300001);
    // The character U+0416 takes two bytes in UTF-8. The limit counts characters, so 75 of them
    // become 60, which is 120 bytes, and no letter is cut in half.
    Leave(form.edStyleName, QString(75, QChar(0x416)));
    EXPECT_EQ(QString::fromStdString(text->Name).size(), 60);
}

TEST_F(StyleEditTest, CloseQueryAnswers)
{
    const struct {
        const char* Name;
        DialogResult Answer;
        bool Saved;
    } cases[] = {{"no", DialogResult::No, false}, {"yes", DialogResult::Yes, true}};
    for (const auto& c : cases) {
        // Written anew for each case, so both start from the same content and an unmodified file.
        WriteStyles(FileName, {{2, "Ров", 200001}});
        const std::string bytes = ReadFileBytes(FileName);
        Ui.Questions.clear();
        TStyleEdit editor;
        OpenEditor(editor);
        bool keptOpen = false;
        WhenModal<TStyleEdit>([&](TStyleEdit& dialog) {
            // Moves the width from its default of 1 to 40, which marks the file as changed and
            // makes closing ask.
            dialog.Form().lseWLine->setValue(40);
            // Cancel to the question keeps the form open with its changes.
            Ui.Answers = {DialogResult::Cancel};
            dialog.Form().btCancel->click();
            // Noted inside the callback, because once exec() has returned the form is closed and
            // its file let go.
            keptOpen = dialog.isVisible() && dialog.StyleFile()->Modified();
            Ui.Answers = {c.Answer};
            // The second click asks the question again, hence two equal questions in the record.
            // This time the answer lets the form close.
            dialog.Form().btCancel->click();
        });
        // The Cancel button gives Rejected in both cases, also when the changes were saved. A
        // caller cannot tell from the result whether the file was written.
        EXPECT_EQ(editor.exec(), QDialog::Rejected) << c.Name;
        EXPECT_TRUE(keptOpen) << c.Name;
        EXPECT_EQ(Ui.Questions, std::vector<std::string>(2, "Сохранить изменения?")) << c.Name;
        EXPECT_EQ(ReadFileBytes(FileName) != bytes, c.Saved) << c.Name;
        // Closed, the file is let go and the code is still told.
        EXPECT_FALSE(editor.StyleFile()->HasStream());
        EXPECT_EQ(editor.StyleFile()->Count(), 0);
        EXPECT_EQ(editor.GetCurrentCode(), 200001);
        TFileStyle other;
        other.LoadFromFile(FileName);
        // An exclusive open succeeds only when nobody else holds the file, so this proves that the
        // closed editor has released it.
        EXPECT_NO_THROW(other.OpenStream(TFileStyle::SHARE_EXCLUSIVE));
    }
}

TEST_F(StyleEditTest, SecondEditorOfAHeldFileGetsTheOpenError)
{
    WriteFileBytes(FileName, mst::AllKindsFile());
    TStyleEdit first;
    OpenEditor(first);
    TStyleEdit second;
    // The first editor still holds the file, so the second one is refused with an exception that
    // reaches the caller.
    EXPECT_THROW(second.OpenFile(FileName), EFOpenError);
    // Nothing of the held file is left to edit in the second editor.
    EXPECT_EQ(second.StyleFile()->Count(), 0);
    EXPECT_EQ(second.StyleFile()->FileName(), "");
    EXPECT_EQ(second.Form().lbStyleName->count(), 0);

    // Nothing was changed, so closing asks no question and releases the file. The editor that
    // failed before must then be usable without being built again.
    first.reject();
    EXPECT_NO_THROW(second.OpenFile(FileName));
    EXPECT_EQ(second.Form().lbStyleName->count(), 3);
}

TEST_F(StyleEditTest, StandAloneFormWorksOnFiles)
{
    TStyleEdit editor;
    auto& form = editor.Form();
    editor.SetMode(1);
    EXPECT_EQ(form.nbControlBtn->currentWidget(), form.Dialog);
    // A mode other than 0 and 1 is stored but leaves the buttons' page as it was, here the one set
    // by mode 1.
    editor.SetMode(7); // only the field
    EXPECT_EQ(editor.Mode(), 7);
    EXPECT_EQ(form.nbControlBtn->currentWidget(), form.Dialog);
    editor.SetMode(0);
    EXPECT_EQ(form.nbControlBtn->currentWidget(), form.Normal);

    // Shown without a file, it starts a new one.
    editor.show();
    ASSERT_NE(editor.StyleFile(), nullptr);
    EXPECT_EQ(form.lbFileName->text(), "Новый файл стилей");
    EXPECT_GT(form.cbFontName->count(), 0);
    // Registered before the click on the add button, which opens the dialog and returns only when
    // it is closed.
    WhenModal<TNewSt>([](TNewSt& dialog) {
        dialog.Form().edNameStyle->setText("Ров");
        dialog.Form().sbLine->click();
        dialog.Form().btOk->click();
    });
    form.sbAddStyle->click();
    ASSERT_EQ(editor.StyleFile()->Count(), 1);

    // Saving a file without a name asks for one, then holds the file.
    Files.Answers = {QString::fromStdString(FileName)};
    form.sbSaveStyle->click();
    ASSERT_EQ(Files.Requests.size(), 1u);
    EXPECT_EQ(Files.Requests[0].Filter, "Файлы стилей (*.mst)|*.mst|Все файлы (*.*)|*.*");
    EXPECT_TRUE(Files.Requests[0].OverwritePrompt);
    EXPECT_EQ(form.lbFileName->text(), QString::fromStdString(FileName));
    EXPECT_FALSE(editor.StyleFile()->Modified());
    EXPECT_TRUE(editor.StyleFile()->HasStream());
    // Others may read the file while the editor holds it; only an exclusive open is refused.
    TFileStyle other;
    other.LoadFromFile(FileName);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_THROW(other.OpenStream(TFileStyle::SHARE_EXCLUSIVE), EFOpenError);

    // "Save as" to a second file moves the hold there.
    const std::string copy = Dir.File("copy.mst");
    Files.Answers = {QString::fromStdString(copy)};
    form.btSaveAsStyle->click();
    EXPECT_EQ(Files.Requests.back().StartPath, QString::fromStdString(FileName));
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(FileName));
    // The editor now holds the copy, so the first file can be opened exclusively.
    EXPECT_NO_THROW(other.OpenStream(TFileStyle::SHARE_EXCLUSIVE));
    // This exclusive hold has to end here, because the editor opens the same file again further
    // down.
    other.CloseStream();

    // A new file after a change asks first; Cancel keeps everything.
    form.lseWLine->setValue(9);
    Ui.Answers = {DialogResult::Cancel};
    form.btNewStyle->click();
    EXPECT_EQ(editor.StyleFile()->Count(), 1);
    // No drops the change and goes on to the new file, without asking for a file name.
    Ui.Answers = {DialogResult::No};
    form.btNewStyle->click();
    EXPECT_EQ(editor.StyleFile()->Count(), 0);
    EXPECT_EQ(form.lbFileName->text(), "Новый файл стилей");
    EXPECT_EQ(form.nbSetStyle->currentWidget(), form.tsNoStyle);

    // Opening a file; a refused choice of name keeps the form as it is.
    Files.Answers = {QString::fromStdString(FileName)};
    // The empty new file has no changes, so no question comes before the file choice.
    form.btOpenStyle->click();
    EXPECT_EQ(ListedNames(editor), QStringList({"Ров"}));
    EXPECT_TRUE(Files.Requests.back().MustExist);

    // Closing a changed file without a name: Yes asks for a name, and a
    // cancelled name keeps the form open.
    form.btNewStyle->click();
    // The opened file was unchanged, so this new file raised no question, and the earlier answers
    // have been used up.
    EXPECT_EQ(Ui.Answers.size(), 0u);
    WhenModal<TNewSt>([](TNewSt& dialog) { dialog.Form().btOk->click(); });
    form.sbAddStyle->click();
    // Only the question is answered. The name request that follows finds an empty queue and counts
    // as cancelled, so nothing is saved and the form stays.
    Ui.Answers = {DialogResult::Yes};
    form.BitBtn1->click();
    EXPECT_TRUE(editor.isVisible());
    // The answer is queued again because the second click starts the whole closing sequence from
    // the beginning.
    Ui.Answers = {DialogResult::Yes};
    const std::string third = Dir.File("third.mst");
    Files.Answers = {QString::fromStdString(third)};
    form.BitBtn1->click();
    EXPECT_FALSE(editor.isVisible());
    TFileStyle written;
    // Reading the third file back shows that Yes with a name really saved before the form closed.
    written.LoadFromFile(third);
    EXPECT_EQ(written.Count(), 1);
}

// The previews against reference pictures: the polygon opaque with a
// hatch, a dashed line, an opaque bold text of a fixed font.
TEST_F(StyleEditTest, PreviewsMatchTheirReferences)
{
    std::vector<std::unique_ptr<TMapStyle>> styles;
    auto polygon = std::make_unique<TPolygonStyle>();
    // Colours hold red in the low byte, so 0x0000C0 is a dark red outline and 0x80FFFF a pale
    // yellow background.
    polygon->Color = 0x0000C0;
    polygon->Width = 80;
    polygon->PenStyle = TLineStyle::PEN_SOLID;
    polygon->FillColor = 0x008000;
    // Value 6 is the upright cross hatch, the one set by psbPCross.
    polygon->BrushStyle = 6;
    polygon->BackColor = 0x80FFFF;
    polygon->Transparent = 0;
    styles.push_back(Named(std::move(polygon), "Контур", 100001));
    auto line = std::make_unique<TLineStyle>();
    line->Color = 0xC00000;
    line->Width = 20; // one pixel: the dashes show
    line->PenStyle = TLineStyle::PEN_DASH;
    styles.push_back(Named(std::move(line), "Линия", 200001));
    auto text = std::make_unique<TTextStyle>();
    // The face is named outright because the reference picture holds its letter shapes; another
    // font would not match.
    text->FaceName = "DejaVu Sans";
    text->Size = 50;
    text->TextColor = 0x000080;
    text->BackColor = 0xFFFF00;
    text->Transparent = 0;
    text->FontStyle = TTextStyle::STYLE_BOLD;
    styles.push_back(Named(std::move(text), "Текст", 300001));
    WriteStyles(FileName, std::move(styles));

    TStyleEdit editor;
    OpenEditor(editor);
    // The form is shown before the previews are grabbed, so that its pages have their final sizes.
    editor.show();
    const struct {
        int32_t Code;
        QWidget* Box;
        const char* Reference;
    } cases[] = {{100001, editor.Form().pbPolygon, "styleedit_polygon"},
                 {200001, editor.Form().pbLine, "styleedit_line"},
                 {300001, editor.Form().pbText, "styleedit_text"}};
    for (const auto& c : cases) {
        editor.SelectByCode(c.Code);
        // Lets pending layout and paint events run after the page has changed, before the picture
        // is taken.
        QApplication::processEvents();
        // Brought to one pixel format without alpha, so the comparison does not depend on the
        // format that grab() gives.
        const QImage actual = c.Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ExpectMatchesReference(actual, std::string(STYLE_EDITOR_EXPECTED_DIR) + "/" + c.Reference + ".png", 48,
                               c.Code == 300001 ? 60 : 0);
    }
}
