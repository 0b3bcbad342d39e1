#pragma once
// A pxlib document for the cross-checks of our Paradox files, closed and
// freed with the object. pxlib's own error messages are dropped: the checks
// look at its return values.

extern "C" {
#include <paradox.h>
}

inline void IgnorePxError(pxdoc_t*, int, const char*, void*) {}

struct PxDoc {
    pxdoc_t* Doc = PX_new2(IgnorePxError, nullptr, nullptr, nullptr);
    PxDoc() = default;
    PxDoc(const PxDoc&) = delete;
    PxDoc& operator=(const PxDoc&) = delete;
    ~PxDoc()
    {
        PX_close(Doc);
        PX_delete(Doc);
    }
};
