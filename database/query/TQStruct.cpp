#include "database/query/TQStruct.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/RecordConditions.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <charconv>

namespace {

// The value takes a length byte and 250 characters in the record, so the
// record's layout adds up to 288 bytes.
constexpr int COLUMN_RECORD = 1 + TQPole::COLUMN_CAPACITY;
constexpr int VALUE_RECORD = 1 + TQPole::VALUE_CAPACITY;
static_assert(COLUMN_RECORD + 1 + 1 + VALUE_RECORD + 4 == TQPole::STORED_SIZE);

enum class TestKind { Passes, Text, Number, Date };

TestKind KindOf(uint8_t fieldKind)
{
    switch (fieldKind) {
    case POLE_STRING:
        return TestKind::Text;
    case POLE_NUMBER:
    case POLE_COMPUTED:
        return TestKind::Number;
    case POLE_DATE:
    case POLE_TIME:
    case POLE_DATETIME:
        return TestKind::Date;
    default:
        return TestKind::Passes;
    }
}

// One unsigned decimal of 1 to maxDigits digits at text[pos]; pos moves past it.
bool TakeNumber(std::string_view text, size_t& pos, int maxDigits, int& value)
{
    const char* begin = text.data() + pos;
    const char* end = text.data() + std::min(text.size(), pos + size_t(maxDigits));
    auto [p, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || p == begin || *begin == '-' || *begin == '+')
        return false;
    pos += size_t(p - begin);
    return true;
}

bool TakeChar(std::string_view text, size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// "hh:nn" or "hh:nn:ss" from pos to the end of the text.
bool ParseTime(std::string_view text, size_t pos, TDateTime& value)
{
    int h = 0, n = 0, s = 0;
    if (!TakeNumber(text, pos, 2, h) || !TakeChar(text, pos, ':') || !TakeNumber(text, pos, 2, n))
        return false;
    if (TakeChar(text, pos, ':') && !TakeNumber(text, pos, 2, s))
        return false;
    if (pos != text.size() || h > 23 || n > 59 || s > 59)
        return false;
    value = EncodeTime(h, n, s);
    return true;
}

// "dd.mm.yyyy", optionally followed by blanks and a time; or a time alone.
// Two-digit years count from 2000, as dates typed elsewhere in the program.
bool TryTextToDateTime(const std::string& text, TDateTime& value)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    if (t.find('.') == std::string::npos)
        return ParseTime(t, 0, value);
    size_t pos = 0;
    int d = 0, m = 0, y = 0;
    if (!TakeNumber(t, pos, 2, d) || !TakeChar(t, pos, '.') || !TakeNumber(t, pos, 2, m) ||
        !TakeChar(t, pos, '.') || !TakeNumber(t, pos, 4, y))
        return false;
    if (y < 100)
        y += 2000;
    TDateTime date = 0;
    try {
        date = EncodeDate(y, m, d);
    } catch (const EConvertError&) {
        return false;
    }
    if (pos == t.size()) {
        value = date;
        return true;
    }
    if (t[pos] != ' ')
        return false;
    while (pos < t.size() && t[pos] == ' ')
        ++pos;
    TDateTime time = 0;
    if (!ParseTime(t, pos, time))
        return false;
    value = date + time;
    return true;
}

TDateTime TextToDateTime(const std::string& text)
{
    TDateTime v = 0;
    if (!TryTextToDateTime(text, v))
        throw EConvertError("'" + text + "' - неверная дата и время");
    return v;
}

// The order comparisons of texts, numbers and dates; an operator code
// outside 0 to 5 gives `otherCode`.
template <class T>
bool CompareByOperator(uint8_t op, const T& t, const T& v, bool otherCode)
{
    switch (op) {
    case QOP_NOT_EQUAL:
        return t != v;
    case QOP_LESS:
        return t < v;
    case QOP_EQUAL:
        return t == v;
    case QOP_GREATER:
        return t > v;
    case QOP_LESS_EQUAL:
        return t <= v;
    case QOP_GREATER_EQUAL:
        return t >= v;
    default:
        return otherCode;
    }
}

} // namespace

// --- TQPole --------------------------------------------------------------------

TQPole::TQPole(TObjectList* owner) : TStreamObject(owner) {}

TQPole::~TQPole() = default;

void TQPole::SetValue(const std::string& value)
{
    FValue = Utf8Left(value, size_t(VALUE_CAPACITY));
    FPrepared = false;
    SetModified();
}

void TQPole::SetField(TDBPole* field)
{
    FField = field;
    FPrepared = false;
}

void TQPole::BindField(TDBPole* field)
{
    SetField(field);
    ColumnName = field ? Utf8Left(field->ColumnName, size_t(COLUMN_CAPACITY)) : std::string();
    SetModified();
}

void TQPole::SetOption(uint32_t bit, bool on)
{
    Options = on ? (Options | bit) : (Options & ~bit);
    SetModified();
}

void TQPole::Prepare()
{
    FPrepared = false;
    FValue = Utf8Left(Trim(FValue), size_t(VALUE_CAPACITY));
    const uint8_t kind = FField ? FField->Kind : uint8_t(POLE_UNKNOWN);
    // Only a condition that filters compares its value: a number or date
    // field taken into the query just for its column needs none, and an
    // empty value there must not stop the run.
    FNumber = 0;
    FDate = 0;
    switch (GetFilter() ? KindOf(kind) : TestKind::Passes) {
    case TestKind::Number:
        FNumber = StrToFloat(FValue);
        break;
    case TestKind::Date:
        FDate = TextToDateTime(FValue);
        break;
    default:
        break;
    }
    // Upper-cased into the copy the test compares, never into the value: a
    // later case-sensitive test still sees what the user typed.
    FValueBytes = GetCaseSensitive() ? Utf8ToBytes(FValue, CodePage::Ansi) : ConditionBytes(FValue);
    FPreparedKind = kind;
    FPreparedOptions = Options;
    FPrepared = true;
}

bool TQPole::Test(const std::string& text)
{
    if (!GetFilter())
        return true;
    const uint8_t kind = FField ? FField->Kind : uint8_t(POLE_UNKNOWN);
    if (!FPrepared || kind != FPreparedKind || ((Options ^ FPreparedOptions) & (QPOLE_CASE_SENSITIVE | QPOLE_FILTER)) != 0)
        Prepare();
    switch (KindOf(kind)) {
    case TestKind::Text: {
        const std::string t = GetCaseSensitive() ? Utf8ToBytes(Trim(text), CodePage::Ansi) : ConditionBytes(Trim(text));
        const std::string& v = FValueBytes;
        // Without "строка целиком", "равно" and "не равно" look for the value
        // inside the text; an empty value occurs in no text.
        if (!HasOption(QPOLE_ALL_WORD) && (Operator == QOP_EQUAL || Operator == QOP_NOT_EQUAL)) {
            const bool occurs = !v.empty() && t.find(v) != std::string::npos;
            return Operator == QOP_EQUAL ? occurs : !occurs;
        }
        // std::string compares its chars as unsigned bytes: ordinal CP1251.
        return CompareByOperator(Operator, t, v, true);
    }
    case TestKind::Number: {
        const std::string t = Trim(text);
        // A field without a value has nothing to compare: no operator holds.
        if (t.empty())
            return false;
        return CompareByOperator(Operator, StrToFloat(t), FNumber, false);
    }
    case TestKind::Date: {
        const std::string t = Trim(text);
        if (t.empty())
            return false;
        return CompareByOperator(Operator, TextToDateTime(t), FDate, false);
    }
    default:
        return true;
    }
}

void TQPole::LoadFromStream(Stream& stream)
{
    // Read whole first: a short record leaves the condition as it was.
    stream.Require(int64_t(STORED_SIZE));
    ColumnName = stream.ReadShortString(COLUMN_CAPACITY);
    SortOrder = stream.ReadU8();
    Operator = stream.ReadU8();
    FValue = stream.ReadShortString(VALUE_CAPACITY);
    Options = stream.ReadU32();
    FField = nullptr;
    FPrepared = false;
    SetModified(false);
}

void TQPole::SaveToStream(Stream& stream)
{
    stream.WriteShortString(ColumnName, COLUMN_CAPACITY);
    stream.WriteU8(SortOrder);
    stream.WriteU8(Operator);
    stream.WriteShortString(FValue, VALUE_CAPACITY);
    stream.WriteU32(Options);
}

// --- TQStruct ------------------------------------------------------------------

TQStruct::TQStruct()
{
    SetListCode(LC_QUERY);
}

TQStruct::~TQStruct() = default;

TDataBaseSet* TQStruct::GetDataBaseSet()
{
    TDataBaseSet* set = nullptr;
    if (!FDataFileName.empty()) {
        if (auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets))
            set = registry->FindByFileName(FDataFileName);
    }
    ResolveFields(set);
    return set;
}

void TQStruct::SetDataBaseSet(TDataBaseSet* set)
{
    FDataFileName = set ? set->DataFileName() : std::string();
    FOptions &= ~QUERY_RESERVED;
    ResolveFields(set);
    FModified = true;
}

void TQStruct::SetDataFileName(const std::string& name)
{
    FDataFileName = name;
    FModified = true;
}

void TQStruct::SetName(const std::string& name)
{
    FName = name;
    FModified = true;
}

void TQStruct::SetOptions(uint32_t options)
{
    FOptions = options;
    FModified = true;
}

void TQStruct::SetIgnoreEmpty(bool on)
{
    SetOptions(on ? (FOptions | QUERY_IGNORE_EMPTY) : (FOptions & ~QUERY_IGNORE_EMPTY));
}

void TQStruct::SetInContour(bool on)
{
    SetOptions(on ? (FOptions | QUERY_IN_CONTOUR) : (FOptions & ~QUERY_IN_CONTOUR));
}

TQPole* TQStruct::GetCondition(int index) const
{
    return static_cast<TQPole*>(Items(index));
}

TQPole* TQStruct::InsertCondition(int index, std::unique_ptr<TQPole> condition)
{
    TQPole* raw = condition.get();
    raw->SetOwner(this);
    Insert(index, std::move(condition));
    return raw;
}

TQPole* TQStruct::AddCondition(std::unique_ptr<TQPole> condition)
{
    return InsertCondition(Count(), std::move(condition));
}

void TQStruct::ResolveFields(TDataBaseSet* set)
{
    for (int i = 0; i < Count(); ++i) {
        TQPole* condition = GetCondition(i);
        condition->SetField(set ? set->FindFieldByColumnName(condition->ColumnName) : nullptr);
    }
}

TDataBaseSet* TQStruct::PrepareConditions()
{
    TDataBaseSet* set = GetDataBaseSet();
    for (int i = 0; i < Count(); ++i)
        GetCondition(i)->Prepare();
    return set;
}

int32_t TQStruct::HeaderSize() const
{
    // Each string: int32 (length + 1), the bytes, the NUL; then the options.
    return int32_t(Utf8ToBytes(FName).size() + 5 + Utf8ToBytes(FDataFileName).size() + 5 + 4);
}

void TQStruct::PackHeader()
{
    PutStr(FName);
    PutStr(FDataFileName);
    PutValue(FOptions);
}

void TQStruct::UnpackHeader()
{
    // A header shorter than ours leaves what it lacks at a new query's values.
    FName.clear();
    FDataFileName.clear();
    FOptions = QUERY_IGNORE_EMPTY;
    if (GetStr(FName) || GetStr(FDataFileName))
        return;
    GetValue(FOptions);
}

std::unique_ptr<TObject> TQStruct::NewItem()
{
    return std::make_unique<TQPole>(this);
}
