/*
 * Turns RTF bytes into paragraphs of formatted runs and writes such content into a QTextDocument.
 * ParseRtf gives input that begins with "{\rtf" to a Parser and cuts other input into lines after
 * DecodePlainText has chosen its encoding. The parser walks the bytes once: braces save and
 * restore the group state, control words change it, and characters go through Emit, which starts a
 * new run when the format differs. A paragraph end moves the gathered runs into the result. The
 * result is moved out at the end, so one Parser serves one Run.
 */
#include "database/recordview/RtfReader.h"

#include "platform/core/CodePage.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// Groups nested deeper than this keep the state of the deepest one; the
// input cannot make the reader's memory grow with its nesting.
constexpr std::size_t kMaxDepth = 1024;
// A "\line" break stays inside its paragraph as this character; PlainText later turns it into a
// line end.
constexpr QChar kLineSeparator(0x2028);

// What an opening brace saves and the closing one restores. The code page and the pending skip are
// kept outside it, since they do not follow the nesting.
struct GroupState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int HalfPoints = 24;
    // No control word clears it: nested groups inherit it by copy, and it ends when a closing
    // brace restores an earlier state.
    bool Skip = false;
    int UcSkip = 1;
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, which ControlSymbol tests before it uses the
// value.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose text is not part of the document.
bool IsSkippedDestination(std::string_view word)
{
    // The whole word has to match, case included, so "header" does not cover "headerl" and each
    // variant needs its own entry.
    static constexpr std::string_view kSkipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable",
        "listoverridetable", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "latentstyles",
        "datastore", "filetbl", "revtbl", "shp", "shpinst", "nonshppict", "shppict", "generator",
        "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor", "template", "userprops"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

class Parser {
public:
    explicit Parser(const QByteArray& bytes) : FData(bytes) {}

    RtfContent Run()
    {
        // Each turn consumes at least one byte before it dispatches, so damaged input cannot hold
        // the loop in place.
        while (FPos < FData.size() && !FDone) {
            const char c = FData[FPos++];
            switch (c) {
            case '{':
                OpenGroup();
                break;
            case '}':
                CloseGroup();
                break;
            case '\\':
                ControlSequence();
                break;
            case '\r':
            case '\n':
                break;
            default:
                if (ConsumeSkip())
                    break;
                EmitByte(static_cast<unsigned char>(c));
                break;
            }
        }
        // Text after the last "\par" has no paragraph end of its own and is delivered here. With
        // no runs left nothing is added, so a closing "\par" makes no extra empty paragraph.
        FlushRun();
        if (!FParagraph.Runs.empty())
            FOut.Paragraphs.push_back(std::move(FParagraph));
        return std::move(FOut);
    }

private:
    void OpenGroup()
    {
        FPendingSkip = 0;
        // Groups past the limit are only counted, so that closing braces still pair up: with 1026
        // open groups the first two closing braces lower the count and the third restores a state.
        if (FStack.size() >= kMaxDepth) {
            ++FOverflow;
            return;
        }
        FStack.push_back(FState);
    }

    void CloseGroup()
    {
        FPendingSkip = 0;
        if (FOverflow > 0) {
            --FOverflow;
            return;
        }
        if (FStack.empty())
            return;
        // The open run is not flushed here; Emit compares it with the restored state when the next
        // text arrives.
        FState = FStack.back();
        FStack.pop_back();
        // The document's own group has closed: what follows is not read.
        if (FStack.empty())
            FDone = true;
    }

    // After "\u" the next characters stand in for readers without Unicode.
    bool ConsumeSkip()
    {
        if (FPendingSkip <= 0)
            return false;
        --FPendingSkip;
        return true;
    }

    void ControlSequence()
    {
        if (FPos >= FData.size())
            return;
        const char c = FData[FPos];
        if (!IsLetter(c)) {
            ++FPos;
            ControlSymbol(c);
            return;
        }
        std::string word;
        while (FPos < FData.size() && IsLetter(FData[FPos])) {
            // Letters past 32 are read but not kept. A word cut this way matches none of the known
            // words, as they are all shorter.
            if (word.size() < 32)
                word.push_back(FData[FPos]);
            ++FPos;
        }
        bool hasParam = false;
        std::int64_t param = 0;
        bool negative = false;
        // A minus belongs to the number only when a digit follows; otherwise it stays in the input
        // and is read as text, as in "\b-x".
        if (FPos < FData.size() && FData[FPos] == '-' && FPos + 1 < FData.size() && IsDigit(FData[FPos + 1])) {
            negative = true;
            ++FPos;
        }
        while (FPos < FData.size() && IsDigit(FData[FPos])) {
            hasParam = true;
            // The value stops at INT32_MAX. The step before the limit fits 64 bits, and both the
            // result and its negative fit the int it is cast to.
            param = std::min<std::int64_t>(param * 10 + (FData[FPos] - '0'), INT32_MAX);
            ++FPos;
        }
        if (negative)
            param = -param;
        // One space ends the control word and belongs to it; a second one is text.
        if (FPos < FData.size() && FData[FPos] == ' ')
            ++FPos;
        if (ConsumeSkip() && word != "bin")
            return;
        ControlWord(word, hasParam, static_cast<int>(param));
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const int hi = FPos < FData.size() ? HexValue(FData[FPos]) : -1;
            const int lo = FPos + 1 < FData.size() ? HexValue(FData[FPos + 1]) : -1;
            // Without two hex digits nothing more is consumed, and the characters after the quote
            // are read as ordinary input.
            if (hi < 0 || lo < 0)
                return;
            FPos += 2;
            if (ConsumeSkip())
                return;
            EmitByte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '*':
            // The rest of the group is dropped whichever destination word follows, known or not.
            FState.Skip = true;
            return;
        case '\r':
        case '\n':
            // A backslash before a line break acts as "\par". Of a CR LF pair the CR ends the
            // paragraph and Run ignores the LF.
            if (!ConsumeSkip())
                EndParagraph();
            return;
        default:
            break;
        }
        if (ConsumeSkip())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Emit(QString(QChar::fromLatin1(c)));
            break;
        case '~':
            Emit(QString(QChar(0x00A0)));
            break;
        case '_':
            Emit(QString(QChar(0x2011)));
            break;
        case '\t':
            Emit(QStringLiteral("\t"));
            break;
        default: // "\-" (optional hyphen) and the rest show nothing
            break;
        }
    }

    void ControlWord(const std::string& word, bool hasParam, int param)
    {
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool on = !hasParam || param != 0;
        if (IsSkippedDestination(word)) {
            FState.Skip = true;
        } else if (word == "ansicpg") {
            FCodePage = param;
        } else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            EndParagraph();
        } else if (word == "line") {
            Emit(QString(kLineSeparator));
        } else if (word == "tab" || word == "cell") {
            Emit(QStringLiteral("\t"));
        } else if (word == "b") {
            FState.Bold = on;
        } else if (word == "i") {
            FState.Italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash"
                   || word == "ulwave" || word == "ulth") {
            FState.Underline = on;
        } else if (word == "ulnone") {
            FState.Underline = false;
        } else if (word == "fs") {
            // "\fs28" is 14 points. A missing, zero or negative size falls back to 24 half-points.
            FState.HalfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
        } else if (word == "plain") {
            FState.Bold = FState.Italic = FState.Underline = false;
            FState.HalfPoints = 24;
        } else if (word == "uc") {
            FState.UcSkip = std::clamp(param, 0, 16);
        } else if (word == "u") {
            const int unit = param < 0 ? param + 65536 : param;
            if (unit >= 0 && unit <= 0xFFFF)
                Emit(QString(QChar(static_cast<char16_t>(unit))));
            FPendingSkip = FState.UcSkip;
        } else if (word == "bin") {
            // Binary data of the given length; it is never text.
            const qsizetype rest = FData.size() - FPos;
            // The clamp keeps the position within the data when the length is negative or greater
            // than what is left.
            FPos += std::clamp<qsizetype>(param, 0, rest);
        } else if (word == "emdash") {
            Emit(QString(QChar(0x2014)));
        } else if (word == "endash") {
            Emit(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            Emit(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            Emit(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            Emit(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            Emit(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            Emit(QString(QChar(0x201D)));
        }
    }

    void EmitByte(unsigned char byte)
    {
        if (byte < 0x80) {
            Emit(QString(QChar::fromLatin1(static_cast<char>(byte))));
            return;
        }
        const std::string_view one(reinterpret_cast<const char*>(&byte), 1);
        if (FCodePage == 1251)
            Emit(QString::fromStdString(BytesToUtf8(one, CodePage::Ansi)));
        else if (FCodePage == 866)
            Emit(QString::fromStdString(BytesToUtf8(one, CodePage::Oem)));
        else
            Emit(QString(QChar::fromLatin1(static_cast<char>(byte))));
    }

    void Emit(const QString& text)
    {
        // Text is dropped here and not earlier, so braces and control words within a skipped group
        // are still followed and its end is found.
        if (FState.Skip)
            return;
        if (!FRun.Text.isEmpty()
            && (FRun.Bold != FState.Bold || FRun.Italic != FState.Italic || FRun.Underline != FState.Underline
                || FRun.HalfPoints != FState.HalfPoints))
            FlushRun();
        // The run takes its format with its first text, so format changes with no text between
        // them leave no empty runs.
        if (FRun.Text.isEmpty()) {
            FRun.Bold = FState.Bold;
            FRun.Italic = FState.Italic;
            FRun.Underline = FState.Underline;
            FRun.HalfPoints = FState.HalfPoints;
        }
        FRun.Text += text;
    }

    void FlushRun()
    {
        if (FRun.Text.isEmpty())
            return;
        FParagraph.Runs.push_back(std::move(FRun));
        FRun = RtfRun();
    }

    void EndParagraph()
    {
        if (FState.Skip)
            return;
        FlushRun();
        // A paragraph without runs is kept here, so two "\par" in a row give a blank line.
        FOut.Paragraphs.push_back(std::move(FParagraph));
        FParagraph = RtfParagraph();
    }

    // Held by reference: the caller's array has to live until Run returns.
    const QByteArray& FData;
    qsizetype FPos = 0;
    std::vector<GroupState> FStack;
    std::size_t FOverflow = 0;
    GroupState FState;
    int FPendingSkip = 0;
    int FCodePage = 1252;
    bool FDone = false;
    RtfContent FOut;
    RtfParagraph FParagraph;
    RtfRun FRun;
};

} // namespace

QString RtfContent::PlainText() const
{
    QString text;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        for (const RtfRun& run : Paragraphs[i].Runs)
            text += run.Text;
    }
    text.replace(kLineSeparator, QLatin1Char('\n'));
    return text;
}

RtfContent ParseRtf(const QByteArray& bytes)
{
    if (!bytes.startsWith("{\\rtf")) {
        RtfContent content;
        const QStringList lines = DecodePlainText(bytes).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            RtfParagraph paragraph;
            if (!line.isEmpty())
                paragraph.Runs.push_back(RtfRun{line});
            content.Paragraphs.push_back(std::move(paragraph));
        }
        // A final line end yields one empty last line, which is dropped: "a\r\nb\r\n" gives two
        // paragraphs, and empty input gives none.
        if (!content.Paragraphs.empty() && content.Paragraphs.back().Runs.empty())
            content.Paragraphs.pop_back();
        return content;
    }
    return Parser(bytes).Run();
}

void FillRtfDocument(const RtfContent& content, QTextDocument& document)
{
    // A cleared document still has one empty block. The first paragraph goes into it, so blocks
    // are inserted from the second on.
    document.clear();
    QTextCursor cursor(&document);
    for (std::size_t i = 0; i < content.Paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const RtfRun& run : content.Paragraphs[i].Runs) {
            QTextCharFormat format;
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.Italic);
            format.setFontUnderline(run.Underline);
            format.setFontPointSize(run.HalfPoints / 2.0);
            cursor.insertText(run.Text, format);
        }
    }
}

QString DecodePlainText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const std::string_view view(data.constData(), static_cast<std::size_t>(data.size()));
    bool valid = true;
    for (std::size_t pos = 0; pos < view.size() && valid;) {
        const std::size_t start = pos;
        const char32_t cp = Utf8Next(view, pos);
        // Utf8Next answers malformed bytes with U+FFFD. The same character properly encoded in the
        // text, as EF BF BD, is told apart by its three bytes and does not make the file invalid.
        if (cp == 0xFFFD && !(pos - start == 3 && view.substr(start, 3) == "\xEF\xBF\xBD"))
            valid = false;
    }
    if (valid)
        return QString::fromUtf8(data);
    return QString::fromStdString(BytesToUtf8(view, CodePage::Ansi));
}
