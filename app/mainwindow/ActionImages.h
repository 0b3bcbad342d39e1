#pragma once
// The small pictures of the main window's actions and buttons and of the
// editing panel's buttons. They are drawn in code, so the program carries no
// image files; each one is found by the object name of its control, and an
// action shares its picture with the plan button of the same command.

#include <QIcon>

#include <string>

class QWidget;

// The picture of the action or button of that object name, at the sizes
// the tool bars and menus ask for; a null icon for controls without one
// (the recent-map entries, the spin arrows, the drop-down lists).
QIcon ActionImage(const std::string& name);

// Gives every action and tool button under `root` that has a picture its
// image. Such a tool button then shows only the image, its hint as the tool
// tip; a button on a tool bar made for an action follows the action. Runs
// once the controls exist: the main window at the end of its start-up, the
// editing panel when it is built.
void ApplyActionImages(QWidget& root);
