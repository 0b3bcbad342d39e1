#pragma once
// An operation that a base class only declares was called on a class that
// does not implement it. Callers call such operations only on the classes
// that implement them, so this marks a programming error.

#include "platform/core/Exception.h"

class EAbstractError : public Exception {
public:
    EAbstractError() : Exception("Вызов абстрактной операции") {}
    explicit EAbstractError(const std::string& operation) : Exception("Вызов абстрактной операции " + operation) {}
};
