#pragma once
// Installs the real user-interface hooks of the program: modal message boxes
// for messages and questions (so ShowMessage, ShowWarning and ShowError of
// the platform show the information, warning and error boxes), the log-in
// dialog of a database (user name and masked password), the event
// loop for ProcessMessages, and the progress window for Progress. The program
// calls it once at start-up, after the QApplication exists; returns the
// hooks it replaced.

#include "platform/core/UiHooks.h"

UiHooks InstallWidgetUiHooks();
