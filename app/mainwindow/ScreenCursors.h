#pragma once
// The program's own mouse cursors, registered by number as the screen's
// cursors at start-up: the object-link cursor (11) and the question cursor
// (10). Other windows take them by number.

#include <QCursor>

constexpr int crQuest = 10;
constexpr int crLink = 11;

// Registers the program's cursors.
void LoadScreenCursors();
// The registered cursor of that number; the arrow for an unregistered one.
QCursor ScreenCursor(int index);
void SetScreenCursor(int index, const QCursor& cursor);
