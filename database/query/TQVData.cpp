#include "database/query/TQVData.h"

#include "database/query/TQStruct.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/survey/TGeoObj.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"

#include <chrono>
#include <cmath>
#include <unordered_set>

namespace {

// The message loop runs at most this often during a run: once per record
// would cost more than reading the record.
constexpr auto MESSAGE_INTERVAL = std::chrono::milliseconds(20);

std::string CutCell(const std::string& text)
{
    if (text.size() <= size_t(QV_MAX_CELL_LENGTH))
        return text;
    return Utf8Left(text, QV_MAX_CELL_LENGTH);
}

// Any vertex of the object inside the contour, the way the point lists test
// whether a list holds some point of another.
bool AnyPointInside(const TDblPoints& contour, const std::vector<TDblPoint>& points)
{
    TDblPoints list;
    for (const TDblPoint& p : points)
        list.AddDblXY(p.X, p.Y);
    return contour.ContainsPoints(list, 0);
}

bool ObjectInside(const TDblPoints& contour, const TQVObject* object)
{
    if (!object)
        return false;
    switch (object->Kind) {
    case EDIT_CONTOUR:
    case EDIT_LINE:
    case EDIT_TEXT:
        return AnyPointInside(contour, object->Points);
    case EDIT_CONV_SIGN:
        // The insertion point is held in map units already (the layer
        // divides the stored hundredths when it reads the sign).
        return !object->Points.empty() && contour.PointInPolygonDbl(object->Points[0].X, object->Points[0].Y);
    default:
        return false;
    }
}

// A system field's text from the record's object: the figures without a
// unit, as the result list shows them.
std::string SystemText(const TDBPole& field, const TQVObject* object)
{
    if (!object)
        return {};
    const std::string& column = field.ColumnName;
    const int size = field.Size;
    const int decimals = field.Decimals;
    if (column == "ObjSquare") {
        const double area = std::fabs(object->Area);
        if (field.Flags & POLE_FLAG_HECTARES)
            return Format("%*.*f", size - 2, decimals, area / 10000);
        return Format("%*.*f", size - 4, decimals, area);
    }
    if (column == "ObjPerim")
        return Format("%*.*f", size - 2, decimals, object->Perimeter);
    if (column == "ObjLen")
        return Format("%*.*f", size - 2, decimals, object->Length);
    if (column == "ObjPoints")
        return Format("%*d", size, object->VertexCount);
    return object->Layer ? object->Layer->Name() : std::string();
}

// Puts the set back as the run found it: a table that was open stays open
// on the record it stood on, a closed one is closed again.
class TableStateKeeper {
public:
    explicit TableStateKeeper(TDataBaseSet& set) : FSet(set), FWasActive(set.GetActive())
    {
        if (FWasActive)
            FRecNo = set.GetRecNo();
    }
    ~TableStateKeeper()
    {
        try {
            if (!FWasActive)
                FSet.SetActive(false);
            else if (FRecNo > 0)
                FSet.GotoRecord(FRecNo);
        } catch (const std::exception&) {
            // The run's own error, if any, is the one reported.
        }
    }

private:
    TDataBaseSet& FSet;
    bool FWasActive;
    int32_t FRecNo = 0;
};

class ProgressScope {
public:
    ProgressScope(const std::string& queryName, int32_t count) : FSink(Progress())
    {
        if (!FSink)
            return;
        FSink->Begin({}, 1);
        FSink->SetAbortVisible(true);
        FSink->SetRange(1, count);
        FSink->SetText("Выполнение запроса \"" + queryName + "\"");
        FSink->SetPosition(1);
    }
    ~ProgressScope()
    {
        if (FSink)
            FSink->End();
    }
    void SetPosition(int32_t position)
    {
        if (FSink)
            FSink->SetPosition(position);
    }
    bool Aborted() { return FSink && FSink->AbortRequested(); }

private:
    ProgressSink* FSink;
};

struct RunCondition {
    TQPole* Condition;
    TDBPole* Field;
};

} // namespace

// --- TQVRecord ----------------------------------------------------------------

bool TQVRecord::IsBlank() const
{
    for (const std::string& cell : Cells)
        if (!Trim(cell).empty())
            return false;
    return true;
}

// --- TQVObjectIndex -------------------------------------------------------------

TQVObject TQVObject::From(const TEditObj& object)
{
    TQVObject out;
    out.Kind = object.Kind();
    out.Layer = object.Locator() ? object.Locator()->Layer : nullptr;
    out.Area = object.GetArea();
    out.Perimeter = object.GetPerimeter();
    out.Length = object.GetLength();
    out.VertexCount = object.Count();
    switch (out.Kind) {
    case EDIT_TEXT:
        out.Points = {object.Points().Base, object.Points().Direction};
        break;
    case EDIT_CONV_SIGN:
        out.Points = {object.Points().Base};
        break;
    default:
        out.Points.reserve(size_t(object.Count()));
        for (int i = 0; i < object.Count(); ++i)
            out.Points.push_back(TDblPoint{object.GetX(i), object.GetY(i)});
        break;
    }
    return out;
}

TQVObjectIndex::TQVObjectIndex() = default;

TQVObjectIndex::~TQVObjectIndex() = default;

void TQVObjectIndex::Clear()
{
    FLayers.clear();
    FBuilt = false;
}

void TQVObjectIndex::Build(TDataBaseSet& set)
{
    Clear();
    // The layers FindObjectByCode asks, in its order and under its tests; a
    // layer standing twice in the set's list adds nothing the second time.
    std::unordered_set<TMapLayer*> walked;
    for (TMapLayer* layer : set.Layers()) {
        if (!layer || !layer->GetVisible() || !layer->AccessOpen() || !walked.insert(layer).second)
            continue;
        LayerEntry entry;
        for (TEditObjPtr object = layer->FindFirstObject(); object; object = layer->FindNextObject()) {
            // The first object of a code in the layer, as its search finds.
            const int32_t code = object->GetObjectCode();
            if (!entry.Objects.contains(code))
                entry.Objects.emplace(code, TQVObject::From(*object));
        }
        if (entry.Objects.empty()) {
            if (layer->GetObjectCount() <= 0)
                continue;
            entry.Layer = layer;
        }
        FLayers.push_back(std::move(entry));
    }
    FBuilt = true;
}

const TQVObject* TQVObjectIndex::Find(int32_t code)
{
    for (const LayerEntry& entry : FLayers) {
        if (entry.Layer) {
            if (TEditObjPtr object = entry.Layer->FindByCode(code)) {
                FFetched = TQVObject::From(*object);
                return &FFetched;
            }
            continue;
        }
        auto found = entry.Objects.find(code);
        if (found != entry.Objects.end())
            return &found->second;
    }
    return nullptr;
}

// --- TQVData -------------------------------------------------------------------

TQVData::TQVData() = default;

TQVData::~TQVData() = default;

void TQVData::Clear()
{
    FRows.clear();
    FColumns.clear();
}

TDataBaseSet* TQVData::FindSet() const
{
    if (FDataFileName.empty())
        return nullptr;
    auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets);
    return registry ? registry->FindByFileName(FDataFileName) : nullptr;
}

void TQVData::Execute(TQStruct& query)
{
    Clear();
    FQueryName = query.Name();
    FDataFileName = query.DataFileName();
    FInContour = query.GetInContour();
    if (FInContour && (!FContour || FContour->Count() == 0)) {
        ShowError("Не задан контур выбора!!!");
        return;
    }
    TDataBaseSet* set = query.GetDataBaseSet();
    if (!set) {
        ShowError("Не могу установить связь с базой\n" + query.DataFileName());
        return;
    }

    TableStateKeeper keeper(*set);
    set->SetActive(true);
    set->First();
    // The run reads every record in order: the table is read in windows of
    // the file rather than one seek and read per record. The hold ends
    // before the keeper puts the table back.
    struct ReadHold {
        TDataBaseSet& Set;
        ~ReadHold() { Set.HoldTableReads(false); }
    } hold{*set};
    set->HoldTableReads(true);
    query.PrepareConditions();

    // A condition whose column is gone stays in the query but takes no part
    // in the run and has no column.
    std::vector<RunCondition> conditions;
    bool needsObjects = FInContour;
    for (int i = 0; i < query.ConditionCount(); ++i) {
        TQPole* condition = query.GetCondition(i);
        if (!condition->Field())
            continue;
        conditions.push_back({condition, condition->Field()});
        FColumns.push_back({Trim(condition->Field()->Name), condition->Field()->Size});
        needsObjects = needsObjects || condition->Field()->Kind == POLE_SYSTEM;
    }

    const int32_t count = set->GetRecordCount();
    if (count <= 0)
        return;
    TQVObjectIndex index;
    if (needsObjects)
        index.Build(*set);

    ProgressScope progress(FQueryName, count);
    const bool ignoreEmpty = query.GetIgnoreEmpty();
    auto lastMessages = std::chrono::steady_clock::now();
    // The own format stands at its end on the last record, the engines one
    // step past it: the walk takes the record first and stops when a move
    // leads nowhere new, which reads the last record of both.
    for (;;) {
        if (progress.Aborted())
            break;
        TQVRecord row;
        row.RecNo = set->GetRecNo();
        progress.SetPosition(row.RecNo);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastMessages >= MESSAGE_INTERVAL) {
            lastMessages = now;
            ProcessMessages();
        }

        const TQVObject* object = needsObjects ? index.Find(row.RecNo) : nullptr;
        bool failed = false;
        if (FInContour && !ObjectInside(*FContour, object))
            row.Rejected = true;
        if (!row.Rejected) {
            row.Cells.reserve(conditions.size());
            for (const RunCondition& c : conditions) {
                std::string text =
                    CutCell(c.Field->Kind == POLE_SYSTEM ? SystemText(*c.Field, object) : set->GetFieldText(c.Field));
                if (!c.Condition->Test(text)) {
                    failed = true;
                    break;
                }
                row.Cells.push_back(std::move(text));
            }
        }
        if (!failed && !row.Rejected && !(ignoreEmpty && row.IsBlank()))
            FRows.push_back(std::move(row));

        if (set->GetEof())
            break;
        const int32_t before = set->GetRecNo();
        set->Next();
        const int32_t after = set->GetRecNo();
        if (after == before || after < 1 || after > count)
            break;
    }
}

void TQVData::BuildGeoObjects(std::vector<std::unique_ptr<TGeoObj>>& list)
{
    list.clear();
    TDataBaseSet* set = FindSet();
    if (!set)
        return;
    TQVObjectIndex index;
    index.Build(*set);
    for (const TQVRecord& row : FRows) {
        if (row.RecNo <= 0)
            continue;
        const TQVObject* object = index.Find(row.RecNo);
        if (!object)
            continue;
        try {
            auto geo = std::make_unique<TGeoObj>();
            geo->Clear();
            geo->Name = row.Cells.empty() ? std::string() : row.Cells[0];
            if (row.Cells.size() > 1)
                geo->Title = row.Cells[1];
            // One point per vertex: texts and signs have none.
            if (object->Kind != EDIT_TEXT && object->Kind != EDIT_CONV_SIGN)
                for (const TDblPoint& p : object->Points)
                    geo->AddPoint({}, p.X, p.Y);
            geo->CalcSides();
            list.push_back(std::move(geo));
        } catch (const std::exception&) {
            // This object is left out; the others are still built.
        }
    }
}

std::string TQVData::GridText(int row, int column) const
{
    if (row == 0) {
        if (column == 0)
            return "  No";
        return column - 1 < int(FColumns.size()) ? FColumns[size_t(column - 1)].Name : std::string();
    }
    if (row - 1 >= int(FRows.size()))
        return {};
    const TQVRecord& record = FRows[size_t(row - 1)];
    if (column == 0)
        return Format("%5d", record.RecNo);
    return column - 1 < int(record.Cells.size()) ? record.Cells[size_t(column - 1)] : std::string();
}

void TQVData::SaveToFile(const std::string& fileName, const std::vector<int>& columnOrder) const
{
    std::vector<int> order = columnOrder;
    if (order.empty())
        for (int c = 0; c < GridColumnCount(); ++c)
            order.push_back(c);
    try {
        SafeSaveStream stream(fileName);
        // Lines are gathered into a buffer of moderate size and written as
        // it fills, so a large result is never held twice in memory.
        std::string buffer;
        auto writeLine = [&](const std::string& line) {
            buffer += Utf8ToBytes(line, CodePage::Ansi);
            buffer += "\r\n";
            if (buffer.size() >= 1 << 16) {
                stream.WriteBytes(buffer);
                buffer.clear();
            }
        };
        writeLine("Результаты запроса \"" + FQueryName + "\"");
        writeLine("Всего записей " + std::to_string(FRows.size()));
        for (int r = 0; r < GridRowCount(); ++r) {
            std::string line;
            for (int c : order)
                line += GridText(r, c) + "; ";
            writeLine(line);
        }
        stream.WriteBytes(buffer);
        stream.Commit();
    } catch (const EInOutError&) {
        throw;
    } catch (const std::exception& e) {
        throw EInOutError(e.what());
    }
}
