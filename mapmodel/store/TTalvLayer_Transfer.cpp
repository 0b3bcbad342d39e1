// Bulk transfers of TTalvLayer: appending every object of another store and
// importing from or exporting to the exchange text file. Long runs show the
// progress window, poll its abort request after each object and let the
// program process its messages.

#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TImpFile.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Numbers.h"
#include "platform/core/UiHooks.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace {

// Imported segments chain into one line while each starts (or, taken
// backwards, ends) within this many hundredths of the line's last point.
constexpr int32_t CHAIN_TOLERANCE = 30;

// Begins the progress window and ends it when the operation ends, however
// it ends. Without a window nothing is shown and no abort can be asked.
class ProgressScope {
public:
    ProgressScope(bool show, const std::string& caption, const std::string& text, int64_t max)
        : FSink(show ? Progress() : nullptr)
    {
        if (!FSink)
            return;
        FSink->Begin(caption, 1);
        FSink->SetText(text);
        // Showing the abort button clears an abort asked of an earlier run.
        FSink->SetAbortVisible(true);
        FSink->SetRange(0, int(std::clamp<int64_t>(max, 0, std::numeric_limits<int>::max())));
        FSink->SetPosition(0);
    }
    ~ProgressScope()
    {
        if (FSink)
            FSink->End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void SetPosition(int64_t position)
    {
        if (FSink)
            FSink->SetPosition(int(std::clamp<int64_t>(position, 0, std::numeric_limits<int>::max())));
    }
    bool AbortRequested() { return FSink && FSink->AbortRequested(); }

private:
    ProgressSink* FSink;
};

void RequireWritableStore(const TTalvLayer& layer)
{
    if (!layer.IsOpen() || layer.ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
}

void AppendStore(TTalvLayer& target, const std::string& fileName, bool setSignNumber, int32_t signNumber)
{
    RequireWritableStore(target);
    TTalvLayer other;
    other.Open(fileName);
    if (other.StoreKind() != target.StoreKind()) {
        ShowError("Несоответсвие типа данных в файле \n\r" + fileName);
        return;
    }
    if (!HasRecordReader(other.StoreKind()))
        return;
    StoreDataScope targetData(target);
    StoreDataScope otherData(other);
    TAMObject object;
    // Inside a bulk rewrite (the layer manager's merges) the progress runs
    // over the source's blocks, and the user may stop between them; the
    // rewrite then drops what was added.
    SetRewriteProgressRange(other.Count());
    for (int e = 0; e < other.Count(); ++e) {
        PollRewriteStop();
        try {
            other.SelectBlock(e);
            int32_t count = other.CurrentCount();
            for (int32_t r = 0; r < count; ++r) {
                ReadRecordAtCursor(other, object);
                if (setSignNumber && object.Kind() == STORE_SIGN)
                    object.Image().SetWord(SIGN_NUMBER, signNumber);
                // An overlong outline is shown to the user and left out.
                target.AddObject(object, false);
            }
        } catch (const EReadLayer&) {
            // A damaged block of the other store ends there.
        }
    }
}

// One sign per point of an imported outline.
void AddPointsAsSigns(TTalvLayer& layer, const TAMObject& outline)
{
    TAMObject sign;
    sign.SetKind(STORE_SIGN);
    for (int i = 0; i < outline.Count(); ++i) {
        RecordImage& image = sign.Image();
        image = RecordImage();
        image.SetWord(SIGN_X, RoundToInt(outline.GetX(i)));
        image.SetWord(SIGN_Y, RoundToInt(outline.GetY(i)));
        image.SetDoubleAt(SIGN_ANGLE * 4, std::numbers::pi);
        image.SetWord(SIGN_NUMBER, layer.ImportSignNumber());
        image.SetWord(SIGN_CODE, outline.GetCode());
        image.SetWord(SIGN_FLAGS, 0);
        layer.AddObject(sign, false);
    }
}

// The running line of segments imported into an outline store.
class SegmentChain {
public:
    explicit SegmentChain(TTalvLayer& layer) : FLayer(layer) {}

    void Add(const TAMObject& segment)
    {
        const RecordImage& s = segment.Image();
        int32_t x1 = s.Word(SEG_X1), y1 = s.Word(SEG_Y1);
        int32_t x2 = s.Word(SEG_X2), y2 = s.Word(SEG_Y2);
        if (!FLine)
            Start();
        if (FLine->Count() == 0) {
            FLine->AddXY(x1, y1);
            FLine->AddXY(x2, y2);
            return;
        }
        int last = FLine->Count() - 1;
        int64_t x = RoundToInt64(FLine->GetX(last));
        int64_t y = RoundToInt64(FLine->GetY(last));
        if (std::llabs(x1 - x) < CHAIN_TOLERANCE && std::llabs(y1 - y) < CHAIN_TOLERANCE) {
            FLine->AddXY(x2, y2);
        } else if (std::llabs(x2 - x) < CHAIN_TOLERANCE && std::llabs(y2 - y) < CHAIN_TOLERANCE) {
            FLine->AddXY(x1, y1); // the segment taken backwards
        } else {
            Finish();
            Start();
            FLine->AddXY(x1, y1);
            FLine->AddXY(x2, y2);
        }
    }

    // Stores the running line, if it has points.
    void Finish()
    {
        if (FLine && FLine->Count() > 0)
            FLayer.AddObject(*FLine, true);
        FLine.reset();
    }

private:
    void Start()
    {
        FLine = std::make_unique<TAMObject>();
        FLine->SetKind(STORE_OUTLINE);
        FLine->SetCode(0);
        FLine->Image().SetWord(OUT_FLAGS, 0);
    }

    TTalvLayer& FLayer;
    std::unique_ptr<TAMObject> FLine;
};

} // namespace

void TTalvLayer::AppendFile(const std::string& fileName)
{
    AppendStore(*this, fileName, false, 0);
}

void TTalvLayer::AppendFileWithValue(const std::string& fileName, int32_t signNumber)
{
    AppendStore(*this, fileName, true, signNumber);
}

void TTalvLayer::ImportExchangeFile(const std::string& fileName, const std::string& layerCaption)
{
    RequireWritableStore(*this);
    TImpFile file;
    file.Open(fileName, IMP_READ);
    int64_t size = file.GetSize();
    // Files under two units of 128 bytes load without a window. Inside a
    // bulk rewrite its window shows the progress, and a stop there drops
    // the whole import instead of keeping what was read.
    const bool inRewrite = RewriteRunning();
    ProgressScope progress(!inRewrite && size >= 2, "Импорт данных в слой " + layerCaption,
                           "Обработка файла " + fileName, size - 1);
    if (inRewrite)
        SetRewriteProgressRange(size - 1);
    file.Rewind();
    StoreDataScope data(*this);
    SegmentChain chain(*this);
    while (auto object = file.ReadObject()) {
        uint8_t kind = object->Kind();
        switch (FKind) {
        case STORE_OUTLINE:
            if (kind == STORE_OUTLINE)
                AddObject(*object, true);
            else if (kind == STORE_SEGMENT)
                chain.Add(*object);
            break;
        case STORE_SEGMENT:
            if (kind == STORE_SEGMENT)
                AddObject(*object, true);
            break;
        case STORE_TEXT:
        case STORE_POINT:
        case STORE_NOTE:
            if (kind == FKind)
                AddObject(*object, false);
            break;
        case STORE_SIGN:
            if (kind == STORE_SIGN)
                AddObject(*object, false);
            else if (kind == STORE_OUTLINE && FImportPointsAsSigns)
                AddPointsAsSigns(*this, *object);
            break;
        default: break;
        }
        object.reset();
        if (inRewrite) {
            PollRewriteStop(file.GetPosition()); // lets events run too
            continue;
        }
        progress.SetPosition(file.GetPosition());
        ProcessMessages();
        if (progress.AbortRequested())
            break;
    }
    chain.Finish();
}

void TTalvLayer::ExportExchangeFile(const std::string& fileName, const std::string& layerCaption)
{
    int64_t total = GetObjectCount();
    if (total == 0)
        return;
    TImpFile file;
    file.Open(fileName, IMP_WRITE);
    try {
        ProgressScope progress(true, "Экспорт данных из слоя " + layerCaption, "Создание файла " + fileName, total);
        if (HasRecordReader(FKind)) {
            StoreDataScope data(*this);
            TAMObject object;
            int64_t done = 0;
            bool aborted = false;
            for (int e = 0; e < Count() && !aborted; ++e) {
                SelectBlock(e);
                int32_t count = FCurrentCount;
                for (int32_t r = 0; r < count; ++r) {
                    ReadRecordAtCursor(*this, object);
                    file.WriteObject(object, 1);
                    progress.SetPosition(++done);
                    ProcessMessages();
                    if (progress.AbortRequested()) {
                        aborted = true;
                        break;
                    }
                }
            }
        }
    } catch (...) {
        // A failed export leaves the old file as it was.
        file.Discard();
        throw;
    }
    // What was written stays, also after the user's abort.
    file.Close();
}
