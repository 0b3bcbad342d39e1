#pragma once
// Checking one button of an exclusive group by its id. An id that no button
// has clears the choice, which an exclusive group does not allow directly.

#include <QAbstractButton>
#include <QButtonGroup>

inline void SelectButtonOfId(QButtonGroup& group, int id)
{
    if (QAbstractButton* button = group.button(id)) {
        button->setChecked(true);
        return;
    }
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
}
