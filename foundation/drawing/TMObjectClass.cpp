/*
 * Answers class-level questions for a metaclass: ancestry by walking the parent links, captions by
 * kind, and grid columns through the virtual ClassHasName and ClassHasNote, so a derived metaclass
 * drops a column by overriding those alone.
 */
#include "foundation/drawing/TMObjectClass.h"

#include "foundation/drawing/TGridColumInfo.h"

TMObjectClass::TMObjectClass(std::string className, const TMObjectClass* parent)
    : FClassName(std::move(className)), FParent(parent)
{
}

bool TMObjectClass::InheritsFrom(const TMObjectClass& other) const
{
    // Compares addresses, which identify a class because metaclass objects cannot be copied; the
    // walk ends at the root's null parent.
    for (const TMObjectClass* c = this; c; c = c->FParent)
        if (c == &other)
            return true;
    return false;
}

std::string TMObjectClass::ClassCaption(int kind) const
{
    switch (kind) {
    case 0:
    case 1: return ClassName();
    case 2: return "Добавить %s...";
    case 3: return "Изменить %s...";
    case 4: return "Удалить %s";
    case 5: return "Удалить %s %s?";
    case 6: return "Удалить %s?";
    default: return {};
    }
}

void TMObjectClass::ClassGetColumns(TGridColumnList& columns) const
{
    if (ClassHasName())
        columns.push_back(NewGridColumn(1, "имя", 100, 1, 1, 0, 0));
    if (ClassHasNote())
        columns.push_back(NewGridColumn(2, "примечание", 200, 1, 1, 0, 0));
}
