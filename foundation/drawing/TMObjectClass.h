#pragma once
// Class references of the M-object model. A stored M-object names its class
// by an integer code, lists create their items by code or by a default class,
// and the object explorer asks a class for captions and columns before any
// object of it exists; so every M-object class has one metaclass object,
// reached by `T::StaticClass()` or by `object.ClassType()`, that answers the
// class functions and creates instances (the virtual constructor).
//
// A class that changes a class function derives its metaclass from its
// parent's (TMFontInfo::MetaClass from TMObjectClass) and registers it with
// TMClassImpl; the instance gets it through the protected constructor that
// every M-object class has, so even the base constructor knows the real
// class (whether to make sub-items, the list's default name).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TMObject;
class TGridColumInfo;
using TGridColumnList = std::vector<std::unique_ptr<TGridColumInfo>>;

class TMObjectClass {
public:
    // `parent` is the metaclass of the base class; null only for TMObject.
    TMObjectClass(std::string className, const TMObjectClass* parent);
    virtual ~TMObjectClass() = default;
    TMObjectClass(const TMObjectClass&) = delete;
    TMObjectClass& operator=(const TMObjectClass&) = delete;

    const std::string& ClassName() const { return FClassName; }
    const TMObjectClass* ClassParent() const { return FParent; }
    // True for this class and every class derived from `other`.
    bool InheritsFrom(const TMObjectClass& other) const;

    // The virtual constructor: a new object of this class with the given
    // owner (not owned by it).
    virtual std::unique_ptr<TMObject> Create(TMObject* owner) const = 0;

    virtual int32_t ClassCode() const { return 1; }
    virtual int ClassImageIndex() const { return 0; }
    // Kinds 0 and 1 the class name; 2..6 the command and question patterns
    // with "%s" where the class caption (and for 5 the object's name) go.
    virtual std::string ClassCaption(int kind) const;
    virtual bool ClassHasSubItems() const { return true; }
    virtual bool ClassHasName() const { return true; }
    virtual bool ClassHasNote() const { return true; }
    // Appends the property-grid columns of the class.
    virtual void ClassGetColumns(TGridColumnList& columns) const;

private:
    std::string FClassName;
    const TMObjectClass* FParent;
};

// The one metaclass object of class T: Meta carries T's class functions, T
// its constructor T(TMObject* owner). An abstract T cannot be created and
// answers null.
template <class T, class Meta = TMObjectClass>
class TMClassImpl final : public Meta {
public:
    using Meta::Meta;
    std::unique_ptr<TMObject> Create(TMObject* owner) const override
    {
        if constexpr (std::is_abstract_v<T>)
            return nullptr;
        else
            return std::make_unique<T>(owner);
    }
};
