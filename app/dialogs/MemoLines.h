#pragma once
// The description lines of a map in a multi-line edit and back: one line of
// the list per line of the edit, an empty edit is an empty list.

#include "platform/core/TStringList.h"

#include <QPlainTextEdit>
#include <QStringList>

inline void ShowMemoLines(QPlainTextEdit& memo, const TStringList& lines)
{
    QStringList texts;
    for (int i = 0; i < lines.Count(); ++i)
        texts << QString::fromStdString(lines[i]);
    memo.setPlainText(texts.join(QLatin1Char('\n')));
}

inline void TakeMemoLines(const QPlainTextEdit& memo, TStringList& lines)
{
    lines.Clear();
    QString text = memo.toPlainText();
    if (text.isEmpty())
        return;
    // A final line break ends the last line; it starts no empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.Add(line.toStdString());
}
