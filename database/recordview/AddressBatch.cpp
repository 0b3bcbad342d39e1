/*
 * Walks the records of a set, turns each street and house number into a map point, and stores the
 * record number in the object found there. The column names are read before the log is created, so
 * a failure to read them leaves the previous log untouched. A column that is not found is logged
 * and the walk is skipped, but the log still gets its closing line. The file reads and writes go
 * through InOut, so their failures arrive as one error type.
 */
#include "database/recordview/AddressBatch.h"

#include "foundation/survey/TextFileLines.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/Path.h"

#include <memory>

namespace {

// Every failure of the batch's files reaches the user as the input/output
// error.
template <typename F>
auto InOut(F&& action)
{
    // An EInOutError passes through unchanged; from another Exception only the message is carried
    // over.
    try {
        return action();
    } catch (const EInOutError&) {
        throw;
    } catch (const Exception& e) {
        throw EInOutError(e.Message());
    }
}

// The log, written line by line as the batch goes; closed when it goes out
// of scope, also when the batch stops on an error.
class BatchLog {
public:
    explicit BatchLog(const std::string& fileName)
        : FFile(InOut([&] { return std::make_unique<FileStream>(fileName, FileMode::Create); }))
    {
    }

    void Line(const std::string& text)
    {
        InOut([&] {
            // The text comes in as UTF-8 and is converted before writing; each line ends in CR LF.
            FFile->WriteBytes(Utf8ToBytes(text) + "\r\n");
            return 0;
        });
    }

private:
    std::unique_ptr<FileStream> FFile;
};

} // namespace

std::string AddressBatchTimeText()
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    // The milliseconds are dropped: 9 h 5 min 7 s gives "09:05:07".
    DecodeTime(Now(), hour, minute, second, msec);
    return Format("%02d:%02d:%02d", hour, minute, second);
}

AddressBatchResult RunAddressBatch(TDataBaseSet& set, TAdressData& addresses, const std::string& folder,
                                   const std::function<bool(TEditObj&)>& mayWrite,
                                   const std::function<std::string()>& timeText)
{
    const auto now = [&] { return timeText ? timeText() : AddressBatchTimeText(); };
    const std::vector<std::string> lines =
        InOut([&] { return ReadTextFileLines(IncludeTrailingSeparator(folder) + ADDRESS_BATCH_SET_FILE); });
    // Line one is the street column, line two the house column. A shorter file gives an empty name
    // instead of a read past the end; further lines are ignored.
    const std::string streetColumn = lines.size() > 0 ? BytesToUtf8(lines[0]) : std::string();
    const std::string houseColumn = lines.size() > 1 ? BytesToUtf8(lines[1]) : std::string();

    BatchLog log(IncludeTrailingSeparator(folder) + ADDRESS_BATCH_LOG_FILE);
    log.Line("обработка начата " + now());

    // Both lookups come before either test, so one run reports both missing columns.
    TDBPole* streetField = set.FindFieldByColumnName(streetColumn);
    TDBPole* houseField = set.FindFieldByColumnName(houseColumn);
    if (!streetField)
        log.Line("поле " + streetColumn + " с улицами не найдено");
    if (!houseField)
        log.Line("поле " + houseColumn + " с номерами домов не найдено");

    AddressBatchResult result;
    if (streetField && houseField) {
        // A missing street base stops the batch with the address data's
        // own message.
        addresses.LoadStreets();
        // By the record count: an own-format table tells its end on its
        // last record, the engine tables only past it.
        set.First();
        const int32_t count = set.GetRecordCount();
        for (int32_t i = 0; i < count; ++i) {
            // Next is skipped for the first record, where First already stands: 3 records take
            // First and two Next calls.
            if (i > 0)
                set.Next();
            const std::string street = set.GetFieldText(streetField);
            const std::string house = set.GetFieldText(houseField);
            const int32_t recNo = set.GetRecNo();
            const std::string entry = std::to_string(recNo) + " запись: " + street + ", " + house;
            TDblPoint point;
            if (!addresses.FindAddress(street, house, point)) {
                log.Line(entry + " не найдены");
                ++result.AddressesNotFound;
                continue;
            }
            TEditObjPtr object = set.FindObjectAt(point.X, point.Y);
            // An empty mayWrite refuses every object. The null test must stay first, because
            // mayWrite gets the object by reference.
            if (!object || !mayWrite || !mayWrite(*object)) {
                log.Line(entry + " не найден объект на карте");
                ++result.ObjectsNotFound;
                continue;
            }
            // The number comes from the set itself, not from the loop counter.
            object->SetObjectCode(recNo);
            ++result.Linked;
        }
    }
    if (result.ObjectsNotFound > 0)
        log.Line(std::to_string(result.ObjectsNotFound) + " объектов не найдено");
    if (result.AddressesNotFound > 0)
        log.Line(std::to_string(result.AddressesNotFound) + " адресов не найдено");
    // An error thrown during the walk skips this line, so a log without it belongs to a run that
    // stopped early.
    log.Line("обработка закончена " + now());
    return result;
}
