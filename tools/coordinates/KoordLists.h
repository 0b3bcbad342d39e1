#pragma once
// What the coordinate catalogue exchanges its object's vertices with: .akt
// coordinate files, the text catalogue (file or clipboard), the table for
// spreadsheets, coordinate pairs pasted from the clipboard, and the
// catalogue print. Texts are UTF-8 here; files are CP1251 with CR LF.
// Every angle is shown as KrdShowDm splits it (degrees and minutes to two
// decimals, carrying only at a shown 60).

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LinkedTableSet;
class TEditObj;
class TGeoObj;
class TMapObj;

// The name of the layer the object was found in, cut to 80 characters;
// empty without a locator or layer.
std::string KrdLayerName(const TEditObj& obj);

// --- .akt files ---------------------------------------------------------
// Two empty lines (number and name), then per vertex X and Y as "%12.2f";
// a Y whose text fills all 12 characters gets one blank before it so the
// reader still finds two numbers. Written whole through a temporary file:
// a failed write raises the input/output error and the old file stays.
void SaveAktFile(const TEditObj& obj, const std::string& fileName);
// Replaces the object's vertices by the points of the file (read with
// TGeoObj::LoadFromTextFile; a file without points gives one (0, 0));
// number, name and point names are dropped and the kind stays.
// EInOutError when the file cannot be read; the object is then unchanged.
void LoadAktFile(TEditObj& obj, const std::string& fileName);

// --- text catalogue -------------------------------------------------------
// The catalogue's lines without line ends: title (contour or line only),
// empty line, layer, count, area, perimeter or length (contour or line
// only), empty line, the table of points and sides. Nothing for an object
// without vertices.
std::vector<std::string> KrdCatalogueLines(const TEditObj& obj);
// The lines as a CP1251 file ended by CR LF, written whole through a
// temporary file (a failed write raises and keeps the old file). Nothing
// for an object without vertices.
void SaveKrdCatalogueText(const TEditObj& obj, const std::string& fileName);
// The clipboard form: every line preceded by a single CR (no line feed),
// no empty line between title and layer, and a final CR. Empty for an
// object without vertices.
std::string KrdCatalogueClipText(const TEditObj& obj);

// --- spreadsheet copy -------------------------------------------------------
// The whole table: CR, the header, per vertex CR and its row (number, X, Y,
// then the side's length and direction except after a line's last vertex),
// a final CR; TAB between cells. Empty for an object without vertices.
std::string KrdSpreadsheetText(const TEditObj& obj);
// A selected block of grid cells as they stand: TAB between the cells of a
// row, CR between rows, none after the last.
std::string KrdCellsText(const std::vector<std::vector<std::string>>& rows);

// --- paste ------------------------------------------------------------------
// Inserts after the current vertex, one per line (lines split at CR LF, CR
// or LF), the first two fields of the line (blanks and control characters
// separate fields, double quotes group; the first "," of a field reads as
// "."), each made current. A line with fewer than two fields shows the
// two-numbers message and the next line follows; a field that does not
// convert shows the number-format message and ends the paste. Messages go
// through ShowMessage. Nothing for an empty text. Returns the number of
// vertices inserted.
int PasteKoordText(TEditObj& obj, const std::string& text);

// --- catalogue print ----------------------------------------------------------
// The linked record of the printed object, read by the object-name dialog
// of the print. Not owned; none when the printed object has no locator.
// Whoever closes the map sets it to none.
extern LinkedTableSet* KrdPrintDataSet;

// The geo object the print gets: the vertices (empty point names) with
// their sides, the open-line flag for a line. With a locator it sets
// KrdPrintDataSet to the object's linked record and, when krdField1 is not
// blank, takes number and name from the fields krdField1 and krdField2;
// without one KrdPrintDataSet becomes none and number and name stay as a
// new geo object has them.
std::unique_ptr<TGeoObj> MakeKrdPrintObject(TEditObj& obj, const std::string& krdField1,
                                            const std::string& krdField2);

// The catalogue print itself lives above the tools; the program installs it
// at start-up. It gets a non-empty list and the map to draw with, runs
// modally, and the list is freed after it returns.
using KrdPrintHandler = std::function<void(std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj* map)>;
void SetKrdPrintHandler(KrdPrintHandler handler);
// MakeKrdPrintObject, then the installed print with a one-object list;
// without an installed print only the object is made and dropped.
void PrintKoordCatalogue(TEditObj& obj, TMapObj* map, const std::string& krdField1,
                         const std::string& krdField2);
// qview
// The installed print over a list of objects made elsewhere (a query's
// result): nothing for an empty list or without an installed print. The
// printed objects carry no linked record.
void PrintKoordObjects(std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj* map);
// end qview
