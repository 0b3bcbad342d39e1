/*
 * Looks up or opens the descriptor for a file name, marks it as just used and then closes the
 * least recently used ones beyond the limit. The entry being returned is passed as keep, so its
 * handle survives that step.
 */
#include "foundation/cache/TFileHandleList.h"

#include "platform/files/FileSystem.h"

#include <algorithm>

int TFileHandleList::GetHandle(const std::string& fileName)
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& item) { return item->FileName() == fileName; });
    TFileItem* item = nullptr;
    if (it != FItems.end()) {
        item = it->get();
        // An entry whose first open failed has no date, so it differs from any real stamp and the
        // open is tried again once the file exists.
        if (FileExists(fileName) && FileModStampOf(fileName) != item->FileDate())
            item->Open();
    } else {
        FItems.push_back(std::make_unique<TFileItem>(fileName));
        item = FItems.back().get();
        item->Open();
    }
    item->SetLastUse(++FTick);
    CloseLeastRecent(item);
    return item->Handle();
}

void TFileHandleList::SetMaxOpen(int count)
{
    FMaxOpen = std::max(count, 1);
    CloseLeastRecent(nullptr);
}

void TFileHandleList::CloseLeastRecent(const TFileItem* keep)
{
    for (;;) {
        int open = 0;
        auto oldest = FItems.end();
        for (auto it = FItems.begin(); it != FItems.end(); ++it) {
            if ((*it)->Handle() < 0)
                continue;
            ++open;
            if (it->get() != keep && (oldest == FItems.end() || (*it)->LastUse() < (*oldest)->LastUse()))
                oldest = it;
        }
        if (open <= FMaxOpen || oldest == FItems.end())
            return;
        // Destroying the entry closes its descriptor. The erase also invalidates the iterators, so
        // the next round scans and counts afresh.
        FItems.erase(oldest);
    }
}

TFileHandleList& FileHandleList()
{
    static TFileHandleList list;
    return list;
}
