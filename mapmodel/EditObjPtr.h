#pragma once
// Owning handle of an object under edit, as finding hands it out (the caller
// owns and frees it). The map elements only pass these on, so they are
// declared here without the object's class: the deleter is chosen where the
// object is made, with its class complete:
//
//   TEditObjPtr(new TEditObj(...), TEditObjDeleter{[](TEditObj* p) { delete p; }})

#include <memory>

class TEditObj;

struct TEditObjDeleter {
    void (*Free)(TEditObj*) = nullptr;
    void operator()(TEditObj* obj) const
    {
        if (obj && Free)
            Free(obj);
    }
};

using TEditObjPtr = std::unique_ptr<TEditObj, TEditObjDeleter>;
