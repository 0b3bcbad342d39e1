#include "platform/db/DataSource.h"

#include <algorithm>

DataSource::DataSource(DataSet* dataSet)
{
    SetDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (FDataSet) {
        FDataSet->Unsubscribe(FDataSetSubscription);
        FDataSet->RemoveHandler(FUpdateRecordHandler);
    }
}

void DataSource::SetDataSet(DataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->Unsubscribe(FDataSetSubscription);
        FDataSet->RemoveHandler(FUpdateRecordHandler);
    }
    FDataSet = dataSet;
    FDataSetSubscription = 0;
    FUpdateRecordHandler = 0;
    if (FDataSet) {
        FDataSetSubscription = FDataSet->Subscribe([this](const DataChangeNotice& notice) { Forward(notice); });
        FUpdateRecordHandler = FDataSet->AddHandler(
            DataSetEvent::UpdateRecord, [this](DataSet&) { Forward({DataChangeReason::UpdateRecord, nullptr}); });
    }
    Forward({DataChangeReason::DataSetChanged, nullptr});
}

void DataSource::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (FEnabled)
        Forward({DataChangeReason::DataSetChanged, nullptr});
}

int DataSource::Subscribe(std::function<void(const DataChangeNotice&)> listener)
{
    const int id = FNextId++;
    FListeners.push_back({id, std::move(listener)});
    return id;
}

void DataSource::Unsubscribe(int id)
{
    // A forward under way looks each listener up again, so one removed
    // while another is being called is not called afterwards.
    std::erase_if(FListeners, [id](const Listener& l) { return l.Id == id; });
}

void DataSource::Forward(const DataChangeNotice& notice)
{
    // Typed text is collected even through a disabled source.
    if (!FEnabled && notice.Reason != DataChangeReason::UpdateRecord)
        return;
    // Ids, not the entries: a listener may add or remove listeners.
    std::vector<int> ids;
    ids.reserve(FListeners.size());
    for (const Listener& l : FListeners)
        ids.push_back(l.Id);
    for (int id : ids) {
        auto it = std::find_if(FListeners.begin(), FListeners.end(), [id](const Listener& l) { return l.Id == id; });
        if (it != FListeners.end()) {
            auto fn = it->Fn; // the entry may go while it runs
            fn(notice);
        }
    }
}
