#pragma once
// What data-aware controls bind to: one dataset, or none. The source passes
// the dataset's data-change notices on to whoever listens to it, and goes on
// doing so when it is pointed at another dataset, so a control binds once to
// its source and never to a dataset directly. The dataset's UpdateRecord
// event reaches the listeners as an UpdateRecord notice, even while the
// source is disabled.
//
// The dataset is not owned. Whoever owns both points the source elsewhere
// (or destroys it) before the dataset goes.

#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* GetDataSet() const { return FDataSet; }
    // Listeners get a DataSetChanged notice when the dataset changes.
    void SetDataSet(DataSet* dataSet);

    // A disabled source passes no notices on (the dataset's own controls
    // switch stays the dataset's).
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // Listeners are called in the order added; the id removes one. A
    // listener may remove itself or another while being called.
    int Subscribe(std::function<void(const DataChangeNotice&)> listener);
    void Unsubscribe(int id);

private:
    void Forward(const DataChangeNotice& notice);

    DataSet* FDataSet = nullptr;
    int FDataSetSubscription = 0;
    int FUpdateRecordHandler = 0; // the dataset's UpdateRecord event, passed on
    bool FEnabled = true;
    struct Listener {
        int Id;
        std::function<void(const DataChangeNotice&)> Fn;
    };
    std::vector<Listener> FListeners;
    int FNextId = 1;
};
