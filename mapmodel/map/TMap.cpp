/*
 * Reads and writes the whole map file and keeps the state that spans the element tree: item codes,
 * the current and last-hit elements, the password field and the balance totals. Loading runs
 * through LoadMapStream: the tree comes first, then the views, address index and current view, and
 * only then are item codes completed and the index's layer names resolved against them. Elements
 * leaving the tree pass through ForgetElement first, because the run-time pointers do not own what
 * they name.
 */
#include "mapmodel/map/TMap.h"

#include "foundation/persistence/ERecListLoad.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapPassword.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TUserMapList.h"
#include "mapmodel/map/TViewPointList.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <functional>

namespace {

// List code, element header, child count and item header of the smallest
// top-level item.
constexpr int64_t MIN_TOP_ITEM_STREAM = 2 + 1 + 2 + 1 + 13 + 2 + 32 + 16 + 2 + 1 + 13 + 1;

// Visits a parent before its children and leaves out the list it is called on, which matters to
// GetMaxItemCode.
void ForEachElement(TMapObj& list, const std::function<void(TMapObj&)>& f)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (TMapObj* child = list.Child(i)) {
            f(*child);
            ForEachElement(*child, f);
        }
    }
}

// True for the root itself as well as for anything below it. Only addresses are compared.
bool Contains(TMapObj& root, const TMapObj* element)
{
    if (&root == element)
        return true;
    for (int i = 0; i < root.Count(); ++i) {
        if (TMapObj* child = root.Child(i); child && Contains(*child, element))
            return true;
    }
    return false;
}

} // namespace

TMap::TMap()
    : FUsers(std::make_unique<TUserMapList>()), FViews(std::make_unique<TViewPointList>()),
      FAddressData(std::make_unique<TAdressData>())
{
    FStyleFile = std::make_shared<TStyleFile>();
    FListCode = MAP_LIST_CODE_NEW;
    // The index looks layers up through this pointer. It is still empty here, so binding it
    // resolves nothing yet.
    FAddressData->SetMap(this);
}

TMap::~TMap()
{
    // The items are freed in this body, while the map's own members still exist. Left to the base
    // class, they would be destroyed after the users, style file and views were already gone. The
    // two pointers go first so that they never name a freed element.
    FCurrentItem = nullptr;
    FLastHitItem = nullptr;
    FItems.clear();
}

std::unique_ptr<TObjList> TMap::Create() const
{
    return std::make_unique<TMap>();
}

void TMap::SaveHeader(Stream& stream)
{
    TMapObj::SaveHeader(stream);
    stream.WriteDouble(FSavedView.X);
    stream.WriteDouble(FSavedView.Y);
    stream.WriteDouble(FSavedView.Scale);
    FUsers->SaveToStream(stream);
    FStyleFileName.Write(stream);
}

void TMap::LoadHeader(Stream& stream)
{
    TMapObj::LoadHeader(stream);
    FSavedView.X = stream.ReadDouble();
    FSavedView.Y = stream.ReadDouble();
    FSavedView.Scale = stream.ReadDouble();
    FUsers->LoadFromStream(stream);
    FStyleFileName.Read(stream);
    // A missing, simple (".mst") or unreadable style file leaves the map with
    // an empty style file of its own, without a message.
    FStyleFile = std::make_shared<TStyleFile>();
    // The folder of the map file is used here, in the middle of loading, which is why LoadFromFile
    // sets FFileName before it reads anything.
    std::string styleName = ResolveStoredPath(FStyleFileName.Text(), FolderPart(FFileName));
    if (!FStyleFileName.Text().empty() && FileExists(styleName) && ExtensionPart(styleName) != ".mst" &&
        Switches().LoadStyleFile) {
        try {
            if (std::shared_ptr<TStyleFile> loaded = Switches().LoadStyleFile(styleName))
                FStyleFile = std::move(loaded);
        } catch (const std::exception&) {
        }
    }
}

std::unique_ptr<TObject> TMap::NewItem()
{
    return std::make_unique<TMapGroup>(this);
}

void TMap::SaveToStream(Stream& stream)
{
    // The wrapper carries the list code down to the items, whose header form depends on it.
    MapFormatStream out(stream, FListCode);
    TObjList::SaveToStream(out);
}

void TMap::LoadFromStream(Stream& stream, bool)
{
    uint16_t code = stream.ReadU16();
    // Only the two map forms are read: anything else is not a map, and its
    // list code would decide nothing sensible about the item headers.
    if (code != MAP_LIST_CODE_NEW && code != MAP_LIST_CODE_OLD)
        throw EMapLoad("Несовпадение кода-определителя данных");
    FListCode = code;
    MapFormatStream in(stream, code);
    FCurrentItem = nullptr;
    FLastHitItem = nullptr;
    FreeItems();
    FModified = false;
    FPropertiesModified = false;
    LoadHeader(in);
    int count = in.ReadI16();
    // The smallest item takes 86 bytes, so a count of 100 needs at least 8600 bytes left. The test
    // stops a damaged count before any item is created.
    if (count > 0 && int64_t(count) * MIN_TOP_ITEM_STREAM > in.Remaining())
        ThrowDamagedMap(in, "число элементов карты " + std::to_string(count) + " больше, чем помещается в файле");
    for (int i = 0; i < count; ++i) {
        // The list code is only peeked at to choose the item's class. The stream then steps back
        // two bytes, because the item's own LoadFromStream reads the code again.
        in.Require(2);
        uint16_t itemCode = in.ReadU16();
        in.Seek(-2, SeekOrigin::Current);
        std::unique_ptr<TMapItem> item = CreateMapItemByListCode(itemCode, this);
        if (!item)
            throw ERecListLoad("Неизвестный тип слоя", 1);
        item->LoadFromStream(in, true);
        Add(std::move(item));
    }
}

void TMap::LoadMapStream(Stream& stream)
{
    LoadFromStream(stream, true);
    // The parts follow each other with no lengths or offsets between them, so this order must
    // match SaveMapStream exactly.
    FViews->LoadFromStream(stream, true);
    FAddressData->LoadFromStream(stream, true);
    FCurrentView.LoadFromStream(stream);
    // The counter is rebuilt from the highest code in the tree before missing codes are given out,
    // so that new codes need not collide with stored ones.
    FItemCodeCounter = std::max(0, GetMaxItemCode());
    AssignMissingItemCodes();
    // The index keeps its layers by item code, so it resolves them once
    // every layer has one.
    FAddressData->ResolveLayers();
}

void TMap::SaveMapStream(Stream& stream)
{
    SaveToStream(stream);
    FViews->SaveToStream(stream);
    FAddressData->SaveToStream(stream);
    FCurrentView.SaveToStream(stream);
}

void TMap::LoadFromFile(const std::string& fileName)
{
    // The map's own name is never stored in the file, so it is kept whole:
    // cutting it to the 127 characters of the stored names would point the
    // map at another file.
    FFileName = fileName;
    FileStream file(fileName, FileMode::OpenRead);
    LoadMapStream(file);
}

void TMap::SaveToFile(const std::string& fileName)
{
    if (fileName.empty())
        throw EMapSave("Не задано имя файла карты");
    try {
        SafeSaveStream file(fileName);
        SaveMapStream(file);
        file.Commit();
    } catch (const EMapSave&) {
        // Passed on unchanged, so the handler below does not wrap its message a second time.
        throw;
    } catch (const std::exception& e) {
        throw EMapSave("Ошибка записи файла карты " + fileName + ": " + e.what());
    }
}

void TMap::Save()
{
    SaveToFile(FFileName);
}

void TMap::SaveAs(const std::string& fileName)
{
    FFileName = fileName;
    Save();
}

void TMap::SetItemCode(int32_t code)
{
    if (code != FItemCodeCounter) {
        FItemCodeCounter = code;
        FPropertiesModified = true;
    }
}

TRectDouble TMap::GetExtent()
{
    return ChildrenExtent();
}

void TMap::ClearSelection()
{
    ClearChildrenSelection();
}

void TMap::Close()
{
    CloseChildren();
}

void TMap::Open()
{
    OpenChildren();
}

void TMap::EndFind()
{
    if (FLastHitItem)
        FLastHitItem->EndFind();
}

int32_t TMap::GetItemCount()
{
    return ChildItemCount();
}

std::string TMap::GetFolder()
{
    if (GetPathFromParent())
        return MapProgramFolder();
    std::string folder = FolderPart(FFileName);
    // Trailing separators are cut, but a single one is kept as the root: "/maps/" gives "/maps",
    // while "/" stays "/".
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

void TMap::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    ExportDXFChildren(out, entityCounter, scale, frame, {});
}

std::unique_ptr<TObject> TMap::Remove(TObject* item)
{
    // Must come before the removal, while the element's parent and children can still be followed.
    if (auto* element = dynamic_cast<TMapObj*>(item))
        ForgetElement(element);
    return TMapObj::Remove(item);
}

std::unique_ptr<TObject> TMap::DeleteItem(int index)
{
    // Same order as in Remove: after the base call the element may no longer exist.
    if (TMapObj* element = Child(index))
        ForgetElement(element);
    return TMapObj::DeleteItem(index);
}

TMapLayer* TMap::CurrentLayer() const
{
    return dynamic_cast<TMapLayer*>(FCurrentItem);
}

void TMap::SetCurrentLayer(TMapLayer* layer)
{
    FCurrentItem = layer;
}

// If a layer inside a group is current and the group is removed, the group's parent becomes
// current. A last hit in the removed part is simply cleared, since no other element can stand for
// it. The map itself is refused because it is not an element of its own tree.
void TMap::ForgetElement(TMapObj* element)
{
    if (!element || element == this)
        return;
    if (FCurrentItem && Contains(*element, FCurrentItem))
        FCurrentItem = element->Parent();
    if (FLastHitItem && Contains(*element, FLastHitItem))
        FLastHitItem = nullptr;
}

bool TMap::IsModified() const
{
    return FPropertiesModified || FUsers->Modified() || FViews->IsModified() || FAddressData->IsModified();
}

void TMap::AssignProperties(TMap& other)
{
    FListCode = other.FListCode;
    SetName(other.FName);
    FDescription.Clear();
    for (const std::string& line : other.FDescription.Strings())
        FDescription.Add(line);
    FAccessLevel = other.FAccessLevel;
    FElementFlags = other.FElementFlags;
    FCodeField = other.FCodeField;
    FUsers->Assign(*other.FUsers);
    FSavedView.X = other.FSavedView.X;
    FSavedView.Y = other.FSavedView.Y;
    FSavedView.Scale = other.FSavedView.Scale;
    FViews->Assign(*other.FViews);
    FAddressData->Assign(*other.FAddressData);
    // Item codes belong to one map, so the copied layer names are looked up again in this map's
    // tree. The items of the other map are not copied.
    FAddressData->ResolveLayers();
    FPropertiesModified = true;
}

void TMap::AddUser(const TUserMapRecord& record)
{
    if (FUsers->IndexOfLogin(record.Login()) < 0)
        FUsers->Add(std::make_unique<TUserMapRecord>(record));
    FPropertiesModified = true;
}

// The bit and the field must change together: IsPasswordProtected looks only at the bit,
// CheckPassword only at the field.
void TMap::SetPassword(const std::string& text)
{
    if (text.empty()) {
        FElementFlags &= uint16_t(~EF_PASSWORD);
        FCodeField.SetPayload("");
    } else {
        FCodeField.SetPayload(MakePasswordVerifier(text));
        FElementFlags |= EF_PASSWORD;
    }
    FPropertiesModified = true;
}

bool TMap::CheckPassword(const std::string& text)
{
    std::string field = FCodeField.Payload();
    // The length of the field tells its form. Exactly the verifier size means a verifier; 1 to 10
    // bytes means a password kept as ANSI bytes, so the typed text is converted before comparing.
    // Any other length, an empty field included, matches nothing.
    if (field.size() == size_t(PASSWORD_VERIFIER_SIZE))
        return VerifyPassword(field, text);
    if (field.size() >= 1 && field.size() <= size_t(MAP_PASSWORD_MAX)) {
        // A field of an earlier writer holds the password itself; once it
        // has been matched it is replaced by a verifier, so the next save no
        // longer holds it.
        if (field != Utf8ToBytes(text, CodePage::Ansi))
            return false;
        FCodeField.SetPayload(MakePasswordVerifier(text));
        FPropertiesModified = true;
        return true;
    }
    return false;
}

// The map's own code is the counter, which ForEachElement does not visit, so an old counter cannot
// influence the result. Without positive codes the result is 0.
int32_t TMap::GetMaxItemCode()
{
    int32_t best = 0;
    ForEachElement(*this, [&](TMapObj& e) { best = std::max(best, e.GetItemCode()); });
    return best;
}

void TMap::ClearBalanceArea()
{
    ForEachElement(*this, [](TMapObj& e) {
        if (auto* item = dynamic_cast<TMapItem*>(&e))
            item->SetBalanceArea(0);
    });
    FBalanceArea = 0;
}

namespace {

// Works from the bottom up: a group's area is overwritten with its children's sum before it is
// added to the total. A group with layers of 10 and 5 gets 15, and beside a layer of 20 the list
// gives 35. Only groups are entered; elements below a layer are not added.
double SumBalance(TMapObj& list)
{
    double sum = 0;
    for (int i = 0; i < list.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(list.Items(i));
        if (!item)
            continue;
        if (auto* group = dynamic_cast<TMapGroup*>(item))
            group->SetBalanceArea(SumBalance(*group));
        sum += item->BalanceArea();
    }
    return sum;
}

} // namespace

// Refreshes this group and the groups below it. The totals of enclosing groups and of the map stay
// as they were.
void SumGroupBalanceArea(TMapGroup& group)
{
    group.SetBalanceArea(SumBalance(group));
}

void TMap::SumBalanceArea()
{
    // The layers' own areas must be set beforehand, as they are only read here.
    FBalanceArea = SumBalance(*this);
}
