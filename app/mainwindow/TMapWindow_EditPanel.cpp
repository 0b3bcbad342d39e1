#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/TEditPanel.h"

// The editor's text and height values shown in the editing panel, while it
// exists (it is made at the first activation).

void TMapWindow::PanelSetText(const std::string& text)
{
    if (FEditPanel)
        FEditPanel->SetText(text);
}

void TMapWindow::PanelSetHeightValue(double value)
{
    if (FEditPanel)
        FEditPanel->SetHeightValue(value);
}

void TMapWindow::PanelShowHeightBox(bool visible)
{
    if (FEditPanel)
        FEditPanel->ShowHeightBox(visible);
}
