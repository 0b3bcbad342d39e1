/*
 * Carries a catalogue object's vertices out as text files, clipboard text and print objects, and
 * brings them back from a file or pasted text. The framed listing is built once and joined with
 * different line ends for file and clipboard; the spreadsheet form walks the vertices itself but
 * takes its sides from the same helpers, so the figures agree. Loading a file replaces the
 * vertices, while pasting inserts after the current one. Printing goes through a handler that has
 * to be installed first, otherwise the print calls produce no output.
 */
#include "tools/coordinates/KoordLists.h"

#include "foundation/survey/KrdAngles.h"
#include "foundation/survey/TGeoObj.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"

#include <cmath>

// Set before the print handler runs and not reset afterwards, so it keeps pointing to the last
// object's data set until the next print call changes it.
LinkedTableSet* KrdPrintDataSet = nullptr;

namespace {

// A table row is normally 58 characters wide, so the limit cuts only rows that very large numbers
// have widened by more than 22.
constexpr size_t LINE_LIMIT = 80;

KrdPrintHandler& PrintHandler()
{
    // Created on first use, so a handler can be installed even during static initialisation of
    // another source file.
    static KrdPrintHandler handler;
    return handler;
}

bool HasSide(const TEditObj& obj, int i)
{
    // An open line has no closing side: four vertices give three sides, but four for a contour.
    return !(obj.Kind() == EDIT_LINE && i == obj.Count() - 1);
}

// The side from vertex i to the next one (the last closes to vertex 0):
// its length and direction as shown, degrees and minutes to 2 decimals.
struct Side {
    double Length = 0;
    KrdShownDm Direction;
};

Side SideOf(const TEditObj& obj, int i)
{
    // The remainder wraps the last vertex to 0. Count must not be zero, which holds because
    // callers pass an index from a loop over the vertices.
    const int next = (i + 1) % obj.Count();
    Side side;
    double direction = 0;
    PointDistanceDirection({obj.GetX(i), obj.GetY(i)}, {obj.GetX(next), obj.GetY(next)}, side.Length, direction);
    // The 2 matches the two decimals with which both tables print the minutes.
    side.Direction = KrdShowDm(direction, 2);
    return side;
}

// The catalogue in its three blocks; the file and the clipboard join them
// differently.
struct Catalogue {
    std::string Title;              // empty for kinds other than contour and line
    std::vector<std::string> Info;  // layer, count, area, perimeter or length
    std::vector<std::string> Table; // the framed table of points and sides
};

Catalogue BuildCatalogue(const TEditObj& obj)
{
    Catalogue c;
    const int n = obj.Count();
    if (obj.Kind() == EDIT_CONTOUR)
        c.Title = "         КАТАЛОГ КООРДИНАТ КОНТУРА";
    else if (obj.Kind() == EDIT_LINE)
        c.Title = "          КАТАЛОГ КООРДИНАТ ЛИНИИ";
    c.Info.push_back("  Слой: " + KrdLayerName(obj));
    c.Info.push_back("  Всего точек: " + std::to_string(n));
    // The absolute value keeps a signed area from showing as negative. This line is written for
    // every kind, lines included.
    c.Info.push_back(Format("  Площадь  : %12.2f кв.м", std::fabs(obj.GetArea())));
    if (obj.Kind() == EDIT_CONTOUR)
        c.Info.push_back(Format("  Периметр : %12.2f м", obj.GetPerimeter()));
    else if (obj.Kind() == EDIT_LINE)
        c.Info.push_back(Format("  Длина    : %12.2f м", obj.GetLength()));
    const std::string rule(58, '-');
    c.Table.push_back(rule);
    c.Table.push_back("| No |    X, м    |    Y, м    |  Длина, м  | Угол, град |");
    c.Table.push_back(rule);
    for (int i = 0; i < n; ++i) {
        // A vertex and the side leaving it take separate rows, so a contour of four vertices gives
        // eight rows and a line of four gives seven.
        c.Table.push_back(
            Utf8Left(Format("| %2d |%11.2f |%11.2f |            |            |", i + 1, obj.GetX(i), obj.GetY(i)),
                     LINE_LIMIT));
        if (!HasSide(obj, i))
            continue;
        const Side side = SideOf(obj, i);
        c.Table.push_back(Utf8Left(Format("|    |            |            |%11.2f | %3d %5.2f' |", side.Length,
                                          side.Direction.Degrees, side.Direction.Minutes),
                                   LINE_LIMIT));
    }
    c.Table.push_back(rule);
    return c;
}

// A whole-file write: the file is complete or the old one stays; every
// failure reaches the caller as the input/output error.
void WriteWholeFile(const std::string& fileName, const std::string& bytes)
{
    try {
        SafeSaveStream file(fileName);
        file.WriteBytes(bytes);
        file.Commit();
    } catch (const EInOutError&) {
        // Stands before the general handler so that an input/output error passes through
        // unchanged; other exceptions keep only their message.
        throw;
    } catch (const Exception& e) {
        throw EInOutError(e.Message());
    }
}

std::string PasteMessage(int line, const std::string& reason)
{
    return " Не могу вставить координаты из буфера!\r Ошибка в строке " + std::to_string(line) + ".\r" + reason;
}

} // namespace

std::string KrdLayerName(const TEditObj& obj)
{
    const TFindPolyData* locator = obj.Locator();
    if (!locator || !locator->Layer)
        return {};
    return Utf8Left(locator->Layer->Name(), LINE_LIMIT);
}

void SaveAktFile(const TEditObj& obj, const std::string& fileName)
{
    std::string text = "\r\n\r\n";
    for (int i = 0; i < obj.Count(); ++i) {
        // For example, -12345678.00 fills all 12 characters and gets a blank in front, while
        // 8000.00 is already padded. The fixed width also means the string is never empty when its
        // first character is tested.
        const std::string y = Format("%12.2f", obj.GetY(i));
        // A Y that fills its 12 characters would touch X, and the reader
        // would take both as one number and drop the point.
        text += Format("%12.2f", obj.GetX(i)) + (y[0] == ' ' ? "" : " ") + y + "\r\n";
    }
    WriteWholeFile(fileName, text);
}

void LoadAktFile(TEditObj& obj, const std::string& fileName)
{
    // The file is read into a separate object first, so if reading raises, the vertices of obj are
    // still in place.
    TGeoObj file;
    file.LoadFromTextFile(fileName);
    obj.ClearPoints();
    for (int i = 0; i < file.Count(); ++i)
        obj.AddPoint(file.GetX(i), file.GetY(i));
}

std::vector<std::string> KrdCatalogueLines(const TEditObj& obj)
{
    if (obj.Count() == 0)
        return {};
    Catalogue c = BuildCatalogue(obj);
    std::vector<std::string> lines;
    if (!c.Title.empty())
        lines.push_back(c.Title);
    lines.emplace_back();
    lines.insert(lines.end(), c.Info.begin(), c.Info.end());
    lines.emplace_back();
    lines.insert(lines.end(), c.Table.begin(), c.Table.end());
    return lines;
}

void SaveKrdCatalogueText(const TEditObj& obj, const std::string& fileName)
{
    // With no vertices nothing is written, and an existing file of that name stays as it is.
    if (obj.Count() == 0)
        return;
    std::string text;
    for (const std::string& line : KrdCatalogueLines(obj))
        text += line + "\r\n";
    // The lines are composed and cut as UTF-8; conversion to the ANSI code page comes last, on the
    // whole text.
    WriteWholeFile(fileName, Utf8ToBytes(text, CodePage::Ansi));
}

std::string KrdCatalogueClipText(const TEditObj& obj)
{
    if (obj.Count() == 0)
        return {};
    Catalogue c = BuildCatalogue(obj);
    std::string text = c.Title;
    for (const std::string& line : c.Info)
        text += "\r" + line;
    // Together with the break before the first table line this makes an empty line between the two
    // blocks. Unlike in the file, none separates the title from the information.
    text += "\r";
    for (const std::string& line : c.Table)
        text += "\r" + line;
    return text + "\r";
}

std::string KrdSpreadsheetText(const TEditObj& obj)
{
    if (obj.Count() == 0)
        return {};
    std::string text = "\rNo\tX, m\tY, m\tLength, m\tAngle, °";
    for (int i = 0; i < obj.Count(); ++i) {
        text += "\r" + Utf8Left(Format("%2d\t%11.2f\t%11.2f", i + 1, obj.GetX(i), obj.GetY(i)), LINE_LIMIT);
        if (!HasSide(obj, i))
            continue;
        // Here the side continues the row of its vertex, so the last row of an open line simply
        // ends after Y.
        const Side side = SideOf(obj, i);
        text += Utf8Left(
            Format("\t%11.2f\t%3d %5.2f'", side.Length, side.Direction.Degrees, side.Direction.Minutes), LINE_LIMIT);
    }
    return text + "\r";
}

// Separators go only between items, with none at the end: two rows of two cells give three
// separators besides the cell texts.
std::string KrdCellsText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += "\r";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0)
                text += "\t";
            text += rows[r][c];
        }
    }
    return text;
}

int PasteKoordText(TEditObj& obj, const std::string& text)
{
    TStringList lines;
    lines.SetText(text);
    int inserted = 0;
    for (int n = 0; n < lines.Count(); ++n) {
        TStringList fields;
        fields.SetDelimitedText(lines[n], '\t');
        // A short line is reported and skipped, whereas a bad number below ends the paste. Points
        // inserted before that stay, and the count returned covers them. Fields after the second
        // are ignored.
        if (fields.Count() < 2) {
            ShowMessage(PasteMessage(n + 1, " В строке должно быть два числа!"));
            continue;
        }
        double value[2] = {0, 0};
        for (int f = 0; f < 2; ++f) {
            std::string field = fields[f];
            // Accepts a decimal comma, so "12,5" is read as 12.5. Only the first comma is
            // replaced.
            if (size_t comma = field.find(','); comma != std::string::npos)
                field[comma] = '.';
            if (!TryStrToFloat(field, value[f])) {
                ShowMessage(PasteMessage(n + 1, " Неправильный формат числа."));
                return inserted;
            }
        }
        // The position is taken from Current() anew for each line, and a refused insertion is not
        // counted.
        if (obj.InsertPoint(obj.Current() + 1, value[0], value[1]))
            ++inserted;
    }
    return inserted;
}

std::unique_ptr<TGeoObj> MakeKrdPrintObject(TEditObj& obj, const std::string& krdField1,
                                            const std::string& krdField2)
{
    auto geo = std::make_unique<TGeoObj>();
    geo->LineOnly = obj.Kind() == EDIT_LINE ? 1 : 0;
    // Has to come before the loop; afterwards it would remove the first vertex copied from obj.
    geo->DeleteItem(0);
    for (int i = 0; i < obj.Count(); ++i)
        geo->AddPoint("", obj.GetX(i), obj.GetY(i));
    // Follows the loop because a side needs both of its end points.
    geo->CalcSides();
    if (obj.Locator()) {
        KrdPrintDataSet = obj.GetDataBaseSet();
        // A blank first field name leaves both Title and Name unset, even if the second one is
        // given.
        if (!Trim(krdField1).empty()) {
            geo->Title = obj.GetFieldValue(krdField1);
            geo->Name = obj.GetFieldValue(krdField2);
        }
    } else {
        KrdPrintDataSet = nullptr;
    }
    return geo;
}

void SetKrdPrintHandler(KrdPrintHandler handler)
{
    // An empty handler switches printing off, since both print functions test it before calling.
    PrintHandler() = std::move(handler);
}

void PrintKoordCatalogue(TEditObj& obj, TMapObj* map, const std::string& krdField1, const std::string& krdField2)
{
    // The list owns the print object and ends with this call, so a handler that needs the object
    // longer has to move it out.
    std::vector<std::unique_ptr<TGeoObj>> list;
    list.push_back(MakeKrdPrintObject(obj, krdField1, krdField2));
    if (PrintHandler())
        PrintHandler()(list, map);
}

// qview
void PrintKoordObjects(std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj* map)
{
    // Cleared even for an empty list, so that these objects are not printed with the data set of
    // an object printed earlier.
    KrdPrintDataSet = nullptr;
    if (!list.empty() && PrintHandler())
        PrintHandler()(list, map);
}
// end qview
