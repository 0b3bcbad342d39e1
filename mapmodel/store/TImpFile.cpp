/*
 * Turns a stream of numbered text groups into store objects and back. ReadObject takes one group
 * to choose the variant, then ReadCurrentVariant or ReadOlderVariant pulls further groups through
 * ReadObjectGroup and ReadGroup, whose value readers draw bytes from one shared read buffer.
 * WriteObject formats lines into a separate write buffer, which Put empties in chunks. FMode
 * decides which of the two buffers is in use. A written file has to be finished with Close, where
 * the last lines are flushed and the old file is replaced.
 */
#include "mapmodel/store/TImpFile.h"

#include "mapmodel/store/EImpFile.h"
#include "mapmodel/store/TAMObject.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <charconv>
#include <cmath>

namespace {

// Group codes.
enum : int {
    // A file may hold codes that are not listed here: ReadGroup drops the rest of their line.
    G_END = 0,
    G_READ_OVER = 50,
    G_NOTE_ATTACH = 70,
    G_NOTE_ANGLE = 80,
    G_NOTE_HEIGHT = 90,
    G_POINT = 100,
    G_SIGN_ANGLE = 110,
    G_TEXT = 150,
    G_SIGN_NUMBER = 200,
    G_CODE = 230,
    G_KIND = 240,
    G_OLD_KIND = 250,
    G_OLD_START = 254,
    G_START = 255,
    G_FLAGS = 260,
    G_COMMENT = 999,
};

constexpr size_t READ_CHUNK = 64 * 1024;
constexpr size_t WRITE_CHUNK = 64 * 1024;
// A text value keeps at most this many code-page bytes.
constexpr size_t MAX_TEXT_VALUE = 250;
// Longer tokens cannot be numbers; the rest is consumed but not kept.
constexpr size_t MAX_TOKEN = 64;
// GetPosition and GetSize divide by this and round down, so 300 bytes count as 2 units and 100
// bytes as 0.
constexpr int64_t POSITION_UNIT = 128;

bool IsBlank(int c)
{
    // The line feed is not a blank here: SkipBlanks and ReadToken handle it apart, so that a text
    // value cannot run on into the next line.
    return c == ' ' || c == '\t' || c == '\r' || c == 0x1A; // 0x1A: the old end-of-file mark
}

std::string Field12(double v)
{
    // The width is a minimum, so a longer number widens the field instead of being cut. The widest
    // coordinate from 32-bit hundredths is -21474836.48, exactly 12 characters.
    return Format("%12.2f", v);
}

bool ParseInt(const std::string& token, int32_t& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole token must be used up: "12x" and "1.0" fail, and so does a number beyond 32 bits.
    return ec == std::errc() && ptr == last && first != last;
}

bool ParseReal(const std::string& token, double& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+')
        ++first;
    // from_chars would take "inf" and "nan"; a number here starts with a
    // digit, a sign or a point.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.'))
        return false;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // A leading minus lets "-inf" past the first test, so the result must also be finite.
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

} // namespace

// One parsed group. The code decides which value field is filled; the others keep their defaults,
// because ReadGroup replaces the whole record and nothing carries over from the group before.
struct TImpFile::Group {
    int Code = G_COMMENT;
    bool AtEof = false;
    int32_t Int = 0;
    double X = 0;
    double Y = 0;
    double Real = 0;
    std::string Text;
};

TImpFile::TImpFile() = default;

TImpFile::~TImpFile()
{
    // Close commits here too, so a writer that wants the old file back has to call Discard before
    // the object goes.
    try {
        Close();
    } catch (const Exception&) {
        // A destructor cannot report; Close is called explicitly where a
        // failed write matters.
    }
}

// Drops the stream and both buffers without flushing, so lines still in FOut are lost. FFileName
// survives, which lets Rewind open the file again.
void TImpFile::Reset()
{
    FStream.reset();
    FMode = -1;
    FCount = 0;
    FBuffer.clear();
    FBufferPos = 0;
    FBufferStart = 0;
    FOut.clear();
    FWritten = 0;
}

void TImpFile::Open(const std::string& name, int mode)
{
    Close();
    FFileName = name;
    FCount = 0;
    switch (mode) {
    case IMP_READ:
        // Asked first so that a missing file raises EImpFile; other failures to open come from
        // FileStream itself.
        if (!FileExists(name))
            throw EImpFile(ImpFileError::NotFound, name, 0);
        FStream = std::make_unique<FileStream>(name, FileMode::OpenRead);
        break;
    case IMP_WRITE:
        // Written whole: the old file stays until Close.
        FStream = std::make_unique<SafeSaveStream>(name);
        break;
    case IMP_APPEND:
        if (!FileExists(name))
            throw EImpFile(ImpFileError::NotFound, name, 0);
        FStream = std::make_unique<FileStream>(name, FileMode::OpenWrite);
        // Starts the count at the old length, so that position and size include what the file
        // already held.
        FWritten = FStream->Seek(0, SeekOrigin::End);
        break;
    default: return;
    }
    // Set after the stream exists: if creating it throws, the mode stays -1 and the file counts as
    // closed.
    FMode = mode;
}

void TImpFile::OpenStream(std::unique_ptr<Stream> stream, const std::string& name)
{
    Close();
    FFileName = name;
    FStream = std::move(stream);
    FMode = IMP_READ;
}

void TImpFile::Close()
{
    if (!FStream)
        return;
    if (FMode == IMP_WRITE || FMode == IMP_APPEND) {
        // The tail of FOut must reach the stream before Commit puts the new file in place. If
        // either step throws, Reset is not reached: the stream stays open and Discard can still
        // drop a file being written.
        Flush();
        if (auto* safe = dynamic_cast<SafeSaveStream*>(FStream.get()))
            safe->Commit();
    }
    Reset();
}

void TImpFile::Discard()
{
    if (FMode == IMP_WRITE) {
        // The temporary file goes with the stream; the old file is kept.
        Reset();
        return;
    }
    // An append cannot be taken back this way: Close flushes the buffered lines into the file.
    Close();
}

int64_t TImpFile::GetPosition() const
{
    if (!FStream)
        return -1;
    // The sum is what the reader has consumed; the stream itself may be up to one chunk further
    // on.
    if (FMode == IMP_READ)
        return (FBufferStart + int64_t(FBufferPos)) / POSITION_UNIT;
    // Lines still waiting in FOut count as written.
    return (FWritten + int64_t(FOut.size())) / POSITION_UNIT;
}

int64_t TImpFile::GetSize() const
{
    if (!FStream)
        return -1;
    if (FMode == IMP_READ)
        return FStream->Size() / POSITION_UNIT;
    return (FWritten + int64_t(FOut.size())) / POSITION_UNIT;
}

void TImpFile::Rewind()
{
    if (FStream && FMode == IMP_READ) {
        // The buffer is emptied along with the seek, otherwise FillBuffer would go on serving the
        // old bytes.
        FStream->Seek(0, SeekOrigin::Begin);
        FBuffer.clear();
        FBufferPos = 0;
        FBufferStart = 0;
        FCount = 0;
        return;
    }
    // Open closes the current file first, so a written file is committed before it is read. With
    // nothing open, the last name used is opened again.
    if (!FFileName.empty())
        Open(FFileName, IMP_READ);
}

// --- reading ---------------------------------------------------------------

bool TImpFile::FillBuffer()
{
    // Unread bytes are never replaced, so PeekByte can call this for every byte.
    if (FBufferPos < FBuffer.size())
        return true;
    if (!FStream || FMode != IMP_READ)
        return false;
    // Moves the start past the used bytes, which keeps FBufferStart + FBufferPos equal to the
    // consumed offset: after a full first chunk the pair goes from 0 + 65536 to 65536 + 0. At the
    // end of the file the buffer is left empty, so further calls add nothing.
    FBufferStart += int64_t(FBuffer.size());
    FBuffer.resize(READ_CHUNK);
    size_t got = FStream->Read(FBuffer.data(), READ_CHUNK);
    FBuffer.resize(got);
    FBufferPos = 0;
    return got > 0;
}

int TImpFile::PeekByte()
{
    if (!FillBuffer())
        return -1;
    // Without the cast a byte above 0x7F could come out negative and pass for the end of the file.
    return static_cast<unsigned char>(FBuffer[FBufferPos]);
}

int TImpFile::GetByte()
{
    int c = PeekByte();
    if (c >= 0)
        ++FBufferPos;
    return c;
}

bool TImpFile::AtEnd()
{
    return PeekByte() < 0;
}

void TImpFile::SkipBlanks(bool lineBreaks)
{
    for (int c = PeekByte(); c >= 0; c = PeekByte()) {
        // With lineBreaks false the skip stops at the line feed, so an empty text value stays
        // empty instead of taking the next line.
        if (!(IsBlank(c) || (lineBreaks && c == '\n')))
            return;
        ++FBufferPos;
    }
}

void TImpFile::SkipLine()
{
    // Takes the line feed as well. A call after the line was already consumed would swallow the
    // next one, which is why ReadGroup returns early for G_TEXT.
    for (int c = GetByte(); c >= 0 && c != '\n'; c = GetByte()) {
    }
}

std::string TImpFile::ReadToken()
{
    std::string token;
    for (int c = PeekByte(); c >= 0 && !IsBlank(c) && c != '\n'; c = PeekByte()) {
        // A sign after a digit starts the next number: two coordinate
        // fields of 12 characters meet without a blank when the second one
        // is a negative number of 8 whole digits.
        if ((c == '-' || c == '+') && !token.empty()) {
            // A sign after an exponent letter belongs to the number: "1e-5" is one token, while
            // "10.00-20.00" ends at "10.00" and leaves the minus for the next read.
            char prev = token.back();
            if (prev != 'e' && prev != 'E')
                break;
        }
        if (token.size() < MAX_TOKEN)
            token.push_back(char(c));
        ++FBufferPos;
    }
    return token;
}

void TImpFile::Fail(int code) const
{
    // FCount tells where reading stopped. ReadGroup raises it before it reads the values, so a bad
    // value is reported under its own group.
    throw EImpFile(ImpFileError(code), FFileName, FCount);
}

int32_t TImpFile::ReadIntValue()
{
    // Line breaks are skipped too, so a value may stand on a line below its code.
    SkipBlanks(true);
    if (AtEnd())
        Fail(int(ImpFileError::UnexpectedEnd));
    int32_t value = 0;
    if (!ParseInt(ReadToken(), value))
        Fail(int(ImpFileError::BadNumber));
    return value;
}

double TImpFile::ReadRealValue()
{
    SkipBlanks(true);
    if (AtEnd())
        Fail(int(ImpFileError::UnexpectedEnd));
    double value = 0;
    if (!ParseReal(ReadToken(), value))
        Fail(int(ImpFileError::BadNumber));
    return value;
}

std::string TImpFile::ReadTextValue()
{
    SkipBlanks(false);
    std::string bytes;
    // One byte above the limit is kept: 250 letters and a CR store 251 bytes, and dropping the CR
    // leaves the full 250. Bytes beyond that are consumed but not stored.
    for (int c = GetByte(); c >= 0 && c != '\n'; c = GetByte())
        if (bytes.size() < MAX_TEXT_VALUE + 1)
            bytes.push_back(char(c));
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    // Cut while the text is still single bytes, so the limit cannot split a UTF-8 character.
    if (bytes.size() > MAX_TEXT_VALUE)
        bytes.resize(MAX_TEXT_VALUE);
    return BytesToUtf8(bytes, CodePage::Ansi);
}

void TImpFile::ReadGroup(Group& group)
{
    group = Group();
    for (;;) {
        SkipBlanks(true);
        if (AtEnd()) {
            group.Code = G_COMMENT;
            group.AtEof = true;
            return;
        }
        std::string token = ReadToken();
        ++FCount;
        int32_t code = 0;
        if (!ParseInt(token, code))
            Fail(int(ImpFileError::BadNumber));
        group.Code = code;
        // Comment lines are passed over in this loop, so callers see code 999 only together with
        // AtEof.
        if (code != G_COMMENT)
            break;
        SkipLine();
    }
    switch (group.Code) {
    case G_KIND:
    case G_OLD_KIND:
    case G_CODE:
    case G_FLAGS:
    case G_SIGN_NUMBER:
    case G_READ_OVER: group.Int = ReadIntValue(); break;
    case G_POINT:
        group.X = ReadRealValue();
        group.Y = ReadRealValue();
        break;
    case G_SIGN_ANGLE:
    case G_NOTE_HEIGHT:
    case G_NOTE_ANGLE:
    case G_NOTE_ATTACH: group.Real = ReadRealValue(); break;
    case G_TEXT: group.Text = ReadTextValue(); return; // the text took the line
    default: break; // ignored; the rest of its line goes with it
    }
    // Words after the values are ignored up to the line feed, so the next group starts on a fresh
    // line.
    SkipLine();
}

void TImpFile::ReadObjectGroup(Group& group)
{
    ReadGroup(group);
    // At the end of the file the code reads as 999, which ends nothing:
    // inside an object that is a damaged file, not a reason to read on.
    if (group.AtEof)
        Fail(int(ImpFileError::UnexpectedEnd));
}

// Scales and rounds to a 32-bit integer: 12.34 with scale 100 gives 1234, while scale 1 only
// rounds and checks the range.
int32_t TImpFile::Hundredths(double value, double scale) const
{
    double v = value * scale;
    // The negated test also refuses NaN, and a product that overflowed to infinity fails it too.
    // The half units admit values that may still round into range; RoundToInt raises ERangeError
    // for those that do not.
    if (!(v >= -2147483648.5 && v <= 2147483647.5))
        Fail(int(ImpFileError::CoordinateRange));
    try {
        return RoundToInt(v);
    } catch (const ERangeError&) {
        Fail(int(ImpFileError::CoordinateRange));
    }
}

std::unique_ptr<TAMObject> TImpFile::ReadObject()
{
    // A closed file, or one open for writing, gives the same null as the end of the file; IsOpen
    // and Mode tell the cases apart.
    if (!FStream || FMode != IMP_READ)
        return nullptr;
    Group group;
    ReadGroup(group);
    if (group.AtEof)
        return nullptr;
    auto object = std::make_unique<TAMObject>();
    object->SetKind(STORE_OUTLINE);
    // Only 255 or 254 may open an object. An unknown code is ignored inside an outline, but here
    // it is a structure fault.
    if (group.Code == G_START)
        ReadCurrentVariant(*object);
    else if (group.Code == G_OLD_START)
        ReadOlderVariant(*object);
    else
        Fail(int(ImpFileError::Structure));
    return object;
}

void TImpFile::ReadCurrentVariant(TAMObject& object)
{
    Group g;
    ReadObjectGroup(g);
    // Kind and code must follow the start group in this order, because the kind selects the steps
    // below.
    if (g.Code != G_KIND)
        Fail(int(ImpFileError::Structure));
    switch (g.Int) {
    case STORE_OUTLINE:
    case STORE_SEGMENT:
    case STORE_TEXT:
    case STORE_POINT:
    case STORE_SIGN:
    case STORE_NOTE: object.SetKind(uint8_t(g.Int)); break;
    // An unknown kind is read as an outline, whose loop takes groups up to the closing 0 and so
    // leaves the reader at the next object.
    default: object.SetKind(STORE_OUTLINE); break;
    }
    ReadObjectGroup(g);
    if (g.Code != G_CODE)
        Fail(int(ImpFileError::Structure));
    object.SetCode(g.Int);

    RecordImage& image = object.Image();
    // Each step reads one group; one that is not the step's own is passed
    // over, and the next step reads a new group.
    switch (object.Kind()) {
    case STORE_OUTLINE:
        // Flags and points may come in any number and order until the closing 0; with repeated
        // flags the last value stays.
        for (;;) {
            ReadObjectGroup(g);
            if (g.Code == G_END)
                break;
            if (g.Code == G_FLAGS)
                image.SetWord(OUT_FLAGS, g.Int);
            else if (g.Code == G_POINT)
                object.AddLinePoint(
                    TLinePointRec{double(Hundredths(g.X, 100)), double(Hundredths(g.Y, 100)), KIND_VERTEX, 0, 0});
        }
        object.UpdateHeader();
        break;
    case STORE_SEGMENT:
        // A segment from WriteObject has seven groups: ReadObject took the 255, kind and code were
        // read above, and the flags, two points and the 0 are read here.
        ReadObjectGroup(g);
        // Flags are optional: when they are absent, g already holds the first point, so the next
        // group is read only after flags were found.
        if (g.Code == G_FLAGS) {
            image.SetWord(SEG_FLAGS, g.Int);
            ReadObjectGroup(g);
        }
        if (g.Code == G_POINT) {
            image.SetWord(SEG_X1, Hundredths(g.X, 100));
            image.SetWord(SEG_Y1, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetWord(SEG_X2, Hundredths(g.X, 100));
            image.SetWord(SEG_Y2, Hundredths(g.Y, 100));
        }
        // Takes the group after the last step, which is the 0 in a file from WriteObject; its code
        // is not examined.
        ReadObjectGroup(g);
        break;
    case STORE_TEXT:
        ReadObjectGroup(g);
        if (g.Code == G_FLAGS) {
            image.SetWord(TXT_FLAGS, g.Int);
            ReadObjectGroup(g);
        }
        if (g.Code == G_TEXT) {
            object.SetText(g.Text);
            // The length counts code-page bytes, not UTF-8 bytes: four Cyrillic letters give 4,
            // though their UTF-8 form has 8 bytes.
            image.SetWord(TXT_LENGTH, int32_t(Utf8ToBytes(g.Text, CodePage::Ansi).size()));
        }
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetWord(TXT_X1, Hundredths(g.X, 100));
            image.SetWord(TXT_Y1, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetWord(TXT_X2, Hundredths(g.X, 100));
            image.SetWord(TXT_Y2, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        break;
    case STORE_POINT:
        // This kind has no flags step; the position is its only value.
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetWord(PT_X, Hundredths(g.X, 100));
            image.SetWord(PT_Y, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        break;
    case STORE_SIGN:
        ReadObjectGroup(g);
        if (g.Code == G_FLAGS) {
            image.SetWord(SIGN_FLAGS, g.Int);
            ReadObjectGroup(g);
        }
        if (g.Code == G_SIGN_NUMBER)
            image.SetWord(SIGN_NUMBER, g.Int);
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetWord(SIGN_X, Hundredths(g.X, 100));
            image.SetWord(SIGN_Y, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        // The sign fields are word numbers, as the SetWord calls show, but SetDoubleAt takes a
        // byte offset, hence the factor 4.
        if (g.Code == G_SIGN_ANGLE)
            image.SetDoubleAt(SIGN_ANGLE * 4, g.Real);
        ReadObjectGroup(g);
        break;
    case STORE_NOTE:
        // A note has no flags step either. Its order is text, anchor, target, height, angle,
        // attachment, the same as in WriteObject.
        ReadObjectGroup(g);
        if (g.Code == G_TEXT) {
            object.SetText(g.Text);
            image.SetI32At(NOTE_LENGTH, int32_t(Utf8ToBytes(g.Text, CodePage::Ansi).size()));
        }
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetI32At(NOTE_ANCHOR_X, Hundredths(g.X, 100));
            image.SetI32At(NOTE_ANCHOR_Y, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        if (g.Code == G_POINT) {
            image.SetI32At(NOTE_TARGET_X, Hundredths(g.X, 100));
            image.SetI32At(NOTE_TARGET_Y, Hundredths(g.Y, 100));
        }
        ReadObjectGroup(g);
        if (g.Code == G_NOTE_HEIGHT)
            image.SetI32At(NOTE_HEIGHT, Hundredths(g.Real, 100));
        ReadObjectGroup(g);
        if (g.Code == G_NOTE_ANGLE)
            image.SetDoubleAt(NOTE_ANGLE, g.Real);
        ReadObjectGroup(g);
        // Read as a real and rounded with scale 1, so "3" and "3.0" both give 3 and the 32-bit
        // range is still checked.
        if (g.Code == G_NOTE_ATTACH)
            image.SetI32At(NOTE_ATTACH, Hundredths(g.Real, 1));
        ReadObjectGroup(g);
        break;
    default: break;
    }
}

void TImpFile::ReadOlderVariant(TAMObject& object)
{
    Group g;
    ReadObjectGroup(g);
    // The value of this group is not used: whatever it says, the object becomes an outline.
    if (g.Code != G_OLD_KIND)
        Fail(int(ImpFileError::Structure));
    ReadObjectGroup(g);
    if (g.Code != G_KIND)
        Fail(int(ImpFileError::Structure));
    object.SetKind(STORE_OUTLINE);
    // In this variant group 240 carries the object's code, not its kind.
    object.SetCode(g.Int);
    // The points are hundredths already.
    for (;;) {
        ReadObjectGroup(g);
        if (g.Code == G_END)
            break;
        // Scale 1 keeps 123456 as 123456, where the current variant would need 1234.56 for the
        // same coordinate. Flags and other codes are passed over.
        if (g.Code == G_POINT)
            object.AddLinePoint(TLinePointRec{double(Hundredths(g.X, 1)), double(Hundredths(g.Y, 1)), KIND_VERTEX, 0, 0});
    }
    object.UpdateHeader();
}

// --- writing ---------------------------------------------------------------

void TImpFile::Put(const std::string& line)
{
    FOut += line;
    FOut += "\r\n";
    // Tested after each line, so lines are not split between two writes and FOut exceeds the chunk
    // by less than one line.
    if (FOut.size() >= WRITE_CHUNK)
        Flush();
}

void TImpFile::Flush()
{
    if (FOut.empty() || !FStream)
        return;
    // The count and the clearing follow the write, so a write that throws leaves the lines in FOut
    // and GetPosition unchanged.
    FStream->WriteBuffer(FOut.data(), FOut.size());
    FWritten += int64_t(FOut.size());
    FOut.clear();
}

void TImpFile::WriteObject(const TAMObject& object, int variant)
{
    // Returns silently when there is nothing to write to, so a caller learns of a closed file from
    // IsOpen, not from here.
    if (variant != 1 || !FStream || FMode == IMP_READ)
        return;
    const RecordImage& image = object.Image();
    // Turns hundredths back into map units: 1234 is written as 12.34, which Hundredths reads as
    // 1234 again.
    auto point = [](int32_t x, int32_t y) { return "100 " + Field12(x / 100.0) + Field12(y / 100.0); };
    auto text = [](const std::string& utf8) { return "150 " + Utf8ToBytes(utf8, CodePage::Ansi); };
    int kind = object.Kind();
    // Apart from outlines, ReadCurrentVariant reads groups by position, so the order of the lines
    // in each case must match its steps.
    switch (kind) {
    case STORE_OUTLINE:
        Put("255");
        Put("240 0");
        Put("230 " + std::to_string(object.GetCode()));
        Put("260 " + std::to_string(image.Word(OUT_FLAGS)));
        // The points of the list: the card points, held aside, are not
        // written; the flags keep the card bit.
        for (int i = 0; i < object.Count(); ++i)
            Put("100 " + Field12(object.GetX(i) / 100.0) + Field12(object.GetY(i) / 100.0));
        Put("0");
        break;
    case STORE_SEGMENT:
        Put("255");
        Put("240 1");
        Put("230 " + std::to_string(object.GetCode()));
        Put("260 " + std::to_string(image.Word(SEG_FLAGS)));
        Put(point(image.Word(SEG_X1), image.Word(SEG_Y1)));
        Put(point(image.Word(SEG_X2), image.Word(SEG_Y2)));
        Put("0");
        break;
    case STORE_TEXT:
        Put("255");
        Put("240 2");
        Put("230 " + std::to_string(object.GetCode()));
        Put("260 " + std::to_string(image.Word(TXT_FLAGS)));
        Put(text(object.Text()));
        Put(point(image.Word(TXT_X1), image.Word(TXT_Y1)));
        Put(point(image.Word(TXT_X2), image.Word(TXT_Y2)));
        Put("0");
        break;
    case STORE_SIGN:
        Put("255");
        Put("240 4");
        Put("230 " + std::to_string(object.GetCode()));
        Put("260 " + std::to_string(image.Word(SIGN_FLAGS)));
        Put("200 " + std::to_string(image.Word(SIGN_NUMBER)));
        Put(point(image.Word(SIGN_X), image.Word(SIGN_Y)));
        // Fourteen decimals keep the sign angle far closer than the two that Field12 gives the
        // note angle.
        Put("110 " + Format("%16.14f", image.DoubleAt(SIGN_ANGLE * 4)));
        Put("0");
        break;
    case STORE_NOTE:
        Put("255");
        Put("240 6");
        Put("230 " + std::to_string(object.GetCode()));
        Put(text(object.Text()));
        Put(point(image.I32At(NOTE_ANCHOR_X), image.I32At(NOTE_ANCHOR_Y)));
        Put(point(image.I32At(NOTE_TARGET_X), image.I32At(NOTE_TARGET_Y)));
        Put("90 " + Field12(image.I32At(NOTE_HEIGHT) / 100.0));
        Put("80 " + Field12(image.DoubleAt(NOTE_ANGLE)));
        Put("70 " + std::to_string(image.I32At(NOTE_ATTACH)));
        Put("0");
        break;
    default: break; // point objects and unknown kinds are not written
    }
}
