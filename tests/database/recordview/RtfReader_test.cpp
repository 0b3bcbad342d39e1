#include "database/recordview/RtfReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

// Failures show the texts, not their code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString Text(const char* rtf)
{
    return ParseRtf(QByteArray(rtf)).PlainText();
}

// A document with Cyrillic text in the ANSI page, styles, sizes, a
// character by number with its stand-in, and a line break.
const char* const kStyledRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\f0\\fs24 \\b \\'cf\\'f0\\'e8\\'ec\\'e5\\'f0\\b0  \\i \\'ea\\'f3\\'f0\\'f1\\'e8\\'e2\\i0  "
    "\\ul under\\ulnone\\par\r\n"
    "\\fs40 Big \\u1046?\\u-3913?\\line next\\par\r\n"
    "}";

} // namespace

TEST(RtfReader, StylesSizesAndCharactersOfTheCodePage)
{
    const RtfContent content = ParseRtf(QByteArray(kStyledRtf));
    ASSERT_EQ(content.Paragraphs.size(), 2u);
    const auto& first = content.Paragraphs[0].Runs;
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].Text, QString::fromUtf8("Пример"));
    EXPECT_TRUE(first[0].Bold);
    EXPECT_FALSE(first[0].Italic);
    EXPECT_EQ(first[2].Text, QString::fromUtf8("курсив"));
    EXPECT_TRUE(first[2].Italic);
    EXPECT_FALSE(first[2].Bold);
    EXPECT_EQ(first[4].Text, QString::fromUtf8("under"));
    EXPECT_TRUE(first[4].Underline);
    EXPECT_EQ(first[4].HalfPoints, 24);

    const auto& second = content.Paragraphs[1].Runs;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].HalfPoints, 40);
    // "\u" takes a negative number as the 16-bit unit; the "?" after each is
    // the stand-in for older readers and is dropped.
    EXPECT_EQ(second[0].Text, QString::fromUtf8("Big Ж") + QChar(0xF0B7) + QChar(0x2028) + "next");
    EXPECT_EQ(content.PlainText(),
              QString::fromUtf8("Пример курсив under\nBig Ж") + QChar(0xF0B7) + "\nnext");
}

TEST(RtfReader, DestinationsPicturesAndTables)
{
    struct Case {
        const char* Name;
        const char* Rtf;
        const char* Plain;
    };
    const Case cases[] = {
        {"font and colour tables", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}a\\par}", "a"},
        {"ignorable destination", "{\\rtf1{\\*\\generator Word;}{\\*\\unknownthing x}a}", "a"},
        {"picture", "{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102ff}b}", "ab"},
        {"binary data with braces", "{\\rtf1 a{\\*\\blob\\bin4 }{\\}b}c}", "ac"},
        {"binary data in text", "{\\rtf1 a\\bin3 {}}b}", "ab"},
        {"table cells keep their text", "{\\rtf1\\trowd\\cellx1000\\cellx2000 x\\cell y\\cell\\row\\pard z\\par}",
         "x\ty\t\nz"},
        {"field shows its result", "{\\rtf1{\\field{\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
        {"escaped symbols", "{\\rtf1 \\{a\\}\\\\b\\~c\\-d\\tab e}", "{a}\\b\u00A0cd\te"},
        {"text after the document", "{\\rtf1 a}b", "a"},
        {"unicode skip count", "{\\rtf1\\uc2\\u1046\\'3f\\'3fz\\uc0\\u1046 z}", "ЖzЖz"},
        {"skip ends at a group", "{\\rtf1\\uc3\\u1046{a}b}", "Жab"},
        {"bytes outside the ANSI page default", "{\\rtf1\\ansi \\'e9}", "é"},
        {"OEM page", "{\\rtf1\\ansicpg866 \\'8f}", "П"},
        {"paragraph by escaped line end", "{\\rtf1 a\\\nb}", "a\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.Rtf), QString::fromUtf8(c.Plain)) << c.Name;
}

TEST(RtfReader, DamagedInputGivesWhatCouldBeRead)
{
    struct Case {
        const char* Name;
        QByteArray Rtf;
        const char* Plain;
    };
    const Case cases[] = {
        {"cut inside a word", "{\\rtf1 ab\\par cd\\b", "ab\ncd"},
        {"cut inside a byte escape", "{\\rtf1 ab\\'c", "abc"},
        {"bad hex", "{\\rtf1 a\\'zzb}", "azzb"},
        {"closing braces too many", "{\\rtf1 a}}}}", "a"},
        // The character out of range shows nothing; its stand-in "b" is
        // still skipped, and the binary length is cut to what is there.
        {"huge numbers", "{\\rtf1\\fs99999999999999999999 a\\u99999999999 b\\bin99999999999}", "a"},
        {"backslash at the end", "{\\rtf1 a\\", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRtf(c.Rtf).PlainText(), QString::fromUtf8(c.Plain)) << c.Name;

    // Nesting far deeper than any document: no growth with the depth, the
    // text still read.
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(200000, '{');
    deep += "\\b x";
    deep += QByteArray(200000, '}');
    deep += "y}";
    const RtfContent content = ParseRtf(deep);
    EXPECT_EQ(content.PlainText(), QStringLiteral("xy"));
    EXPECT_FALSE(content.Paragraphs[0].Runs.back().Bold);
}

TEST(RtfReader, PlainTextFilesAndTheirEncoding)
{
    // Not rich text: the lines as they stand.
    const RtfContent content = ParseRtf(QByteArray("one\r\ntwo\r\n"));
    ASSERT_EQ(content.Paragraphs.size(), 2u);
    EXPECT_EQ(content.PlainText(), QStringLiteral("one\ntwo"));

    EXPECT_EQ(DecodePlainText(QByteArray("\xEF\xBB\xBF\xD0\x9F\xD1\x80")), QString::fromUtf8("Пр"));
    EXPECT_EQ(DecodePlainText(QByteArray("\xCF\xF0\xE8")), QString::fromUtf8("При"));
    // A replacement character written in UTF-8 is text, not a sign of
    // another page.
    EXPECT_EQ(DecodePlainText(QByteArray("a\xEF\xBF\xBD")), QString::fromUtf8("a\uFFFD"));
}

namespace {

// unrtf's plain text: what follows its header; characters it cannot print
// come as "&#N;" through the tags that print them so.
QString UnrtfText(const QString& rtfPath, const QStringList& options)
{
    QProcess unrtf;
    unrtf.setWorkingDirectory(QFileInfo(rtfPath).path());
    unrtf.start(QStringLiteral("/usr/bin/unrtf"), QStringList{QStringLiteral("--nopict")} + options + QStringList{rtfPath});
    EXPECT_TRUE(unrtf.waitForFinished(30000)) << "unrtf did not run: install it (./test does)";
    EXPECT_EQ(unrtf.exitCode(), 0);
    const QString out = QString::fromUtf8(unrtf.readAllStandardOutput());
    const qsizetype body = out.indexOf(QStringLiteral("-----------------\n"));
    EXPECT_GE(body, 0) << out.toStdString();
    // Its own remarks (a picture found, the font table) are no text.
    QStringList lines = out.mid(body + 18).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("###")); });
    const QString text = lines.join(QLatin1Char('\n'));
    static const QRegularExpression entity(QStringLiteral("&#(\\d+);"));
    QString decoded;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += text.mid(last, m.capturedStart() - last);
        decoded += QChar(static_cast<char16_t>(m.captured(1).toUInt()));
        last = m.capturedEnd();
    }
    decoded += text.mid(last);
    while (decoded.endsWith(QLatin1Char('\n')))
        decoded.chop(1);
    return decoded;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(RtfReader, PlainTextAgreesWithUnrtf)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/unrtf"))) << "unrtf is missing: ./test installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Latin text as unrtf --text prints it.
    const QByteArray latin = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}"
                             "\\pard\\b Bold\\b0  and \\i italic\\i0\\par "
                             "{\\pict\\wmetafile8 0102}Second \\{line\\}\\par Third\\line end\\par}";
    const QString latinPath = WriteFile(dir, QStringLiteral("latin.rtf"), latin);
    EXPECT_EQ(ParseRtf(latin).PlainText(), UnrtfText(latinPath, {QStringLiteral("--text")}));

    // Cyrillic: unrtf's text mode cannot print it, so its text tags get the
    // line that prints characters by number.
    QFile tags(QStringLiteral("/usr/share/unrtf/text.conf"));
    ASSERT_TRUE(tags.open(QIODevice::ReadOnly)) << "unrtf's text tags are missing";
    WriteFile(dir, QStringLiteral("textnum.conf"), tags.readAll() + "unisymbol_print\n\t&#%;\n");
    const QString styledPath = WriteFile(dir, QStringLiteral("styled.rtf"), QByteArray(kStyledRtf));
    const QString ours = ParseRtf(QByteArray(kStyledRtf)).PlainText();
    EXPECT_EQ(ours, UnrtfText(styledPath, {QStringLiteral("-P"), dir.path(), QStringLiteral("-t"),
                                           QStringLiteral("textnum")}));
}
