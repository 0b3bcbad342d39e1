#include "tools/maintenance/SymChange.h"

#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr int SIGN_ANGLE_BYTE = SIGN_ANGLE * 4;
constexpr int SIGN_NUMBER_BYTE = SIGN_NUMBER * 4;

// Blanks and control characters off both ends.
std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// The whole text as a finite real; the sign "+" is allowed before it.
bool ReadReal(const std::string& text, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
        // One sign only: "+-5" is no number.
        if (begin != end && *begin == '-')
            return false;
    }
    if (begin == end || *begin == '+')
        return false;
    auto [at, error] = std::from_chars(begin, end, value);
    return error == std::errc() && at == end && std::isfinite(value);
}

// What the table does to a record of one sign number: the rows it meets,
// followed through the chain, folded into the final number and the angle
// steps in row order. Kept apart from the record so that a run reads it
// once per sign number instead of walking the rows for every record.
struct SignPlan {
    bool Changed = false;
    int32_t Sign = 0;
    // (mode, radians): 1 sets the angle to radians + pi, 2 adds radians.
    std::vector<std::pair<uint8_t, double>> Steps;
};

SignPlan PlanFor(const TSymChangeList& list, int32_t sign)
{
    SignPlan plan;
    plan.Sign = sign;
    for (int i = 0; i < list.Count(); ++i) {
        const TSymChangeItem& item = list.Item(i);
        if (item.OldSign != plan.Sign)
            continue;
        if (item.NewSign != item.OldSign) {
            plan.Sign = item.NewSign;
            plan.Changed = true;
        }
        if (item.AngleMode == 1 || item.AngleMode == 2) {
            plan.Steps.emplace_back(item.AngleMode, item.Angle * std::numbers::pi / 180);
            plan.Changed = true;
        }
    }
    return plan;
}

bool ApplyPlan(const SignPlan& plan, RecordImage& record)
{
    if (!plan.Changed)
        return false;
    record.SetI32At(SIGN_NUMBER_BYTE, plan.Sign);
    if (!plan.Steps.empty()) {
        double angle = record.DoubleAt(SIGN_ANGLE_BYTE);
        for (const auto& [mode, radians] : plan.Steps)
            angle = mode == 1 ? radians + std::numbers::pi : angle + radians;
        record.SetDoubleAt(SIGN_ANGLE_BYTE, angle);
    }
    return true;
}

class PlanCache {
public:
    explicit PlanCache(const TSymChangeList& list) : FList(list) {}
    bool Apply(RecordImage& record)
    {
        const int32_t sign = record.I32At(SIGN_NUMBER_BYTE);
        auto found = FPlans.find(sign);
        if (found == FPlans.end())
            found = FPlans.emplace(sign, PlanFor(FList, sign)).first;
        return ApplyPlan(found->second, record);
    }

private:
    const TSymChangeList& FList;
    std::unordered_map<int32_t, SignPlan> FPlans;
};

bool IsSignStore(const TTalvLayer& store)
{
    return store.IsOpen() && store.StoreKind() == STORE_SIGN;
}

bool FitsBlock(int32_t records)
{
    return records >= 0 && records <= SIGN_RECORDS_PER_BLOCK;
}

class WriteThroughOff {
public:
    explicit WriteThroughOff(TTalvLayer& store) : FStore(store), FWas(store.WriteThrough())
    {
        store.SetWriteThrough(false);
    }
    ~WriteThroughOff() { FStore.SetWriteThrough(FWas); }
    WriteThroughOff(const WriteThroughOff&) = delete;
    WriteThroughOff& operator=(const WriteThroughOff&) = delete;

private:
    TTalvLayer& FStore;
    bool FWas;
};

// The progress window for the length of a run; none stays none.
class ShownProgress {
public:
    ShownProgress(ProgressSink* progress, const std::string& layerName, int64_t count) : FProgress(progress)
    {
        if (!FProgress)
            return;
        FProgress->Begin("Замена знаков", 1);
        FProgress->SetText("Слой " + layerName);
        FProgress->SetAbortVisible(true);
        FMax = int(std::min<int64_t>(count - 1, std::numeric_limits<int>::max()));
        FProgress->SetRange(0, FMax);
        FProgress->SetPosition(0);
    }
    ~ShownProgress()
    {
        if (FProgress)
            FProgress->End();
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

    void SetDone(int64_t done)
    {
        if (FProgress)
            FProgress->SetPosition(int(std::min<int64_t>(done, FMax)));
    }
    bool AbortRequested() { return FProgress && FProgress->AbortRequested(); }

private:
    ProgressSink* FProgress;
    int FMax = 0;
};

} // namespace

void TSymChangeItem::SetAngleText(const std::string& text)
{
    AngleText = Trimmed(text);
    if (AngleText.empty()) {
        AngleMode = 0;
        return;
    }
    AngleMode = AngleText[0] == '+' || AngleText[0] == '-' ? 2 : 1;
    double value = 0;
    if (!ReadReal(AngleText, value)) {
        AngleMode = 3;
        value = 0;
    }
    Angle = value;
}

TSymChangeItem& TSymChangeList::FindOrAdd(int32_t sign)
{
    for (auto& item : FItems)
        if (item->OldSign == sign)
            return *item;
    auto item = std::make_unique<TSymChangeItem>();
    item->OldSign = sign;
    item->NewSign = sign;
    item->OldStyle = StyleFile ? StyleFile->FindPoint(sign) : nullptr;
    item->NewStyle = item->OldStyle;
    FItems.push_back(std::move(item));
    return *FItems.back();
}

bool TSymChangeList::Apply(RecordImage& record) const
{
    return ApplyPlan(PlanFor(*this, record.I32At(SIGN_NUMBER_BYTE)), record);
}

void CollectSigns(TTalvLayer& store, TSymChangeList& list)
{
    if (!IsSignStore(store))
        return;
    StoreDataScope data(store);
    // Rows are found by a linear search; the numbers already met are kept
    // aside so that a layer of many signs costs one lookup per record.
    std::unordered_set<int32_t> met;
    for (int i = 0; i < list.Count(); ++i)
        met.insert(list.Item(i).OldSign);
    for (int b = 0; b < store.Count(); ++b) {
        try {
            store.SelectBlock(b);
            const int32_t records = store.CurrentCount();
            if (!FitsBlock(records))
                continue;
            for (int32_t r = 0; r < records; ++r) {
                const int32_t sign = store.ReadSymbolAt(r).I32At(SIGN_NUMBER_BYTE);
                if (met.insert(sign).second)
                    list.FindOrAdd(sign);
            }
        } catch (const EReadLayer&) {
            // An unreadable block adds no rows; the others still do.
        }
    }
}

SymChangeOutcome ReplaceSigns(TTalvLayer& store, const TSymChangeList& list, SymChangeRun& run)
{
    if (!IsSignStore(store))
        return SymChangeOutcome::NoStore;
    const int64_t count = store.GetObjectCount();
    StoreDataScope data(store);
    WriteThroughOff writeThrough(store);
    ShownProgress progress(count > 0 ? run.Progress : nullptr, run.LayerName, count);
    PlanCache plans(list);
    std::vector<std::pair<int32_t, RecordImage>> changed;
    try {
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            const int32_t records = store.CurrentCount();
            if (!FitsBlock(records)) {
                // A count past the block: the records cannot be told apart
                // from what lies behind them, so the block stays as it is.
                ++run.DamagedBlocks;
            } else {
                // The changes are put together first and only then written
                // into the cached block, so that a refusal (a read-only
                // store) leaves the cache as the file holds it.
                changed.clear();
                for (int32_t r = 0; r < records; ++r) {
                    RecordImage record = store.ReadSymbolAt(r);
                    if (plans.Apply(record))
                        changed.emplace_back(r, std::move(record));
                }
                run.RecordsDone += records;
                if (!changed.empty()) {
                    for (const auto& [r, record] : changed)
                        store.WriteSymbolAt(r, record);
                    store.WriteCurrentBlock();
                    ++run.BlocksWritten;
                    run.RecordsChanged += int64_t(changed.size());
                }
            }
            progress.SetDone(run.RecordsDone);
            ProcessMessages();
            if (progress.AbortRequested())
                return SymChangeOutcome::Stopped;
        }
    } catch (const Exception& e) {
        run.Error = e.what();
        return SymChangeOutcome::Failed;
    }
    return SymChangeOutcome::Done;
}

SymChangeOutcome RunSymChange(TSymLayer& layer, const TSymChangeList& list, int userLevel, SymChangeRun& run)
{
    if (userLevel <= 0) {
        ShowWarning("Операция не допустима!");
        return SymChangeOutcome::Refused;
    }
    if (!layer.EnsureStoreOpen())
        return SymChangeOutcome::NoStore;
    TTalvLayer& store = *layer.Store();
    if (store.StoreKind() != STORE_SIGN) {
        // Another kind's records read as signs would be rewritten into
        // garbage.
        ShowError("Не соответствие типа объекта и слоя!");
        return SymChangeOutcome::NoStore;
    }
    run.LayerName = layer.Name();
    run.Progress = Progress();
    const SymChangeOutcome outcome = ReplaceSigns(store, list, run);
    if (run.BlocksWritten > 0) {
        layer.ClearSelection();
        layer.RememberFileDate();
    }
    if (outcome == SymChangeOutcome::Failed)
        ShowError(run.Error);
    return outcome;
}
