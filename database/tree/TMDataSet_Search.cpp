// Searches over a dataset's records: by the fields' filters, by a typed value,
// search-and-replace in a field, the map-link mark and the link files.
#include "database/tree/TMDataSet.h"

#include "database/tree/TMField.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"

#include <QString>

#include <optional>

namespace {

// Upper case letter by letter (Cyrillic too), so that a position in the
// upper-cased text is the same position in the text.
QString UpperByLetter(const QString& text)
{
    QString upper = text;
    // QString::toUpper may lengthen a text, as when ß becomes SS, and each later position would
    // shift. QChar::toUpper gives one character for one.
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The numbers here and in IsFloatOrDateType are values of FieldType, to which LocateByText casts
// them.
bool IsIntegerType(int type)
{
    return type == 2 || type == 3 || type == 4 || type == 14 || type == 25;
}

bool IsFloatOrDateType(int type)
{
    return type == 6 || type == 7 || type == 9 || type == 10 || type == 11;
}

} // namespace

// True when the current record meets the filter text of each field shown in the search; fields
// with no filter text set no condition. A filter matches anywhere in the value and without regard
// to case: "ива" accepts "Иванов". With no search fields nothing matches.
bool TMDataSet::MatchFilter()
{
    const int count = FFields->GetSearchFieldCount();
    if (!GetActive() || count == 0)
        return count > 0;
    for (int i = 0; i < FFields->GetCount(); ++i) {
        TMField* field = FFields->GetField(i);
        if (!field || !field->GetViewOnFind() || field->FilterText.empty())
            continue;
        if (!UpperByLetter(Q(field->GetAsString())).contains(UpperByLetter(Q(field->FilterText))))
            return false;
    }
    return true;
}

// Tests the current record before it moves, so to go on from a record already found the caller
// must call Next first. When nothing is found the dataset is left at its end.
bool TMDataSet::FindNext()
{
    if (!GetActive())
        return false;
    for (;;) {
        if (MatchFilter())
            return true;
        if (GetEof())
            return false;
        Next();
        // Next on the last record stays there: the end is reached.
        if (GetEof())
            return false;
    }
}

// Replaces the text in one field over all records and returns how many records were changed. The
// right to modify is tested twice, before opening from the object's settings and after it from the
// opened dataset.
int32_t TMDataSet::SearchAndReplace(TMField* field, const TReplaceInfo& info, const TReplaceProgress* progress)
{
    if (!field)
        return 0;
    const std::string refused = "Набор данных " + GetFullName() + " изменять нельзя!";
    if (GetReadOnly() || !KindCanModify()) {
        ShowWarning(refused);
        return 0;
    }
    if (!GetActive())
        Open();
    if (!GetActive()) {
        ShowError("Ошибка подключния к набору данных " + GetFullName() + "!");
        return 0;
    }
    // A table file that opened read-only.
    if (!CanModify()) {
        ShowWarning(refused);
        return 0;
    }
    First();
    const bool report = progress && progress->Usable();
    if (report)
        progress->Start(GetRecordCount(), "Поиск и замена в поле " + field->GetName());
    const QString find = info.CaseIgnore ? UpperByLetter(Q(info.FindText)) : Q(info.FindText);
    const QString replacement = Q(info.ReplaceText);
    int32_t changed = 0;
    int32_t passed = 0;
    while (!GetEof()) {
        const QString value = Q(field->GetAsString());
        const QString compared = info.CaseIgnore ? UpperByLetter(value) : value;
        std::optional<QString> result;
        if (info.FindFull) {
            // The full comparison also accepts an empty search text, which then fills the empty
            // values.
            if (compared == find)
                result = replacement;
        } else if (!find.isEmpty()) {
            // An empty search text finds nothing.
            const qsizetype at = compared.indexOf(find);
            if (info.FindOnStart) {
                // The text before the match is empty here, so only the rest is kept: with "ab"
                // replaced by "x", "abcd" becomes "xcd" and "cab" stays.
                if (at == 0)
                    result = replacement + value.mid(find.size());
            } else if (at >= 0) {
                // Only the first match in a value is replaced: "cabab" becomes "cxab". The
                // position comes from the upper-cased text but cuts the original, so the untouched
                // letters keep their case.
                result = value.left(at) + replacement + value.mid(at + find.size());
            }
        }
        if (result) {
            // Each record is posted by itself; an exception here ends the walk with the earlier
            // records already changed.
            Edit();
            field->SetAsString(result->toStdString());
            Post();
            ++changed;
        }
        Next();
        ++passed;
        if (report)
            progress->Step(passed);
    }
    if (report)
        progress->Finish();
    return changed;
}

// Writes the mark into the map-link fields of the current record, in one edit and one post. A
// failure cancels the edit and is not reported to the caller.
void TMDataSet::SetRecordLink(bool value)
{
    if (GetReadOnly() || !KindCanModify())
        return;
    std::vector<TMField*> marks;
    for (int i = 0; i < FFields->GetCount(); ++i) {
        TMField* field = FFields->GetField(i);
        if (field && field->GetProperty().GetIsMapLink())
            marks.push_back(field);
    }
    if (marks.empty())
        return;
    try {
        Edit();
        for (TMField* field : marks)
            field->SetAsBoolean(value);
        Post();
    } catch (const std::exception&) {
        try {
            Cancel();
        } catch (const std::exception&) {
            // Nothing was being edited.
        }
    }
}

// The search starts from the first record, so the dataset moves even when nothing is found.
// Errors, such as a text that is no number, give false.
bool TMDataSet::LocateByText(const std::string& fieldName, const std::string& text)
{
    TMField* field = FieldByName(fieldName);
    if (!field)
        return false;
    try {
        First();
        const int type = field->FieldType();
        QVariant key;
        LocateOptions options = 0;
        if (IsIntegerType(type) || IsFloatOrDateType(type)) {
            // A blank text is no number or date.
            if (Trim(text).empty())
                return false;
            key = ParseFieldValue(static_cast<::FieldType>(type), Trim(text));
        } else if (type == 5) {
            // Only "true", in either case, means true; any other text looks for false.
            key = UpperByLetter(Q(text)) == QStringLiteral("TRUE");
        } else {
            // Text needs only its beginning to match: "ив" finds "Иванов".
            key = Q(text);
            options = LocateCaseInsensitive | LocatePartialKey;
        }
        return Locate(field->DataName(), key, options);
    } catch (const std::exception&) {
        return false;
    }
}

// The two lists run in parallel: the value at an index belongs to the name at that index. Blank
// links are left out of both.
void TMDataSet::GetLinkFiles(TStringList& names, TStringList& values)
{
    names.Clear();
    values.Clear();
    if (!GetActive())
        return;
    for (int i = 0; i < FFields->GetCount(); ++i) {
        TMField* field = FFields->GetField(i);
        if (!field || !field->IsLink())
            continue;
        const std::string value = field->GetAsString();
        if (Trim(value).empty())
            continue;
        names.Add(field->GetName());
        values.Add(value);
    }
}
