/*
 * Gives the objects of the database tree their way up to the enclosing dataset or database, and
 * lets lists take their active state from their owner. The upward searches start at the owner,
 * never at the object itself, and repeat through virtual calls until a match or the end of the
 * chain.
 */
#include "database/tree/TMDBObject.h"

#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"

const TMObjectClass& TMDBObject::StaticClass()
{
    static const TMClassImpl<TMDBObject, MetaClass> cls("TMDBObject", &TMObject::StaticClass());
    return cls;
}

TMDBObject::TMDBObject(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls) {}

TMDataSet* TMDBObject::GetOwnerDataSet() const
{
    TMObject* owner = GetOwner();
    if (auto* dataSet = dynamic_cast<TMDataSet*>(owner))
        return dataSet;
    if (auto* object = dynamic_cast<TMDBObject*>(owner))
        return object->GetOwnerDataSet();
    return nullptr;
}

TMDatabase* TMDBObject::GetOwnerDatabase() const
{
    TMObject* owner = GetOwner();
    if (auto* database = dynamic_cast<TMDatabase*>(owner))
        return database;
    // The call is virtual, so an override higher up can end the search. A field, for example, asks
    // its dataset, whose owner is the database.
    if (auto* object = dynamic_cast<TMDBObject*>(owner))
        return object->GetOwnerDatabase();
    return nullptr;
}

bool TMDBObject::MarkDeleted()
{
    bool supported = SupportsDrop();
    if (supported)
        FIsDeleted = true;
    return supported;
}

bool TMDBObject::ReadFields(TMBlockCursor& cursor)
{
    bool result = TMObject::ReadFields(cursor);
    // Cleared even when the base reading returned false.
    FIsNew = false;
    return result;
}

const TMObjectClass& TMDBList::StaticClass()
{
    static const TMClassImpl<TMDBList, MetaClass> cls("TMDBList", &TMObjectList::StaticClass());
    return cls;
}

TMDBList::TMDBList(TMObject* owner, const TMObjectClass& cls) : TMObjectList(owner, cls) {}

bool TMDBList::GetActive() const
{
    TMObject* owner = GetOwner();
    // A list without an owner is never active.
    return owner && owner->GetActive();
}

void TMDBList::SetActive(bool value)
{
    // Opening a list opens the object that holds it; closing a list leaves
    // its owner alone.
    TMObject* owner = GetOwner();
    if (value && owner)
        owner->SetActive(true);
}
