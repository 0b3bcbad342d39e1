#pragma once
// The address batch: every record of a linked-table set names a street and
// a house number; the map object at that address gets the record's number
// as its object code. The two column names come from "Adress.set" in the
// program folder; "Adress.log" there is rewritten by each run and lists
// what was not found.
//
// It changes stored objects, so the caller runs it only for a user who may
// edit the map, and it writes only objects that `mayWrite` allows (layers
// open to the user's level and not read-only); an object it may not write
// counts as not found on the map.

#include <functional>
#include <string>

class TAdressData;
class TDataBaseSet;
class TEditObj;

inline constexpr const char* ADDRESS_BATCH_SET_FILE = "Adress.set";
inline constexpr const char* ADDRESS_BATCH_LOG_FILE = "Adress.log";

struct AddressBatchResult {
    int Linked = 0;
    int ObjectsNotFound = 0;
    int AddressesNotFound = 0;
};

// The log's time of day: the platform's long time form.
std::string AddressBatchTimeText();

// Raises EInOutError when a file cannot be read or written (the log is
// closed then), and the address data's error when its street base is
// missing. The set is left after its last record. `timeText` gives the
// start and end times (AddressBatchTimeText when empty).
AddressBatchResult RunAddressBatch(TDataBaseSet& set, TAdressData& addresses, const std::string& folder,
                                   const std::function<bool(TEditObj&)>& mayWrite,
                                   const std::function<std::string()>& timeText = {});
