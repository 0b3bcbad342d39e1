/*
 * Helpers for message boxes, font charsets, unit conversion, file dates and folder paths. The
 * boxes pass their text on to the platform's UI hooks and ignore the help context. The charset
 * functions share one constant table, whose order defines the indexes they exchange with a list of
 * names.
 */
#include "foundation/drawing/MObjectHelpers.h"

#include "platform/core/Numbers.h"
#include "platform/core/TStringList.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"

namespace {

struct CharsetEntry {
    int Code;
    const char* Name;
};

// The names are shown to the user as they stand, the typo of entry 1 and the
// trailing blank of entry 15 included.
constexpr CharsetEntry CHARSETS[CHARSET_COUNT] = {
    {0, "набор символов ANSI"},
    {1, "стандатный набор символов"},
    {204, "русский набор символов"},
    {2, "знаки и картинки"},
    {77, "набор символов для Macintosh"},
    {128, "набор символов Japanese shift-JIS"},
    {129, "набор символов Korean (Wansung)"},
    {130, "набор символов Korean (Johab)"},
    {134, "китайский набор символов (mainland china)"},
    {136, "китайский набор символов (Taiwanese)"},
    {161, "греческий набор символов"},
    {162, "турецкий набор символов"},
    {163, "вьетнамский набор символов"},
    {177, "набор символов Hebrew"},
    {178, "арабский набор символов"},
    {186, "прибалтийский "},
    {222, "набор символов Thai"},
    {238, "восточноевропейский набор символов"},
    {255, "набор символов OEM (dos)"},
};

} // namespace

void InfoBox(const std::string& message, int)
{
    ShowMessage(message);
}

void WarningBox(const std::string& message, int)
{
    ShowWarning(message);
}

void ErrorBox(const std::string& message, int)
{
    ShowError(message);
}

bool ConfirmOkCancel(const std::string& message, int)
{
    // Any result other than Ok counts as a refusal.
    return AskQuestion(message, DialogButtons::OkCancel, MessageKind::Information) == DialogResult::Ok;
}

int CharsetToIndex(int charset)
{
    // Code 204 is found at index 2. An unlisted code gives -1, which IndexToCharset turns into 1,
    // so such a code does not survive the round trip.
    for (int i = 0; i < CHARSET_COUNT; ++i)
        if (CHARSETS[i].Code == charset)
            return i;
    return -1;
}

int IndexToCharset(int index)
{
    return index >= 0 && index < CHARSET_COUNT ? CHARSETS[index].Code : 1;
}

void GetCharsetNames(TStringList& strings)
{
    strings.Clear();
    // Adding in table order makes each position in the list the index that IndexToCharset expects.
    for (const CharsetEntry& entry : CHARSETS)
        strings.Add(entry.Name);
}

int32_t MMToPixels(double mm, double pixelsPerMM)
{
    // Rounding loses up to half a pixel: 10 mm at 3.78 pixels per mm is 37.8, so 38, which
    // PixelsToMM turns back into about 10.05 mm.
    return RoundToInt(mm * pixelsPerMM);
}

double PixelsToMM(double pixels, double pixelsPerMM)
{
    return pixels / pixelsPerMM;
}

TDateTime GetFileDateTime(const std::string& fileName)
{
    std::optional<double> t = FileModTime(fileName);
    return t ? UnixToDateTime(*t) : 0.0;
}

std::string AddTrailingBackslash(const std::string& path)
{
    // An empty path must stay empty, since a lone backslash would point a relative name at the
    // root of the drive.
    if (path.empty() || path.back() == '\\')
        return path;
    return path + "\\";
}
