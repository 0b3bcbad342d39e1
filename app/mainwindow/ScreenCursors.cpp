/*
 * Keeps cursors by number in one map, created on first use; registering a number again replaces
 * its cursor, and a lookup never adds an entry.
 */
#include "app/mainwindow/ScreenCursors.h"

#include <map>

namespace {

std::map<int, QCursor>& Cursors()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

} // namespace

void LoadScreenCursors()
{
    SetScreenCursor(crLink, QCursor(Qt::PointingHandCursor));
    SetScreenCursor(crQuest, QCursor(Qt::WhatsThisCursor));
}

QCursor ScreenCursor(int index)
{
    auto it = Cursors().find(index);
    return it != Cursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

void SetScreenCursor(int index, const QCursor& cursor)
{
    Cursors()[index] = cursor;
}
