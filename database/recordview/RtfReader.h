#pragma once
// A small reader of rich text (RTF) files for the viewer: paragraphs, bold,
// italic, underline, font size, characters given by byte ("\'xx", in the
// document's code page) or by number ("\u"). Pictures, objects, font and
// colour tables and other destinations are skipped; a table's cells keep
// their text, separated by tabs, each row a paragraph.
//
// The reader never fails: damaged or cut input gives what could be read.
// Bytes that do not begin with "{\rtf" are taken as plain text.

#include <QByteArray>
#include <QString>

#include <vector>

class QTextDocument;

struct RtfRun {
    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    // In half-points, as the file gives it (24: 12 points).
    int HalfPoints = 24;
};

struct RtfParagraph {
    std::vector<RtfRun> Runs;
};

struct RtfContent {
    std::vector<RtfParagraph> Paragraphs;
    // The paragraphs' texts joined by line ends.
    QString PlainText() const;
};

RtfContent ParseRtf(const QByteArray& bytes);
// Replaces the document's contents with the parsed text and its formats.
void FillRtfDocument(const RtfContent& content, QTextDocument& document);

// A plain text file's characters: UTF-8 (its mark dropped) when the bytes
// are valid UTF-8, otherwise the ANSI code page.
QString DecodePlainText(const QByteArray& bytes);
