/*
 * Converts field values between text and QVariant, and runs the life of a dataset: opening,
 * walking, editing, searching, bookmarks and notices. DataField holds no value of its own; it
 * reads and writes through its dataset, which answers from the edit buffer or from the current
 * record. The storage is reached through the Internal methods, with records numbered from 1 and 0
 * meaning no record. Moves, searches and inserts first call CheckBrowseMode, which settles a
 * pending edit. Most changes end in Notify, which tells the subscribers or holds the news while
 * controls are disabled.
 */
#include "platform/db/DataSet.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"

#include <QRegularExpression>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Without a precision argument to_chars writes the shortest text that reads back as the same
// double, so 0.1 stays "0.1". It also ignores the locale.
std::string ShortestNumber(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

[[noreturn]] void BadValue(const std::string& text, const char* what)
{
    throw EDatabaseError(Quoted(text) + " — " + what);
}

// A date-time with the wall-clock date and time of any QDateTime, in UTC,
// so that no zone rule moves it.
QDateTime Naive(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }
QDateTime Naive(const QDateTime& dt) { return Naive(dt.date(), dt.time()); }

QDate ParseDate(const QString& text)
{
    // The forms are tried in order and the first valid one wins; "2024-03-05" falls through to the
    // third. An invalid QDate tells the caller that none fitted.
    for (const char* form : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(form));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime ParseTime(const QString& text)
{
    for (const char* form : {"hh:mm:ss", "h:mm:ss", "hh:mm:ss.zzz", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(form));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime ParseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    // The first blank or "T" parts date from time: "2024-03-05T10:20" gives "2024-03-05" and
    // "10:20". Without a gap the text must be a date and gets midnight, so a time alone is
    // refused.
    const qsizetype gap = s.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (gap < 0) {
        const QDate d = ParseDate(s);
        return d.isValid() ? Naive(d, QTime(0, 0)) : QDateTime();
    }
    const QDate d = ParseDate(s.left(gap));
    const QTime t = ParseTime(s.mid(gap + 1).trimmed());
    return d.isValid() && t.isValid() ? Naive(d, t) : QDateTime();
}

bool ParseInteger(const std::string& text, long long& value)
{
    const std::string t = Trim(text);
    const char* begin = t.data();
    // from_chars does not accept a leading "+", so it is stepped over here.
    if (!t.empty() && t[0] == '+')
        ++begin;
    auto res = std::from_chars(begin, t.data() + t.size(), value);
    // The whole text must be used up, so "12a" fails; a number too big for long long fails through
    // ec.
    return !t.empty() && res.ec == std::errc() && res.ptr == t.data() + t.size();
}

void IntegerRange(FieldType type, long long& lo, long long& hi)
{
    switch (type) {
    case FieldType::Smallint: lo = -32768; hi = 32767; break;
    case FieldType::Word: lo = 0; hi = 65535; break;
    case FieldType::Largeint:
        lo = std::numeric_limits<long long>::min();
        hi = std::numeric_limits<long long>::max();
        break;
    // The remaining types share the range of int, which is what lets IntegerValue store them as
    // int.
    default:
        lo = std::numeric_limits<int>::min();
        hi = std::numeric_limits<int>::max();
        break;
    }
}

// Checks the range before narrowing, so a value that does not fit raises an error instead of being
// cut: 40000 is refused for Smallint and accepted for Word. The text in shown serves only the
// error message.
QVariant IntegerValue(FieldType type, long long v, const std::string& shown)
{
    long long lo = 0, hi = 0;
    IntegerRange(type, lo, hi);
    if (v < lo || v > hi)
        BadValue(shown, "значение вне допустимого диапазона");
    if (type == FieldType::Largeint)
        return QVariant(qlonglong(v));
    return QVariant(int(v));
}

bool ParseBoolean(const std::string& text, bool& value)
{
    // The whole word must match after trimming and upper-casing; on other text the result is false
    // and value stays as it was.
    const std::string t = AnsiUpperCase(Trim(text));
    if (t == "TRUE" || t == "T" || t == "Y" || t == "YES" || t == "1") {
        value = true;
        return true;
    }
    if (t == "FALSE" || t == "F" || t == "N" || t == "NO" || t == "0") {
        value = false;
        return true;
    }
    return false;
}

bool IsStringVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// The text of a value by its own QVariant type, in the program's forms.
std::string VariantText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "True" : "False";
    case QMetaType::Double:
    case QMetaType::Float: return ShortestNumber(v.toDouble());
    case QMetaType::QDate: return FormatFieldValue(FieldType::Date, v);
    case QMetaType::QTime: return FormatFieldValue(FieldType::Time, v);
    case QMetaType::QDateTime: return FormatFieldValue(FieldType::DateTime, v);
    case QMetaType::QByteArray: return v.toByteArray().toStdString();
    default: return v.toString().toStdString();
    }
}

std::vector<std::string> SplitNames(const std::string& names)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The "<=" lets the last piece be read even when it is empty; start then passes the size and
    // ends the loop. Empty names are dropped, so "A; ;B" gives A and B.
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos)
            end = names.size();
        std::string name = Trim(names.substr(start, end - start));
        if (!name.empty())
            out.push_back(name);
        start = end + 1;
    }
    return out;
}

// Expects both values to be non-null, because a null would compare as 0, false or an empty text.
// FindRecord deals with nulls before it calls this.
bool SameValue(FieldType type, const QVariant& a, const QVariant& b)
{
    if (IsIntegerFieldType(type))
        return a.toLongLong() == b.toLongLong();
    if (IsRealFieldType(type))
        return a.toDouble() == b.toDouble();
    switch (type) {
    case FieldType::Boolean: return a.toBool() == b.toBool();
    case FieldType::Date: return a.toDate() == b.toDate();
    case FieldType::Time: return a.toTime() == b.toTime();
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        // Date and time are compared apart, so two values with the same wall-clock reading are
        // equal whatever their zones.
        return x.date() == y.date() && x.time() == y.time();
    }
    default:
        if (IsBinaryFieldType(type))
            return a.toByteArray() == b.toByteArray();
        return VariantText(a) == VariantText(b);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Value forms

std::string FormatFieldValue(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (IsIntegerFieldType(type)) {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        // A value that does not convert is shown as it is stored rather than as 0.
        return ok ? std::to_string(v) : VariantText(value);
    }
    switch (type) {
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::FMTBcd: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? ShortestNumber(v) : VariantText(value);
    }
    case FieldType::Currency: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // Money is shown with two decimals, unlike the other reals: 1234.5 gives "1234.50".
        return ok ? Format("%.2f", v) : VariantText(value);
    }
    case FieldType::Boolean:
        // QVariant::toBool would take a text such as "N" for true, so texts go through
        // ParseBoolean, and a text it does not know is shown unchanged.
        if (IsStringVariant(value)) {
            bool b = false;
            return ParseBoolean(value.toString().toStdString(), b) ? (b ? "True" : "False") : VariantText(value);
        }
        return value.toBool() ? "True" : "False";
    case FieldType::Date: {
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")).toStdString() : VariantText(value);
    }
    case FieldType::Time: {
        const QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")).toStdString() : VariantText(value);
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        // A bare date in a date-time field is shown without a time of day, not with an added
        // 00:00:00.
        if (value.typeId() == QMetaType::QDate)
            return FormatFieldValue(FieldType::Date, value);
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return VariantText(value);
        return (dt.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
                + dt.time().toString(QStringLiteral("hh:mm:ss")))
            .toStdString();
    }
    default:
        return VariantText(value);
    }
}

// Turns typed text into the QVariant type that the field keeps, or raises EDatabaseError. Empty
// text means null for every type. The order of the checks matters: text and binary fields are
// served before the test for blanks, so a text of two blanks is kept there but becomes null in a
// number or date field.
QVariant ParseFieldValue(FieldType type, const std::string& text)
{
    if (text.empty())
        return {};
    if (IsTextFieldType(type))
        return QVariant(QString::fromStdString(text));
    if (IsBinaryFieldType(type))
        return QVariant(QByteArray::fromStdString(text));
    if (Trim(text).empty())
        return {};
    if (IsIntegerFieldType(type)) {
        long long v = 0;
        if (!ParseInteger(text, v))
            BadValue(text, "неверное целое значение");
        return IntegerValue(type, v, text);
    }
    if (IsRealFieldType(type)) {
        double v = 0;
        // The finite check keeps infinity and NaN out of real fields even if the conversion
        // accepts them.
        if (!TryStrToFloat(text, v) || !std::isfinite(v))
            BadValue(text, "неверное число");
        return QVariant(v);
    }
    // ParseDate and ParseTime match their forms exactly, so the outer blanks must go first.
    const QString s = QString::fromStdString(Trim(text));
    switch (type) {
    case FieldType::Boolean: {
        bool b = false;
        if (!ParseBoolean(text, b))
            BadValue(text, "неверное логическое значение");
        return QVariant(b);
    }
    case FieldType::Date: {
        const QDate d = ParseDate(s);
        if (!d.isValid())
            BadValue(text, "неверная дата");
        return QVariant(d);
    }
    case FieldType::Time: {
        const QTime t = ParseTime(s);
        if (!t.isValid())
            BadValue(text, "неверное время");
        return QVariant(t);
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = ParseDateTime(s);
        if (!dt.isValid())
            BadValue(text, "неверные дата и время");
        return QVariant(dt);
    }
    default:
        return QVariant(QString::fromStdString(text));
    }
}

// Brings a value of any QVariant type to the one the field keeps. SetCurrentFieldValue uses it for
// every write and FindRecord for its non-text keys, so stored and searched values take the same
// form. A value that cannot be converted raises EDatabaseError.
QVariant CoerceFieldValue(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Texts follow the rules of ParseFieldValue, so a blank text becomes null for a number here
    // too.
    if (IsStringVariant(value) && !IsTextFieldType(type) && !IsBinaryFieldType(type))
        return ParseFieldValue(type, value.toString().toStdString());
    if (IsTextFieldType(type)) {
        const std::string t = VariantText(value);
        // An empty text is stored as null, as ParseFieldValue does it.
        return t.empty() ? QVariant() : QVariant(QString::fromStdString(t));
    }
    if (IsBinaryFieldType(type))
        return QVariant(value.toByteArray());
    if (IsIntegerFieldType(type)) {
        const std::string shown = VariantText(value);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // Reals are rounded, not cut; in the default rounding mode a half goes to the even
            // neighbour, so 2.5 gives 2 and 3.5 gives 4.
            const double d = std::nearbyint(value.toDouble());
            // Casting a double outside the range of long long is undefined. The bound 9.2e18 lies
            // just inside the limit of about 9.22e18, so the cast below is defined; IntegerValue
            // then applies the field's own range.
            if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
                BadValue(shown, "значение вне допустимого диапазона");
            return IntegerValue(type, static_cast<long long>(d), shown);
        }
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            BadValue(shown, "неверное целое значение");
        return IntegerValue(type, v, shown);
    }
    if (IsRealFieldType(type)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            BadValue(VariantText(value), "неверное число");
        return QVariant(v);
    }
    switch (type) {
    case FieldType::Boolean:
        // Dates and times are refused with an error instead of being read as false.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime
            || value.typeId() == QMetaType::QDateTime)
            BadValue(VariantText(value), "неверное логическое значение");
        return QVariant(value.toBool());
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        if (value.typeId() == QMetaType::QDate)
            return value;
        // BadValue does not return, so control cannot run on into the next case.
        BadValue(VariantText(value), "неверная дата");
    case FieldType::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().time());
        if (value.typeId() == QMetaType::QTime)
            return value;
        BadValue(VariantText(value), "неверное время");
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        // Keeps the wall-clock reading and drops the zone: 10:00 in any zone is stored as 10:00
        // UTC.
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(Naive(value.toDateTime()));
        if (value.typeId() == QMetaType::QDate)
            return QVariant(Naive(value.toDate(), QTime(0, 0)));
        BadValue(VariantText(value), "неверные дата и время");
    default:
        return value;
    }
}

// ---------------------------------------------------------------------------
// DataField

DataField::DataField(DataSet& owner, int index, FieldDesc desc)
    : FOwner(owner), FIndex(index), FDesc(std::move(desc)),
      FAlignment(IsIntegerFieldType(FDesc.Type) || IsRealFieldType(FDesc.Type) ? FieldAlignment::Right
                                                                                 : FieldAlignment::Left)
{
}

bool DataField::IsNull() const
{
    const QVariant v = AsVariant();
    return !v.isValid() || v.isNull();
}

// Asks the dataset at every call, so the same field object follows the current record and the edit
// buffer.
QVariant DataField::AsVariant() const { return FOwner.CurrentFieldValue(FIndex); }

std::string DataField::AsText() const { return FOwner.CurrentFieldText(FIndex); }

// Null reads as 0, so a caller that must tell the two apart needs IsNull. Otherwise the rules of
// CoerceFieldValue hold: 2.5 gives 2, and a text that is no number raises EDatabaseError.
int DataField::AsInteger() const
{
    const QVariant v = AsVariant();
    if (!v.isValid() || v.isNull())
        return 0;
    return CoerceFieldValue(FieldType::Integer, v).toInt();
}

double DataField::AsFloat() const
{
    const QVariant v = AsVariant();
    if (!v.isValid() || v.isNull())
        return 0.0;
    return CoerceFieldValue(FieldType::Float, v).toDouble();
}

bool DataField::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (!v.isValid() || v.isNull())
        return false;
    // Texts are judged by their first letter alone, more loosely than in ParseBoolean: "10" is
    // true here, and any other beginning is false without an error.
    if (IsStringVariant(v)) {
        const std::string t = AnsiUpperCase(Trim(v.toString().toStdString()));
        return t.rfind('T', 0) == 0 || t.rfind('Y', 0) == 0 || t.rfind('1', 0) == 0 || t.rfind("Д", 0) == 0;
    }
    return CoerceFieldValue(FieldType::Boolean, v).toBool();
}

QDateTime DataField::AsDateTime() const
{
    const QVariant v = AsVariant();
    if (!v.isValid() || v.isNull())
        return {};
    // CoerceFieldValue refuses a bare time for a date-time, so it is handled first and placed on
    // 30.12.1899, day zero of OLE Automation dates.
    if (v.typeId() == QMetaType::QTime)
        return Naive(QDate(1899, 12, 30), v.toTime());
    return CoerceFieldValue(FieldType::DateTime, v).toDateTime();
}

void DataField::SetAsVariant(const QVariant& value) { FOwner.SetCurrentFieldValue(FIndex, value); }
// The text is parsed before the dataset checks its state, so a bad text raises its own error even
// outside an edit.
void DataField::SetAsText(const std::string& text) { FOwner.SetCurrentFieldValue(FIndex, ParseFieldValue(FDesc.Type, text)); }
void DataField::SetAsInteger(int value) { SetAsVariant(QVariant(value)); }
void DataField::SetAsFloat(double value) { SetAsVariant(QVariant(value)); }
void DataField::SetAsBoolean(bool value) { SetAsVariant(QVariant(value)); }
void DataField::SetAsDateTime(const QDateTime& value) { SetAsVariant(value.isValid() ? QVariant(value) : QVariant()); }
void DataField::Clear() { SetAsVariant(QVariant()); }

// ---------------------------------------------------------------------------
// DataSet: opening

DataSet::DataSet() = default;
DataSet::~DataSet() = default;

void DataSet::Open()
{
    if (Active())
        return;
    // The loop runs over a copy, because a handler may add or remove handlers and so move the list
    // under it. A handler removed meanwhile is still called in this round. The other handler and
    // subscriber loops work the same way.
    for (const Handler& h : std::vector<Handler>(FHandlers))
        if (h.Event == DataSetEvent::BeforeOpen)
            h.Fn(*this);
    // Runs before any member changes, so an error here leaves the dataset closed.
    std::vector<FieldDesc> descs = InternalOpen();
    FFields.clear();
    for (size_t i = 0; i < descs.size(); ++i)
        FFields.push_back(std::make_unique<DataField>(*this, int(i), std::move(descs[i])));
    FBuffer = {};
    FState = DataSetState::Browse;
    // Bookmarks carry this number, so those taken before this opening no longer fit.
    FGeneration++;
    const int count = InternalRecordCount();
    FRecNo = count > 0 ? InternalGoto(1) : 0;
    FBof = true;
    // On opening the first record is current and FBof is set; FEof joins it only when there is no
    // record.
    FEof = FRecNo <= 0;
    for (const Handler& h : std::vector<Handler>(FHandlers))
        if (h.Event == DataSetEvent::AfterOpen)
            h.Fn(*this);
    Notify(DataChangeReason::DataSetChanged);
}

void DataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is dropped here, not posted, and no Cancelled notice goes out. A caller that
    // wants to keep it must post before closing.
    if (FState == DataSetState::Edit || FState == DataSetState::Insert) {
        const bool inserting = FState == DataSetState::Insert;
        FBuffer = {};
        FState = DataSetState::Browse;
        InternalCancel(inserting);
    }
    for (const Handler& h : std::vector<Handler>(FHandlers))
        if (h.Event == DataSetEvent::BeforeClose)
            h.Fn(*this);
    // Run on both ways out, so an error from InternalClose still leaves the dataset closed. In
    // that case the AfterClose handlers and the notice are skipped. Clearing FFields ends the life
    // of the field objects, so pointers from FindField do not outlast a Close.
    auto reset = [this] {
        FFields.clear();
        FState = DataSetState::Inactive;
        FRecNo = 0;
        FEof = FBof = true;
    };
    try {
        InternalClose();
    } catch (...) {
        reset();
        throw;
    }
    reset();
    for (const Handler& h : std::vector<Handler>(FHandlers))
        if (h.Event == DataSetEvent::AfterClose)
            h.Fn(*this);
    Notify(DataChangeReason::DataSetChanged);
}

void DataSet::CloseOnDestroy() noexcept
{
    // Dropped before Close, so that no callback runs for a dataset that is going away.
    FHandlers.clear();
    FSubscribers.clear();
    try {
        Close();
    } catch (...) {
        // nothing left to tell: the dataset goes away
    }
}

int DataSet::AddHandler(DataSetEvent event, std::function<void(DataSet&)> handler)
{
    // Handlers and subscribers draw from one counter, so their ids do not coincide, but each id
    // must go back to its own remove method.
    const int id = FNextId++;
    FHandlers.push_back({id, event, std::move(handler)});
    return id;
}

void DataSet::RemoveHandler(int id)
{
    std::erase_if(FHandlers, [id](const Handler& h) { return h.Id == id; });
}

bool DataSet::CanModify() const { return Active() && !FReadOnly && InternalCanModify(); }

void DataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError("Операция невозможна: набор данных закрыт");
}

void DataSet::CheckCanModify() const
{
    CheckActive();
    if (!CanModify())
        throw EDatabaseError("Набор данных только для чтения: изменение невозможно");
}

// Settles a pending edit before the current record may change. Controls first hand over what they
// hold, because that can mark more fields as modified. An edit or insert with a marked field is
// then written, and one without is cancelled, so an untouched new record is not stored. An error
// while writing passes to the caller, which therefore does not move.
void DataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return;
    NotifyUpdateRecord();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return; // a subscriber ended the edit itself
    bool modified = false;
    for (bool m : FBuffer.Modified)
        modified = modified || m;
    if (modified)
        WriteRecord();
    else
        Cancel();
}

void DataSet::SetState(DataSetState state)
{
    if (FState == state)
        return;
    FState = state;
}

void DataSet::SetPosition(int recNo)
{
    FRecNo = recNo;
    // Without a record both marks are set, otherwise both are cleared; a caller that wants an end
    // mark adds it afterwards.
    FEof = FBof = recNo <= 0;
}

// ---------------------------------------------------------------------------
// Walking

int DataSet::RecordCount() const { return Active() ? InternalRecordCount() : 0; }

// Makes record n (taken into 1..count) current, sets the end marks as the
// move asks, and tells the subscribers when another record became current.
void DataSet::GoTo(int n, bool bof, bool eof)
{
    CheckBrowseMode();
    // Read after CheckBrowseMode, since posting an edit can itself change the current record.
    const int old = FRecNo;
    const int count = InternalRecordCount();
    // The clamp lets Last pass the largest int: with five records it becomes 5.
    SetPosition(count > 0 ? InternalGoto(std::clamp(n, 1, count)) : 0);
    FBof = FBof || bof;
    FEof = FEof || eof;
    if (FRecNo != old)
        Notify(DataChangeReason::RecordMoved);
}

void DataSet::First() { GoTo(1, true, false); }

void DataSet::Last() { GoTo(std::numeric_limits<int>::max(), false, true); }

void DataSet::Next()
{
    CheckBrowseMode();
    const int count = InternalRecordCount();
    // On the last record Next stays there and only sets FEof. With three records, Next from 2
    // reaches 3 with FEof still false, and one more Next sets it. A loop that runs until FEof
    // therefore sees the last record too.
    if (FRecNo >= count || count == 0) {
        FEof = true;
        FBof = count == 0;
        return;
    }
    FRecNo = InternalGoto(FRecNo + 1);
    FEof = FBof = FRecNo <= 0;
    Notify(DataChangeReason::RecordMoved);
}

void DataSet::Prior()
{
    CheckBrowseMode();
    const int count = InternalRecordCount();
    if (FRecNo <= 1 || count == 0) {
        FBof = true;
        FEof = count == 0;
        return;
    }
    // If the record count has shrunk below the position, the move goes to the last record: from 10
    // with four records left it reaches 4.
    FRecNo = InternalGoto(std::min(FRecNo - 1, count));
    FEof = FBof = FRecNo <= 0;
    Notify(DataChangeReason::RecordMoved);
}

// Returns the record reached, not the one asked for: MoveTo(99) among five records gives 5, and an
// empty dataset gives 0. Landing on the first or last record does not set an end mark.
int DataSet::MoveTo(int n)
{
    GoTo(n, false, false);
    return FRecNo;
}

// ---------------------------------------------------------------------------
// Changing

void DataSet::Edit()
{
    CheckActive();
    if (FState == DataSetState::Edit || FState == DataSetState::Insert)
        return;
    CheckCanModify();
    if (FRecNo <= 0) {
        Insert(); // nothing to edit in an empty dataset: a new record, as editing it would make
        return;
    }
    // Called before the buffer and state change, so an error leaves the dataset browsing.
    InternalEdit();
    // The buffer starts with nulls and no marks. FromBuffer looks at the marks, so untouched
    // fields keep reading from the record.
    FBuffer.Values.assign(FFields.size(), QVariant());
    FBuffer.Modified.assign(FFields.size(), false);
    SetState(DataSetState::Edit);
    Notify(DataChangeReason::StateChanged);
}

void DataSet::Insert()
{
    CheckBrowseMode();
    CheckCanModify();
    FBuffer.Values.assign(FFields.size(), QVariant());
    FBuffer.Modified.assign(FFields.size(), false);
    // Gets the buffer with all values null and unmarked, while the state is still the old one.
    InternalInitRecord(FBuffer);
    SetState(DataSetState::Insert);
    Notify(DataChangeReason::StateChanged);
}

// Both ways of adding a record are the same here; the place of the new record comes from the
// number that InternalPost returns.
void DataSet::Append() { Insert(); }

// Writes even when no field is marked as modified, unlike CheckBrowseMode, which cancels such an
// edit.
void DataSet::Post()
{
    CheckActive();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return;
    NotifyUpdateRecord();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return; // a subscriber ended the edit itself
    WriteRecord();
}

void DataSet::WriteRecord()
{
    const bool inserting = FState == DataSetState::Insert;
    // If this throws, buffer and state are still untouched, so the user's input survives and can
    // be corrected and posted again.
    const int written = InternalPost(FBuffer, inserting);
    FBuffer = {};
    SetState(DataSetState::Browse);
    const int count = InternalRecordCount();
    // The written record becomes current at the number the storage reports, held to the count; a
    // number of 0 or less leaves no current record.
    SetPosition(count > 0 && written > 0 ? InternalGoto(std::min(written, count)) : 0);
    Notify(DataChangeReason::Posted);
}

void DataSet::Cancel()
{
    CheckActive();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return;
    // Remembered before the state is reset, since InternalCancel has to know which kind of edit
    // ends.
    const bool inserting = FState == DataSetState::Insert;
    FBuffer = {};
    SetState(DataSetState::Browse);
    InternalCancel(inserting);
    Notify(DataChangeReason::Cancelled);
}

void DataSet::Delete()
{
    CheckActive();
    // A record still being inserted is not stored yet, so deleting it means cancelling the insert.
    if (FState == DataSetState::Insert) {
        Cancel();
        return;
    }
    CheckCanModify();
    if (FRecNo <= 0)
        throw EDatabaseError("Операция невозможна: в наборе данных нет записей");
    // The edit is dropped without a notice of its own; the DataSetChanged at the end covers it. It
    // comes after the checks above, so a refused delete leaves the edit open.
    if (FState == DataSetState::Edit) {
        FBuffer = {};
        SetState(DataSetState::Browse);
        InternalCancel(false);
    }
    const int next = InternalDelete();
    // Deleting shifts the record numbers, so bookmarks that hold a number must stop matching.
    FGeneration++;
    const int count = InternalRecordCount();
    // InternalDelete proposes the next current record. If it names 5 after the last of five
    // records went, the clamp gives 4.
    SetPosition(count > 0 ? InternalGoto(std::clamp(next, 1, count)) : 0);
    Notify(DataChangeReason::DataSetChanged);
}

void DataSet::Refresh()
{
    CheckBrowseMode();
    InternalRefresh();
    FGeneration++;
    const int count = InternalRecordCount();
    // Keeps the record number, not the record: after a refresh the same number may show another
    // row. Position 8 with five records left becomes 5, and 0 becomes 1 once there are records.
    SetPosition(count > 0 ? InternalGoto(std::clamp(FRecNo, 1, count)) : 0);
    Notify(DataChangeReason::DataSetChanged);
}

// ---------------------------------------------------------------------------
// Fields

DataField& DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw ERangeError("Номер поля вне допустимого диапазона: " + std::to_string(index));
    return *FFields[size_t(index)];
}

// Ignores case and outer blanks, and the first match wins. The dataset owns the field returned;
// closing or reopening destroys it.
DataField* DataSet::FindField(const std::string& name) const
{
    const std::string wanted = Trim(name);
    for (const auto& f : FFields)
        if (AnsiSameText(f->FieldName(), wanted))
            return f.get();
    return nullptr;
}

DataField& DataSet::FieldByName(const std::string& name) const
{
    DataField* f = FindField(name);
    if (!f)
        throw EDatabaseError("Поле " + Quoted(name) + " не найдено");
    return *f;
}

std::vector<std::string> DataSet::FieldNames() const
{
    std::vector<std::string> names;
    for (const auto& f : FFields)
        names.push_back(f->FieldName());
    return names;
}

// In the insert state every field reads from the buffer; in the edit state
// the fields set so far.
bool DataSet::FromBuffer(int index) const
{
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        return false;
    return size_t(index) < FBuffer.Values.size()
        && (FState == DataSetState::Insert || FBuffer.Modified[size_t(index)]);
}

QVariant DataSet::CurrentFieldValue(int index) const
{
    if (!Active())
        return {};
    // Asked before the test for a current record, because an insert into an empty dataset has
    // values in the buffer while FRecNo is 0.
    if (FromBuffer(index))
        return FBuffer.Values[size_t(index)];
    if (FRecNo <= 0)
        return {};
    return InternalValue(index);
}

std::string DataSet::CurrentFieldText(int index) const
{
    if (!Active())
        return {};
    if (FromBuffer(index))
        return FormatFieldValue(FFields[size_t(index)]->DataType(), FBuffer.Values[size_t(index)]);
    if (FRecNo <= 0)
        return {};
    return InternalText(index);
}

void DataSet::SetCurrentFieldValue(int index, const QVariant& value)
{
    CheckActive();
    if (FState != DataSetState::Edit && FState != DataSetState::Insert)
        throw EDatabaseError("Набор данных не в режиме редактирования или вставки");
    DataField& field = Fields(index);
    if (field.ReadOnly())
        throw EDatabaseError("Поле " + Quoted(field.FieldName()) + " нельзя изменять");
    // Converted before anything is marked, so a refused value leaves the old value and mark as
    // they were. Setting an equal value still counts as a change.
    FBuffer.Values[size_t(index)] = CoerceFieldValue(field.DataType(), value);
    FBuffer.Modified[size_t(index)] = true;
    Notify(DataChangeReason::FieldChanged, &field);
}

std::string DataSet::InternalText(int field) const
{
    return FormatFieldValue(FFields[size_t(field)]->DataType(), InternalValue(field));
}

// ---------------------------------------------------------------------------
// Locate and Lookup

namespace {

// One search field with its key converted once, so that the scan does not repeat the conversion
// for every record.
struct Key {
    int Field;
    FieldType Type;
    bool Null;
    bool Text;        // compared as texts
    std::string Str;  // Text: the key's text (upper-cased without case)
    QVariant Value;   // otherwise: the key in the field's type
};

} // namespace

// Scans from record 1 whatever the current position and returns the number of the first match, or
// 0. It moves the storage with InternalGoto but leaves FRecNo alone, so the two disagree
// afterwards and the caller must bring them together again.
int DataSet::FindRecord(const std::string& keyFields, const QVariant& keyValues, LocateOptions options)
{
    const std::vector<std::string> names = SplitNames(keyFields);
    if (names.empty())
        throw EDatabaseError("Не заданы поля поиска");
    QVariantList values;
    // A single field may get its value bare or in a list; several fields need a list of the same
    // length.
    if (names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values.push_back(keyValues);
    else
        values = keyValues.toList();
    if (values.size() != qsizetype(names.size()))
        throw EDatabaseError("Число значений поиска не совпадает с числом полей");

    const bool noCase = options & LocateCaseInsensitive;
    const bool partial = options & LocatePartialKey;
    std::vector<Key> keys;
    for (size_t i = 0; i < names.size(); ++i) {
        const DataField& f = FieldByName(names[i]);
        Key k{f.Index(), f.DataType(), !values[qsizetype(i)].isValid() || values[qsizetype(i)].isNull(), false, {}, {}};
        if (!k.Null) {
            if (IsTextFieldType(k.Type) || k.Type == FieldType::Unknown) {
                k.Text = true;
                k.Str = VariantText(values[qsizetype(i)]);
                if (noCase)
                    k.Str = AnsiUpperCase(k.Str);
            } else {
                try {
                    k.Value = CoerceFieldValue(k.Type, values[qsizetype(i)]);
                } catch (const EDatabaseError&) {
                    return 0; // a key that is no value of the field matches nothing
                }
                // A blank text for a number field turns into null here and then finds records
                // whose field is null.
                k.Null = !k.Value.isValid();
            }
        }
        keys.push_back(std::move(k));
    }

    const int count = InternalRecordCount();
    for (int rec = 1; rec <= count; ++rec) {
        // The storage may hold fewer records than it counted; the search then ends without a
        // match.
        if (InternalGoto(rec) != rec)
            break;
        bool all = true;
        for (const Key& k : keys) {
            const QVariant v = InternalValue(k.Field);
            const bool isNull = !v.isValid() || v.isNull();
            // Null matches only null. Without this test a null number would equal 0 in SameValue.
            if (k.Null || isNull) {
                all = k.Null && isNull;
            } else if (k.Text) {
                std::string s = VariantText(v);
                if (noCase)
                    s = AnsiUpperCase(s);
                // With a partial key the field must begin with it: "Mo" finds "Moscow", and an
                // empty key text matches any field that is not null. Non-text fields ignore both
                // options.
                all = partial ? s.compare(0, k.Str.size(), k.Str) == 0 : s == k.Str;
            } else {
                all = SameValue(k.Type, v, k.Value);
            }
            if (!all)
                break;
        }
        if (all)
            return rec;
    }
    return 0;
}

bool DataSet::Locate(const std::string& keyFields, const QVariant& keyValues, LocateOptions options)
{
    CheckBrowseMode();
    const int old = FRecNo;
    int found = 0;
    try {
        found = FindRecord(keyFields, keyValues, options);
    } catch (...) {
        // The search moved the storage, so it goes back to the record that FRecNo still names,
        // unless the error left the dataset closed.
        if (Active() && old > 0)
            InternalGoto(old);
        throw;
    }
    if (found <= 0) {
        if (old > 0)
            InternalGoto(old);
        return false;
    }
    // The storage already stands on the match, so only the number and marks need setting.
    SetPosition(found);
    if (found != old)
        Notify(DataChangeReason::RecordMoved);
    return true;
}

// Reads fields of a matching record without making it current: FRecNo stays and no move is
// reported, though a pending edit is still settled first. One result field gives its bare value,
// several give a list in the order asked, and no match gives an invalid QVariant.
QVariant DataSet::Lookup(const std::string& keyFields, const QVariant& keyValues, const std::string& resultFields)
{
    CheckBrowseMode();
    const int old = FRecNo;
    QVariant result;
    try {
        const std::vector<std::string> names = SplitNames(resultFields);
        std::vector<int> fields;
        // Looked up before the search, so an unknown result field raises an error even when no
        // record would match.
        for (const std::string& n : names)
            fields.push_back(FieldByName(n).Index());
        const int found = FindRecord(keyFields, keyValues, 0);
        if (found > 0) {
            if (fields.size() == 1) {
                result = InternalValue(fields[0]);
            } else {
                QVariantList list;
                for (int f : fields)
                    list.push_back(InternalValue(f));
                result = list;
            }
        }
    } catch (...) {
        if (Active() && old > 0)
            InternalGoto(old);
        throw;
    }
    if (old > 0)
        InternalGoto(old);
    return result;
}

// ---------------------------------------------------------------------------
// Bookmarks

DataSetBookmark DataSet::InternalBookmark() const
{
    // Generation and record number, such as "3:17"; the first part lets a later check see that the
    // numbering has changed.
    return QByteArray::number(FGeneration) + ':' + QByteArray::number(FRecNo);
}

int DataSet::InternalBookmarkRecNo(const DataSetBookmark& bookmark) const
{
    const qsizetype colon = bookmark.indexOf(':');
    // A bookmark of another generation gives 0, which InternalBookmarkValid refuses as outside
    // 1..count.
    if (colon < 0 || bookmark.left(colon) != QByteArray::number(FGeneration))
        return 0;
    bool ok = false;
    const int rec = bookmark.mid(colon + 1).toInt(&ok);
    return ok ? rec : 0;
}

bool DataSet::InternalBookmarkValid(const DataSetBookmark& bookmark) const
{
    const int rec = InternalBookmarkRecNo(bookmark);
    return rec >= 1 && rec <= InternalRecordCount();
}

DataSetBookmark DataSet::GetBookmark() const
{
    if (!Active() || FRecNo <= 0)
        return {};
    return InternalBookmark();
}

bool DataSet::BookmarkValid(const DataSetBookmark& bookmark) const
{
    return Active() && !bookmark.isEmpty() && InternalBookmarkValid(bookmark);
}

void DataSet::GotoBookmark(const DataSetBookmark& bookmark)
{
    CheckBrowseMode();
    // Tested after CheckBrowseMode, since posting or cancelling an edit may change what the
    // dataset holds.
    if (!BookmarkValid(bookmark))
        throw EDatabaseError("Закладка не найдена в наборе данных");
    const int old = FRecNo;
    SetPosition(InternalGoto(InternalBookmarkRecNo(bookmark)));
    if (FRecNo != old)
        Notify(DataChangeReason::RecordMoved);
}

// ---------------------------------------------------------------------------
// Notices

int DataSet::Subscribe(std::function<void(const DataChangeNotice&)> subscriber)
{
    const int id = FNextId++;
    FSubscribers.push_back({id, std::move(subscriber)});
    return id;
}

void DataSet::Unsubscribe(int id)
{
    std::erase_if(FSubscribers, [id](const Subscriber& s) { return s.Id == id; });
}

void DataSet::DisableControls() { ++FDisableCount; }

void DataSet::EnableControls()
{
    // A surplus call is ignored, so the count cannot fall below zero and later pairs still
    // balance.
    if (FDisableCount == 0)
        return;
    // Only the outermost call releases the news, and everything held becomes one DataSetChanged:
    // two nested disables with five moves inside end in a single notice.
    if (--FDisableCount == 0 && FNoticeHeld) {
        FNoticeHeld = false;
        Notify(DataChangeReason::DataSetChanged);
    }
}

void DataSet::NotifyUpdateRecord()
{
    // Not held by DisableControls: what a control holds must reach the
    // record even while nothing is shown.
    for (const Handler& h : std::vector<Handler>(FHandlers))
        if (h.Event == DataSetEvent::UpdateRecord)
            h.Fn(*this);
}

void DataSet::Notify(DataChangeReason reason, DataField* field)
{
    if (FDisableCount > 0) {
        // Only the fact that something happened is kept; reason and field are lost, which is why
        // EnableControls reports a change of the whole dataset.
        FNoticeHeld = true;
        return;
    }
    const DataChangeNotice notice{reason, field};
    for (const Subscriber& s : std::vector<Subscriber>(FSubscribers))
        s.Fn(notice);
}
