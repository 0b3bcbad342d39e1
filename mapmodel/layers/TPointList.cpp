#include "mapmodel/layers/TPointList.h"

#include "foundation/persistence/StUtils.h"
#include "foundation/survey/TextFileLines.h"
#include "mapmodel/layers/TLayerGeoPoint.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Width of the fixed name field at the start of a point line.
constexpr size_t NAME_FIELD_WIDTH = 8;

// The point count of line 1: an integer, optionally followed by text. A
// line that starts with no integer counts no points.
int LeadingCount(std::string_view line)
{
    size_t pos = 0;
    int count = 0;
    return TryStrToInt(NextLineToken(line, pos), count) ? count : 0;
}

// A point line: the name in the first 8 characters, then X, Y and height;
// the rest of the line is a comment.
std::unique_ptr<TLayerGeoPoint> ReadPointLine(std::string_view line)
{
    std::string_view nameField = line.substr(0, NAME_FIELD_WIDTH);
    std::string_view rest = line.substr(nameField.size());
    size_t pos = 0;
    auto point = std::make_unique<TLayerGeoPoint>();
    if (!TryStrToFloat(NextLineToken(rest, pos), point->X) || !TryStrToFloat(NextLineToken(rest, pos), point->Y) ||
        !TryStrToFloat(NextLineToken(rest, pos), point->Height))
        return nullptr;
    point->Name = Utf8Left(StrOemToAnsi(Trim(nameField)), GEO_POINT_NAME_STORED);
    return point;
}

} // namespace

std::unique_ptr<TObjList> TPointList::Create() const
{
    return std::make_unique<TPointList>();
}

std::unique_ptr<TObject> TPointList::NewItem()
{
    return std::make_unique<TLayerGeoPoint>();
}

// The count on line 1 must be at least 1 but does not bound the reading:
// lines are read to the end of the file. Blank lines are passed over; they
// still count in the line numbers of the messages.
void TPointList::LoadFromFile(const std::string& fileName)
{
    FreeItems();
    SetStatus(POINTS_OK, "");
    std::vector<std::string> lines;
    try {
        lines = ReadTextFileLines(fileName);
    } catch (const EFOpenError&) {
        SetStatus(POINTS_FILE_NOT_FOUND, "Файл " + fileName + " не найден");
        return;
    } catch (const EReadError&) {
        SetStatus(POINTS_FILE_NOT_FOUND, "Файл " + fileName + " не найден");
        return;
    }
    if (lines.empty()) {
        SetStatus(POINTS_EMPTY, "Пустой файл!!!");
        return;
    }
    if (LeadingCount(lines[0]) < 1) {
        SetStatus(POINTS_EMPTY, "Файл не содержит точек!");
        return;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i]))
            continue;
        std::unique_ptr<TLayerGeoPoint> point = ReadPointLine(lines[i]);
        if (!point) {
            SetStatus(POINTS_BAD_POINT, "Ошибка считывания точки " + std::to_string(i));
            return;
        }
        AddSorted(std::move(point));
    }
}

void TPointList::AddSorted(std::unique_ptr<TLayerGeoPoint> point)
{
    int index = FindInsertIndex(point->Name);
    FItems.insert(FItems.begin() + index, std::move(point));
    FModified = true;
}

int TPointList::FindInsertIndex(const std::string& name) const
{
    const std::string key = Utf8ToBytes(name);
    int low = 0;
    int high = Count();
    while (low < high) {
        int middle = low + (high - low) / 2;
        // std::string compares its bytes as unsigned characters.
        if (Utf8ToBytes(GetPoint(middle).Name) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

TLayerGeoPoint& TPointList::GetPoint(int index) const
{
    auto* point = dynamic_cast<TLayerGeoPoint*>(Items(index));
    if (!point)
        throw EStringListError("Элемент списка " + std::to_string(index) + " не является точкой");
    return *point;
}

TLayerGeoPoint* TPointList::FindNearest(double radius, double x, double y) const
{
    TLayerGeoPoint* nearest = nullptr;
    double best = radius;
    for (int i = 0; i < Count(); ++i) {
        TLayerGeoPoint& p = GetPoint(i);
        double d = std::hypot(p.X - x, p.Y - y);
        if (d < best) {
            best = d;
            nearest = &p;
        }
    }
    return nearest;
}

void TPointList::SetStatus(int16_t code, const std::string& text)
{
    FStatusCode = code;
    FStatusText = text;
}
