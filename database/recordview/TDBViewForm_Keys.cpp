// The record view's keys (the window sees every key first) and the moving
// of the focus among the generated input controls.

#include "database/recordview/TDBViewForm.h"

#include "ui_TDBViewForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Navigate's actions, in the navigator's order.
enum KeyNavigation { KEY_FIRST = 0, KEY_PRIOR = 1, KEY_NEXT = 2, KEY_LAST = 3 };

bool IsMemo(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
    return false;
}

// Labels and the file groups' buttons take no focus of their own.
bool IsInputControl(const QWidget* widget)
{
    return widget && !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QToolButton*>(widget) &&
           widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

void TDBViewForm::ScaleMapView(double factor)
{
    if (!FHost)
        return;
    const bool autoRedraw = FHost->GetAutoRedraw();
    FHost->SetAutoRedraw(true);
    FHost->SetViewScale(FHost->GetViewScale() * factor);
    FHost->SetAutoRedraw(autoRedraw);
}

bool TDBViewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool editing = GetEditMode();
    const bool finding = GetFindMode();
    const bool browsing = !editing && !finding;
    if (key == Qt::Key_Escape) {
        if (editing)
            sbCancelEditClick();
        else if (finding)
            sbCancelFindClick();
        else
            close();
        return true;
    }
    if (!FCurrentForm)
        return false;
    QWidget* focus = QApplication::focusWidget();
    const bool inMemo = focus && isAncestorOf(focus) && IsMemo(focus);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inMemo)
            return false;
        // A data control hands what was typed to its record when it loses
        // the focus.
        if (focus && isAncestorOf(focus))
            focus->clearFocus();
        if (editing)
            sbUpdateRecClick();
        else if (finding)
            sbFindRecClick();
        else
            sbEditOnClick();
        return true;
    case Qt::Key_Space:
    case Qt::Key_F6:
        if (!browsing)
            return false;
        sbFindPlanClick();
        return true;
    case Qt::Key_PageUp:
        ScaleMapView(2);
        return true;
    case Qt::Key_PageDown:
        ScaleMapView(0.5);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!browsing)
            return false;
        Navigate(key == Qt::Key_Home ? KEY_FIRST
                 : key == Qt::Key_End ? KEY_LAST
                 : key == Qt::Key_Left ? KEY_PRIOR
                                       : KEY_NEXT);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (browsing) {
            Navigate(key == Qt::Key_Up ? KEY_PRIOR : KEY_NEXT);
            return true;
        }
        if (inMemo && !(modifiers & Qt::ControlModifier))
            return false;
        FocusNextControl(key == Qt::Key_Down);
        return true;
    case Qt::Key_Insert:
        if (!browsing)
            return false;
        sbAddRecClick();
        return true;
    case Qt::Key_Delete:
        if (!browsing)
            return false;
        sbDelRecClick();
        return true;
    case Qt::Key_C:
    case Qt::Key_H:
        // Ctrl+C is the copy of the window's texts, never a link written
        // into the object under edit.
        if (!browsing || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (key == Qt::Key_C)
            sbLinkObjectClick();
        else
            sbUnlinkObjectClick();
        return true;
    case Qt::Key_F4:
        if (!browsing)
            return false;
        sbEditOnClick();
        return true;
    case Qt::Key_F7:
        if (!browsing)
            return false;
        sbFindOnClick();
        return true;
    default:
        return false;
    }
}

void TDBViewForm::FocusNextControl(bool forward)
{
    const int count = int(FControls.size());
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i)
        if (focus && (FControls[size_t(i)] == focus || FControls[size_t(i)]->isAncestorOf(focus)))
            current = i;
    if (current < 0) {
        // From outside the generated controls only Up moves: to the last.
        if (forward)
            return;
        current = count;
    }
    const int step = forward ? 1 : -1;
    // The first generated control never takes the focus this way.
    for (int i = current + step; i >= 1 && i < count; i += step) {
        QWidget* control = FControls[size_t(i)];
        if (IsInputControl(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
