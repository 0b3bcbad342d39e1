#pragma once
// The setter rule of the stored tree objects: a field takes a new value and
// marks its object modified only when the value changes, so that loading or
// re-entering the same values leaves a group unsaved.

#include "foundation/drawing/TMObject.h"

template <class T>
void SetStoredValue(TMObject& object, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    object.MarkModified();
}
