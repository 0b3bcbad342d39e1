/*
 * Edits a map group that is either nested or kept in a file of its own. The choice in FTypeGroup
 * decides which notebook page is shown and which fields are stored. For a group in a file, the
 * file name and the folder line work as a pair: LoadItem takes the folder from the file when that
 * exists, and StoreItem joins the two again when the name carries no folder.
 */
#include "tools/layerdialogs/TMapGroupParam.h"

#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "platform/files/Path.h"

#include "ui_TMapGroupParam.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>

namespace {
// Coverage kinds, which are also the notebook's pages.
constexpr int INDEPENDENT = 0;
// The group's flag runs against its name: Independent() is nonzero for a nested group and 0 for
// one in a file.
constexpr int NESTED = 1;

std::string WithoutTrailingSeparators(std::string folder)
{
    // The first character stays even if it is a separator, so "/" remains the root instead of
    // becoming empty, while "/maps//" gives "/maps".
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

bool HasFolder(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), IsSeparator);
}
} // namespace

TMapGroupParam::TMapGroupParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapGroupParam>())
{
    setObjectName("MapGroupParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    setWindowTitle(page->windowTitle());
    HideDrawPass();

    FTypeGroup = std::make_unique<ButtonChoice>(
        std::initializer_list<std::pair<QAbstractButton*, int>>{{ui->rbIndependent, INDEPENDENT}, {ui->rbNested, NESTED}});
    FLinkType = std::make_unique<ButtonChoice>(std::initializer_list<std::pair<QAbstractButton*, int>>{
        {ui->rbRemote, 0}, {ui->rbShown, 1}, {ui->rbDuplicated, 2}, {ui->rbOwn, 3}});
    // Taken by reference, so that the filter and extension set below reach the edit's own request.
    FileDialogRequest& request = ui->edFileName->Dialog();
    request.Filter = QString::fromUtf8("Файлы покрытий (*.mpk)|*.mpk|Все файлы (*.*)|*.*");
    request.DefaultExt = "mpk";
    ui->edFileName->SetFileName("*.mpk");
    // idClicked is sent for the user's clicks and not when Load checks a button, so LoadItem has
    // to call rgTypeGroupClick itself to switch the page.
    connect(FTypeGroup->Group(), &QButtonGroup::idClicked, this, [this] { rgTypeGroupClick(); });
}

TMapGroupParam::~TMapGroupParam() = default;

void TMapGroupParam::SetGroup(TMapGroup* group)
{
    SetItem(group);
}

TMapGroup* TMapGroupParam::Group() const
{
    return dynamic_cast<TMapGroup*>(Item());
}

void TMapGroupParam::rgTypeGroupClick()
{
    ui->nbGroupParam->setCurrentWidget(FTypeGroup->Stored() == NESTED ? ui->Group : ui->GroupFile);
}

void TMapGroupParam::LoadItem()
{
    TMapItemParam::LoadItem();
    TMapGroup* group = Group();
    if (!group)
        return;
    const TMap* map = group->GetMap();
    const std::string mapFolder = map ? WithoutTrailingSeparators(FolderPart(map->FileName())) : std::string();
    // A folder already shown is kept; the map's folder is only a starting value, and is empty when
    // the group has no map.
    if (ui->dlbGroupFile->text().isEmpty())
        ui->dlbGroupFile->setText(QString::fromStdString(mapFolder));
    if (group->Independent() != 0) {
        FTypeGroup->Load(NESTED);
        rgTypeGroupClick();
        return;
    }
    FTypeGroup->Load(INDEPENDENT);
    rgTypeGroupClick();
    FLinkType->Load(group->FileLinkType());
    ui->edFileName->SetFileName(QString::fromStdString(group->FileName()));
    const std::string local = ResolveStoredPath(group->FileName(), mapFolder);
    // isFile is false for a missing file and for a directory; the folder line then keeps what it
    // showed.
    if (!group->FileName().empty() && QFileInfo(QString::fromStdString(local)).isFile())
        ui->dlbGroupFile->setText(QString::fromStdString(WithoutTrailingSeparators(FolderPart(local))));
}

void TMapGroupParam::StoreItem()
{
    TMapItemParam::StoreItem();
    TMapGroup* group = Group();
    if (!group)
        return;
    if (FTypeGroup->Stored() == NESTED) {
        // Only the flag is written here; the group's file name and link type stay as they were.
        group->SetIndependent(1);
    } else {
        group->SetIndependent(0);
        std::string name = ui->edFileName->FileName().toStdString();
        // With the folder "/maps", the name "roads.mpk" becomes "/maps/roads.mpk", while
        // "sub/roads.mpk" goes to ToStoredPath as typed.
        const std::string folder = ui->dlbGroupFile->text().toStdString();
        // A bare name lies in the folder line's folder; without a folder
        // (a map not saved yet) it stays relative to the map. No name stays
        // none rather than becoming the folder itself.
        if (!name.empty() && !HasFolder(name) && !folder.empty())
            name = IncludeTrailingSeparator(folder) + name;
        group->SetFileName(ToStoredPath(name));
        group->SetFileLinkType(uint8_t(FLinkType->Stored()));
    }
    group->SetModified(true);
}
