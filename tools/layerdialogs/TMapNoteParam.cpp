/*
 * Edits a callout-note layer and the table link its texts come from. LoadItem copies a link into
 * FWorkLink, from the layer's own list, else from the source layer's, else it makes a new one; a
 * file or source layer chosen later rebinds or replaces that copy. HandWorkLinkToLayer moves the
 * copy into the layer's list and leaves FWorkLink empty until another link is loaded or chosen.
 * Showing a link's file goes through DBFileNameChange, which binds the table and refills the field
 * list. The map must be set before loading, or no source layer can be found by name.
 */
#include "tools/layerdialogs/TMapNoteParam.h"

#include "ui_TMapNoteParam.h"

#include "foundation/ui/ButtonGroupSelect.h"
#include "foundation/ui/FileNameEdit.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "tools/layerdialogs/TLineAttrForm.h"
#include "tools/layerdialogs/TNoteFontForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <numbers>

namespace {

// Storage modes by " Формат " button: none 0, then 1..3.
constexpr int STORAGE_CHOICES = 3;
// One past the last button id of the group: shapes are 0 to 3 and leader bases 0 to 2, so 4 and 3
// mean no choice.
constexpr int NOTE_TYPE_NONE = 4;
constexpr int LEADER_BASE_NONE = 3;

// Ids count from 0 in the order given. The values stored in the layer derive from these ids, so
// reordering a list changes what a stored value selects. The owner deletes the group.
QButtonGroup* MakeRadioGroup(QObject* owner, std::initializer_list<QRadioButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton* button : buttons)
        group->addButton(button, id++);
    return group;
}


// The index of the chosen button, or `none` when none is chosen.
int ChosenOr(const QButtonGroup& group, int none)
{
    const int id = group.checkedId();
    return id < 0 ? none : id;
}

// The text direction is kept in radians; the dialog shows degrees.
double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Inverse of Degrees: 90 becomes about 1.5708.
double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Walks nested groups depth first, so their layers form one flat list in map order. A child that
// is not a TMapItem is skipped.
void AddSourceLayers(TMapObj& group, QComboBox& list)
{
    for (int i = 0; i < group.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(group.Child(i));
        if (!item)
            continue;
        const uint8_t type = item->ItemType();
        if (type == IT_GROUP0 || type == IT_GROUP)
            AddSourceLayers(*item, list);
        else if (type == IT_CONTOUR || type == IT_LINE || type == IT_SIGN)
            list.addItem(QString::fromStdString(item->Name()));
    }
}

} // namespace

TMapNoteParam::TMapNoteParam(QWidget* parent) : TMapItemParam(parent), FUi(std::make_unique<Ui::TMapNoteParam>())
{
    setObjectName("MapNoteParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя ссылок"));
    auto* fields = new QWidget(ParamArea);
    FUi->setupUi(fields);
    ParamArea->layout()->addWidget(fields);

    rgTypeLayer = MakeRadioGroup(this, {FUi->rbInternal, FUi->rbTalv, FUi->rbTalvVeltra});
    rgTypeNote = MakeRadioGroup(this, {FUi->rbShelf, FUi->rbLeg, FUi->rbRectangle, FUi->rbRoundRect});
    rgTypeNoteLine = MakeRadioGroup(this, {FUi->rbPoint, FUi->rbCircle, FUi->rbArrow});
    cbDBText = FUi->cbDBText;
    cbLayerList = FUi->cbLayerList;
    DBFileName = FUi->DBFileName;
    lvDBField = FUi->lvDBField;
    mNoteString = FUi->mNoteString;
    btnUpdateText = FUi->btnUpdateText;
    btnLineAttr = FUi->btnLineAttr;
    btnFontAttr = FUi->btnFontAttr;
    cbReCreate = FUi->cbReCreate;
    cbNoPasport = FUi->cbNoPasport;
    cbSecondNote = FUi->cbSecondNote;

    DBFileName->Dialog().Filter = QString::fromUtf8("Базы данных (*.qz&)|*.qz&|Все файлы (*.*)|*.*");
    // A name binds the working link when it is committed, never while it is
    // being typed: each binding acquires the table set of that file.
    DBFileName->OnAfterDialog = [this] { DBFileNameChange(); };
    // editingFinished also comes when the field loses focus without an edit; CommitFileName
    // filters that out.
    connect(DBFileName->Edit(), &QLineEdit::editingFinished, this, [this] { CommitFileName(); });
    // Enter commits the name and leaves the dialog open to show its fields.
    DBFileName->Edit()->installEventFilter(this);
    // Only the user's choice asks about the chosen layer's table, not the
    // dialog selecting the layer's own source when it loads.
    connect(cbLayerList, &QComboBox::activated, this, [this] { cbLayerListChange(); });
    connect(lvDBField, &QListWidget::itemDoubleClicked, this, [this] { lvDBFieldDblClick(); });
    connect(btnUpdateText, &QPushButton::clicked, this, [this] { btnUpdateTextClick(); });
    connect(btnLineAttr, &QPushButton::clicked, this, [this] { btnLineAttrClick(); });
    connect(btnFontAttr, &QPushButton::clicked, this, [this] { btnFontAttrClick(); });
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TMapNoteParam::~TMapNoteParam() = default;

void TMapNoteParam::SetLayer(TNoteLayer* layer)
{
    SetItem(layer);
}

TNoteLayer* TMapNoteParam::Layer() const
{
    return dynamic_cast<TNoteLayer*>(Item());
}

void TMapNoteParam::LoadItem()
{
    TMapItemParam::LoadItem();
    TNoteLayer* layer = Layer();
    if (!layer)
        return;
    const uint16_t mode = layer->StorageMode();
    // Modes 1 to 3 are button ids 0 to 2, so mode 2 selects id 1; mode 0 gives -1, the id of no
    // button.
    if (mode <= STORAGE_CHOICES)
        SelectButtonOfId(*rgTypeLayer, int(mode) - 1);
    SelectButtonOfId(*rgTypeNote, layer->NoteType);
    SelectButtonOfId(*rgTypeNoteLine, layer->LeaderBase);
    // The list must be filled before the source layer is selected in it below.
    FillLayerList();
    DBFileName->SetFileName(QString());
    lvDBField->clear();
    mNoteString->setPlainText(QString::fromStdString(layer->TextTemplate.Text()));
    FWorkLink.reset();

    // A stored name decides, and its layer is looked up afresh in the current map; a name not
    // found gives no source layer. With an empty name the layer's pointer stands.
    const std::string sourceName = layer->SourceLayerName.Text();
    if (!sourceName.empty())
        layer->SourceLayer = FindLayer(sourceName);
    FLinkLayer = layer->SourceLayer;
    cbLayerList->setCurrentIndex(FLinkLayer ? cbLayerList->findText(QString::fromStdString(FLinkLayer->Name())) : -1);

    // The layer's own link wins over the source layer's. Showing the file also binds the copy and
    // fills the field list; the last branch shows none, so the name and the list stay cleared.
    if ((FWorkLink = CopyOfCurrentLink(layer->Links()))) {
        ShowWorkLinkFile();
    } else if (FLinkLayer && (FWorkLink = CopyOfCurrentLink(FLinkLayer->Links()))) {
        ShowWorkLinkFile();
    } else {
        FWorkLink.reset(static_cast<TDBLink*>(layer->Links().NewItem().release()));
        FWorkLink->SetName("База данных");
        FWorkLink->LinkType = DB_LINK_TABLE;
        FWorkLink->LinkFlags = 1;
    }
    cbDBText->setChecked(layer->TextFromDataBase != 0);
}

void TMapNoteParam::StoreItem()
{
    TMapItemParam::StoreItem();
    TNoteLayer* layer = Layer();
    if (!layer)
        return;
    // No choice gives -1 + 1 = 0 and the third button 2 + 1 = 3, the reverse of LoadItem.
    layer->SetStorageMode(uint16_t(ChosenOr(*rgTypeLayer, -1) + 1));
    layer->NoteType = uint8_t(ChosenOr(*rgTypeNote, NOTE_TYPE_NONE));
    layer->LeaderBase = uint8_t(ChosenOr(*rgTypeNoteLine, LEADER_BASE_NONE));
    layer->TextFromDataBase = cbDBText->isChecked() ? 1 : 0;
    // The link is gone when "Обновить текст" has already handed it over; the layer's list then
    // stays as it is.
    if (FWorkLink)
        HandWorkLinkToLayer();
    StoreSourceAndTemplate();
}

void TMapNoteParam::FillLayerList()
{
    cbLayerList->clear();
    if (!FMap)
        return;
    for (int i = 0; i < FMap->Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(FMap->Child(i));
        if (!item)
            continue;
        if (item->ItemType() == IT_GROUP0 || item->ItemType() == IT_GROUP)
            AddSourceLayers(*item, *cbLayerList);
        else
            cbLayerList->addItem(QString::fromStdString(item->Name()));
    }
}

void TMapNoteParam::FillFieldList()
{
    lvDBField->clear();
    // No link, no set or a set of another type all end as null here and leave the list empty.
    auto* set = dynamic_cast<TDataBaseSet*>(FWorkLink ? FWorkLink->Set() : nullptr);
    if (!set)
        return;
    for (int i = 0; i < set->GetFieldCount(); ++i)
        lvDBField->addItem(QString::fromStdString(set->GetFieldName(i)));
}

void TMapNoteParam::cbLayerListChange()
{
    if (!Layer())
        return;
    // The choice of layer stands even when the user declines its table; the edited layer learns of
    // it in StoreSourceAndTemplate.
    FLinkLayer = FindLayer(cbLayerList->currentText().toStdString());
    if (!FLinkLayer || FLinkLayer->Links().Count() == 0)
        return;
    if (!ConfirmOkCancel("Исплользовать текущую базу выбранного слоя"))
        return;
    // Replaced only when the source layer has a current link, so that otherwise the present
    // working link stays in use.
    if (std::unique_ptr<TDBLink> link = CopyOfCurrentLink(FLinkLayer->Links())) {
        FWorkLink = std::move(link);
        ShowWorkLinkFile();
    }
}

void TMapNoteParam::DBFileNameChange()
{
    if (!FWorkLink)
        return;
    // The link is read back from a copy carrying the new name: that releases
    // the set of the old file and acquires the set of the new one, counted
    // for the callout layer.
    TDBLink chosen(FWorkLink->Layer());
    // Carried over because FWorkLink is then assigned from this copy; a setting left out here
    // would be lost from the link.
    chosen.SetName(FWorkLink->Name());
    chosen.LinkType = FWorkLink->LinkType;
    chosen.Cardinality = FWorkLink->Cardinality;
    chosen.LinkFlags = FWorkLink->LinkFlags;
    chosen.SetFileName(DBFileName->FileName().toStdString());
    FWorkLink->Assign(chosen);
    auto* set = dynamic_cast<TDataBaseSet*>(FWorkLink->Set());
    const std::string fileName = FWorkLink->FileName();
    if (set && !fileName.empty() && !FileExists(fileName))
        set->ChangeDataFile(fileName);
    if (set && set->TableKind() == TABLE_KIND_OWN)
        FWorkLink->TakeSetName();
    // Last, because the fields come from the set just bound; without one the list is emptied.
    FillFieldList();
}

void TMapNoteParam::CommitFileName()
{
    // Binding the same file again would acquire its table set for nothing, so an unchanged name
    // ends here.
    if (FWorkLink && DBFileName->FileName().toStdString() != FWorkLink->FileName())
        DBFileNameChange();
}

bool TMapNoteParam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBFileName->Edit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true afterwards stops the key; passed on, Enter could press the dialog's
            // default button and close it.
            CommitFileName();
            return true;
        }
    }
    return TMapItemParam::eventFilter(watched, event);
}

void TMapNoteParam::lvDBFieldDblClick()
{
    QListWidgetItem* field = lvDBField->currentItem();
    if (!field)
        return;
    // The field goes to the end of the template, not to the cursor: "No. " and the field "N" give
    // "No. [N]".
    mNoteString->setPlainText(mNoteString->toPlainText() + '[' + field->text() + ']');
}

void TMapNoteParam::btnUpdateTextClick()
{
    TNoteLayer* layer = Layer();
    if (!layer)
        return;
    // UpdateTexts works on the layer, so link, source and template must be in it first. The link
    // is moved there, so a second click with no new link skips this step.
    if (FWorkLink)
        HandWorkLinkToLayer();
    const WaitCursor wait;
    StoreSourceAndTemplate();
    // A failure ends in a message and the dialog stays open; what was handed over before stays in
    // the layer.
    try {
        layer->UpdateTexts();
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TMapNoteParam::btnLineAttrClick()
{
    TNoteLayer* layer = Layer();
    if (!layer)
        return;
    // The form may be the program's resident one, holding values from another use, so its fields
    // are set before it is shown.
    TLineAttrForm& form = LineAttrForm();
    NoteLeaderLine& line = layer->LeaderLine;
    form.Color = line.Color;
    form.Style = line.PenStyle;
    form.Width = line.Width;
    form.PenMode = line.PenMode;
    form.StemHeight = layer->StemHeight;
    form.StemWidth = layer->StemWidth;
    form.ArrowSize = layer->ArrowSize;
    // The layer is written only on acceptance; cancelling the form leaves its line settings alone.
    if (form.exec() == QDialog::Accepted) {
        line.Color = form.Color;
        line.PenStyle = form.Style;
        line.Width = form.Width;
        line.PenMode = form.PenMode;
        layer->StemHeight = form.StemHeight;
        layer->StemWidth = form.StemWidth;
        layer->ArrowSize = form.ArrowSize;
        // Cancelling this dialog afterwards keeps the line: it must be saved.
        layer->SetModified(true);
    }
    FormActivate();
}

void TMapNoteParam::btnFontAttrClick()
{
    TNoteLayer* layer = Layer();
    if (!layer)
        return;
    TNoteFontForm& form = NoteFontForm();
    form.TextHeight = layer->GetTextHeight();
    // The form works in degrees: a stored pi / 2 is passed as 90.
    form.TextAngle = Degrees(layer->TextAngle);
    form.BackColor = layer->BackgroundColor;
    form.ShowBack = layer->ShowTextBackground;
    form.VertAlign = layer->VertAlign;
    form.HorzAlign = layer->HorzAlign;
    form.cbTextHeight->setChecked(layer->SameHeight);
    if (form.exec() == QDialog::Accepted) {
        layer->SetTextHeight(form.TextHeight);
        // An unchanged direction keeps the layer's exact value, which the
        // whole degrees shown would round.
        if (form.TextAngle != Degrees(layer->TextAngle))
            layer->TextAngle = Radians(form.TextAngle);
        layer->BackgroundColor = form.BackColor;
        layer->ShowTextBackground = form.ShowBack;
        layer->VertAlign = form.VertAlign;
        layer->HorzAlign = form.HorzAlign;
        layer->SameHeight = form.cbTextHeight->isChecked();
        layer->SetModified(true);
    }
    FormActivate();
}

TMapLayer* TMapNoteParam::FindLayer(const std::string& name) const
{
    if (!FMap || name.empty())
        return nullptr;
    // The cast gives none for an element of that name that is not a layer.
    return dynamic_cast<TMapLayer*>(FMap->FindByName(name));
}

std::unique_ptr<TDBLink> TMapNoteParam::CopyOfCurrentLink(TDBLinkList& source) const
{
    // An empty list is not asked for its current link.
    TDBLink* current = source.Count() > 0 ? source.GetCurrentLink() : nullptr;
    if (!current)
        return nullptr;
    // Needs an edited layer, whose list makes the link even when the source is another layer's
    // list. release passes ownership to the returned pointer; the link joins the list only in
    // HandWorkLinkToLayer.
    std::unique_ptr<TDBLink> link(static_cast<TDBLink*>(Layer()->Links().NewItem().release()));
    link->Assign(*current);
    return link;
}

void TMapNoteParam::ShowWorkLinkFile()
{
    // FWorkLink must be set. The name goes into the field first because DBFileNameChange reads it
    // from there.
    DBFileName->SetFileName(QString::fromStdString(FWorkLink->FileName()));
    DBFileNameChange();
}

void TMapNoteParam::HandWorkLinkToLayer()
{
    TDBLinkList& links = Layer()->Links();
    // Drops the layer's old links; the working link is not among them, as FWorkLink still owns it.
    links.FreeItems();
    // The list names its current link; the old name would find none.
    links.SetCurrentName(FWorkLink->Name());
    // The move empties FWorkLink, so its name had to be read before this.
    links.Add(std::move(FWorkLink));
    links.SetModified(true);
}

void TMapNoteParam::StoreSourceAndTemplate()
{
    TNoteLayer& layer = *Layer();
    // Pointer and name are stored together, since LoadItem prefers the name and looks the layer up
    // by it.
    layer.SourceLayer = FLinkLayer;
    layer.SourceLayerName.SetText(cbLayerList->currentText().toStdString());
    layer.TextTemplate.SetText(mNoteString->toPlainText().toStdString());
}

TLineAttrForm& TMapNoteParam::LineAttrForm()
{
    if (TLineAttrForm* resident = TLineAttrForm::Resident())
        return *resident;
    // Made at the first request and kept, so later clicks reuse it until this dialog is destroyed.
    if (!FOwnLineAttrForm)
        FOwnLineAttrForm = std::make_unique<TLineAttrForm>();
    return *FOwnLineAttrForm;
}

TNoteFontForm& TMapNoteParam::NoteFontForm()
{
    if (TNoteFontForm* resident = TNoteFontForm::Resident())
        return *resident;
    if (!FOwnNoteFontForm)
        FOwnNoteFontForm = std::make_unique<TNoteFontForm>();
    return *FOwnNoteFontForm;
}
