// Structure files of the layer manager: the tagged structure file and the
// text description, their load, and the item dump of one element.

#include "tools/layermanager/TManLayers.h"

#include "foundation/ui/FileChoice.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"
#include "tools/layermanager/LayerManagerRights.h"
#include "tools/layermanager/LayerStructureFiles.h"

#include <QFileDialog>

#include <fstream>
#include <sstream>

namespace {

// The index ChooseStructFile takes counts these pairs from 0. Both structure commands pass 0 and
// so open on *.lsr, while the dump commands pass 1, which picks *.lrb, the second pair of
// DUMP_FILTER.
const char* const STRUCT_SAVE_FILTER =
    "Структура слоев (*.lsr)|*.lsr|Текстовое описание (*.txt)|*.txt|Все файлы (*.*)|*.*";
const char* const STRUCT_OPEN_FILTER = "Структура слоев (*.lsr)|*.lsr|Все файлы (*.*)|*.*";
const char* const DUMP_FILTER = "все файлы (*.*)|*.*|описание слоя (*.lrb)|*.lrb";

// Every element below the list, freed through the removal routine so that
// nothing is left pointing into them.
void RemoveChildren(TMapObj& list)
{
    // Walks from the end, so that an element leaving the list does not shift those still to be
    // visited: three children go as 2, 1, 0. A child that is not a TMapItem stays in the list.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (auto* child = dynamic_cast<TMapItem*>(list.Child(i)))
            RemoveMapElement(*child);
}

bool IsGroupItem(const TMapObj& element)
{
    auto* item = dynamic_cast<const TMapItem*>(&element);
    if (!item)
        return false;
    const uint8_t type = item->ItemType();
    return type == IT_GROUP0 || type == IT_GROUP || type == IT_GROUP_FILE;
}

// Looks at the direct children only and leaves what lies deeper to ElementWhollyOpen. Null entries
// are passed over, and an element without children gives false.
bool HasClosedChild(const TMapObj& element)
{
    for (int i = 0; i < element.Count(); ++i)
        if (const TMapObj* child = element.Child(i); child && !ElementWhollyOpen(*child))
            return true;
    return false;
}

} // namespace

// Returns an empty string on cancel, on an empty selection, or when another element became current
// during the dialog. The callers go on using FCurrentElement after a non-empty answer and rely on
// that last rule. The suffix may be empty but not null, since its first character is read.
QString TManLayers::ChooseStructFile(const char* title, const char* filter, const char* suffix, bool save,
                                     int filterIndex)
{
    QFileDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8(title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFileFilter(QString::fromUtf8(filter)).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    if (filterIndex >= 0 && filterIndex < filters.size())
        dialog.selectNameFilter(filters[filterIndex]);
    if (*suffix)
        dialog.setDefaultSuffix(QString::fromUtf8(suffix));
    if (!FServices.DefaultLayerPath.empty())
        dialog.setDirectory(QString::fromStdString(FServices.DefaultLayerPath));
    // Only the dump commands pass "lrb", so only a saved dump is offered the element's own name,
    // passed through MakeValidFileName because an element name may hold characters a file name
    // cannot.
    if (save && FCurrentElement && std::string(suffix) == "lrb")
        dialog.selectFile(QString::fromStdString(MakeValidFileName(FCurrentElement->Name())));
    // The dialog runs its own event loop, so the selection can move while it is open. The pointer
    // is kept only to be compared afterwards.
    TMapObj* chosenFor = FCurrentElement;
    if (!ExecFileDialog(dialog) || dialog.selectedFiles().isEmpty() || FCurrentElement != chosenFor)
        return {};
    return dialog.selectedFiles().front();
}

void TManLayers::miSaveStructClick()
{
    if (!FCurrentElement)
        return;
    const QString chosen = ChooseStructFile("Сохранить структуру слоев", STRUCT_SAVE_FILTER, "lsr", true, 0);
    if (chosen.isEmpty())
        return;
    const std::string fileName = chosen.toStdString();
    try {
        // The whole text is built in memory before the file is opened, so an error while the
        // structure is being written out never reaches the chosen file.
        std::ostringstream text;
        // The extension of the final name decides the format, not the filter picked in the dialog.
        // It is compared in upper case, so "a.txt" and "a.TXT" both give the description and any
        // other extension gives the tagged form.
        if (AnsiUpperCase(ExtensionPart(fileName)) == ".TXT")
            WriteStructureText(text, *FCurrentElement);
        else
            WriteStructureItem(text, *FCurrentElement);
        const std::string bytes = text.str();
        SafeSaveStream file(fileName);
        file.Write(bytes.data(), bytes.size());
        // Commit must come last: a Write that throws goes straight to the handler and skips it.
        file.Commit();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TManLayers::miOpenStructClick()
{
    if (!FCurrentElement || !CheckRight(LayerCommand::LoadStructure))
        return;
    const QString chosen = ChooseStructFile("Считать структуру слоев", STRUCT_OPEN_FILTER, "", false, 0);
    if (chosen.isEmpty())
        return;
    const std::string fileName = chosen.toStdString();
    TMapObj& target = *FCurrentElement;
    // A file that cannot be opened leaves the first line empty, which matches no tag and ends in
    // the format message below.
    std::ifstream in(fileName, std::ios::binary);
    StructureReadContext context;
    context.FileName = fileName;
    std::string first;
    if (in && ReadStructureLine(in, first))
        first = Utf8Left(first, 200);
    const bool isMap = dynamic_cast<TMap*>(&target) != nullptr;
    const bool isGroup = IsGroupItem(target);
    // Whatever is a TMapItem but neither map nor group counts as a layer, so the three flags
    // exclude one another.
    const bool isLayer = !isMap && !isGroup && dynamic_cast<TMapItem*>(&target) != nullptr;
    bool run = false;
    if (first == "[StartMap]" || first == "[StartGroup]" || first == "[StartLayer]") {
        // The opening tag must agree with the kind of the current element. A file starting with
        // [StartGroup] read into a layer has isGroup false, so run stays false and the type
        // message is shown; an unknown tag gets the format message instead.
        run = (first == "[StartMap]" && isMap) || (first == "[StartGroup]" && isGroup) ||
              (first == "[StartLayer]" && isLayer);
        if (!run)
            ShowError("Не соответствие типа данных\n\r" + fileName);
    } else {
        ShowError("Ошибка формата файла \n\r" + fileName);
    }
    if (run) {
        try {
            // Elements closed to the user are never offered for deletion:
            // the file's elements then follow the existing ones.
            if (!isLayer && target.Count() > 0 && !HasClosedChild(target) &&
                ConfirmOkCancel("Удалить все существующие элементы?"))
                RemoveChildren(target);
            // The stream already stands behind the opening tag, which was read above for the
            // check, so the items are read from the second line on.
            ReadStructureItems(in, target, context);
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
    }
    MarkElementModified(target);
    // Refilled after a failed read as well, since children may already have been removed or added
    // by then.
    FillTree();
}

void TManLayers::SaveBinStuctClick()
{
    if (!FCurrentElement)
        return;
    // Tested before the dialog, so the user is not asked for a file name that would then be
    // refused.
    if (!ElementWhollyOpen(*FCurrentElement)) {
        ShowError("Операция не допустима!");
        return;
    }
    const QString chosen = ChooseStructFile("Сохранить описание слоя", DUMP_FILTER, "lrb", true, 1);
    if (chosen.isEmpty())
        return;
    try {
        FCurrentElement->SaveToFile(chosen.toStdString());
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TManLayers::LoadBinStructClick()
{
    if (!FCurrentElement || !CheckRight(LayerCommand::LoadStructure))
        return;
    if (!ElementWhollyOpen(*FCurrentElement)) {
        ShowError("Операция не допустима!");
        return;
    }
    const QString chosen = ChooseStructFile("Загрузить описание слоя", DUMP_FILTER, "", false, 1);
    if (chosen.isEmpty())
        return;
    TMapObj& target = *FCurrentElement;
    try {
        LoadItemDump(target, chosen.toStdString());
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    FillTree();
}

void TManLayers::LoadItemDump(TMapObj& target, const std::string& fileName)
{
    // The whole dump is read into a new element of the same class first;
    // a damaged or foreign file then changes nothing.
    std::string bytes;
    {
        FileStream file(fileName, FileMode::OpenRead);
        bytes.resize(size_t(file.Size()));
        // A short read is an error. An empty file skips the read and is turned away by the size
        // test below.
        if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size())
            throw EReadError("Ошибка чтения файла " + fileName);
    }
    uint16_t code = 0;
    // The list code is stored low byte first: bytes 34 12 (hex) give 0x1234. The casts to uint8_t
    // keep bytes above 7F from being sign-extended.
    if (bytes.size() >= 2)
        code = uint16_t(uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8));
    if (bytes.size() < 2 || code != target.ListCode()) {
        ShowError("несовпадение типа загружаемого слоя,\n\rнужен " + GetListCodeName(target.ListCode()));
        return;
    }
    // The code was only peeked at: the stream starts at the first byte again, so LoadFromStream
    // meets the code too.
    MemoryStream stream(bytes);
    stream.SetName(fileName);
    if (auto* map = dynamic_cast<TMap*>(&target)) {
        // The map's folder, against which the dump's layers find their files.
        TMap fresh;
        fresh.SetFileName(map->GetFileName());
        fresh.LoadFromStream(stream, true);
        // Nothing of the old map is touched before this point; an exception from the load above
        // leaves it whole.
        RemoveChildren(*map);
        MemoryStream header;
        fresh.SaveHeader(header);
        // Saving leaves the position behind the header, so it is set back before the map reads it.
        header.Seek(0, SeekOrigin::Begin);
        map->LoadHeader(header);
        // Each element is taken out of the temporary map before it is added to the real one. The
        // loop ends with the temporary map empty, so its destruction takes none of them along.
        while (fresh.Count() > 0)
            map->Add(fresh.DeleteItem(0));
        MarkElementModified(*map);
        return;
    }
    auto* item = dynamic_cast<TMapItem*>(&target);
    if (!item)
        return;
    std::unique_ptr<TMapItem> fresh = CreateMapItemByListCode(code, item->Parent());
    // The exact class is compared, not just the code, because Assign below copies from one object
    // to the other. A code without a class gives null and the same message.
    if (!fresh || typeid(*fresh) != typeid(*item)) {
        ShowError("несовпадение типа загружаемого слоя,\n\rнужен " + GetListCodeName(target.ListCode()));
        return;
    }
    fresh->LoadFromStream(stream, true);
    fresh->Close();
    // Reached only after the dump has loaded completely. Both items are closed before the children
    // go and the contents are copied.
    item->Close();
    RemoveChildren(*item);
    item->Assign(*fresh);
    MarkElementModified(*item);
}
