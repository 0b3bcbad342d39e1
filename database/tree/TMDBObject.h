#pragma once
// Base of the database object tree (groups, databases, datasets, fields,
// view forms). Every object of the tree is an M-object; TMDBObject adds the
// deleted mark and the virtual questions the SQL fragments and the explorer
// ask, TMDBList is the typed child list whose opening follows its owner.
//
// Owners skip the lists: a list made inside an object is owned by that
// object, and an item a list makes (AddNew, AddNewByCode) gets the list's
// owner as its owner. So a dataset's owner is its database, a field's its
// dataset, a view field's its view form; groups, the root and databases have
// none.
//
// The record of TMDBObject is the M-object's (flag word, name, note); the
// new mark (TMObject::IsNew) is cleared when the record is read.

#include "foundation/drawing/TMObject.h"
#include "foundation/drawing/TMObjectList.h"

#include <string>

class TMDataSet;
class TMDatabase;

class TMDBObject : public TMObject {
public:
    explicit TMDBObject(TMObject* owner) : TMDBObject(owner, StaticClass()) {}

    // Class code 1 and image index 0, as TMObject's.
    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
    };
    static const TMObjectClass& StaticClass();

    bool IsDeleted() const { return FIsDeleted; }

    // The nearest owner that is a dataset (a database): the owner itself
    // when it is one, else the question goes up through TMDB objects; null
    // past the tree. A database answers itself for GetOwnerDatabase.
    virtual TMDataSet* GetOwnerDataSet() const;
    virtual TMDatabase* GetOwnerDatabase() const;
    // Ties the object to its owner's resources; datasets call it when made.
    virtual void LinkToOwner() {}
    // SQL fragments of the structure editor; empty here.
    virtual std::string GetColumnSQL() const { return {}; }
    virtual std::string GetChangeSQL() const { return {}; }
    virtual std::string GetDropSQL() const { return {}; }
    virtual bool SupportsCreate() const { return false; }
    virtual bool SupportsAlter() const { return false; }
    virtual bool SupportsDrop() const { return false; }
    // Sets the deleted mark when the object can be dropped; answers whether
    // it could.
    virtual bool MarkDeleted();
    // The identifier as SQL text needs it; unchanged here (databases quote).
    virtual std::string QuoteName(const std::string& name) const { return name; }

    // The M-object fields, then the new mark is cleared.
    bool ReadFields(TMBlockCursor& cursor) override;

protected:
    TMDBObject(TMObject* owner, const TMObjectClass& cls);

    bool FIsDeleted = false;
};

class TMDBList : public TMObjectList {
public:
    explicit TMDBList(TMObject* owner) : TMDBList(owner, StaticClass()) {}

    // Class code 2 and image index 1, as TMObjectList's.
    class MetaClass : public TMObjectList::MetaClass {
    public:
        using TMObjectList::MetaClass::MetaClass;
    };
    static const TMObjectClass& StaticClass();

    // Active with its owner; opening a list opens the object holding it;
    // closing a list does nothing.
    bool GetActive() const override;
    void SetActive(bool value) override;
    bool CanEdit() const override { return false; }
    bool CanDelete() const override { return false; }
    bool CanOpen() const override { return false; }

protected:
    TMDBList(TMObject* owner, const TMObjectClass& cls);
};
