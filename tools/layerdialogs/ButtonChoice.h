#pragma once
// One choice among the check buttons of a form (radio items, pressed tool
// buttons), each standing for a stored value. A value that no button stands
// for leaves none pressed, and a choice with no button pressed keeps the
// value it was loaded with, so an unchanged dialog never rewrites a value
// it cannot show.

#include <QAbstractButton>
#include <QButtonGroup>

#include <initializer_list>
#include <memory>
#include <utility>

class ButtonChoice {
public:
    // The buttons with the values they stand for; the group is owned by the
    // first button's parent.
    ButtonChoice(std::initializer_list<std::pair<QAbstractButton*, int>> buttons)
    {
        FGroup = new QButtonGroup(buttons.begin()->first->parent());
        for (const auto& [button, value] : buttons) {
            button->setCheckable(true);
            FGroup->addButton(button, value);
        }
    }

    void Load(int value)
    {
        FLoaded = value;
        if (QAbstractButton* button = FGroup->button(value)) {
            button->setChecked(true);
            return;
        }
        if (QAbstractButton* checked = FGroup->checkedButton()) {
            FGroup->setExclusive(false);
            checked->setChecked(false);
            FGroup->setExclusive(true);
        }
    }
    // The pressed button's value, else the value loaded last.
    int Stored() const
    {
        const int checked = FGroup->checkedId();
        return checked == -1 ? FLoaded : checked;
    }
    QButtonGroup* Group() const { return FGroup; }

private:
    QButtonGroup* FGroup;
    int FLoaded = 0;
};

// The " Формат " group of the contour, line and text dialogs: storage mode 1
// "Внутренний", 2 "Тальвиров", 3 "Тальвиров-Велтра"; none selected is 0.
inline std::unique_ptr<ButtonChoice> MakeStorageModeChoice(QAbstractButton* internal, QAbstractButton* talv,
                                                          QAbstractButton* talvVeltra)
{
    return std::make_unique<ButtonChoice>(
        std::initializer_list<std::pair<QAbstractButton*, int>>{{internal, 1}, {talv, 2}, {talvVeltra, 3}});
}
