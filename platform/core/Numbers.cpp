/*
 * Rounds, truncates and divides with explicit range checks, because an out-of-range cast or
 * division is undefined in C++. The rounding functions share RoundHalfEven and test its result,
 * not the input; they differ in whether they throw or clamp.
 */
#include "platform/core/Numbers.h"


namespace {
[[noreturn]] void OutOfRange(double v)
{
    throw ERangeError("Число вне допустимого диапазона: " + std::to_string(v));
}

double RoundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, which the program never
    // changes from round-to-nearest-even; make it independent of that.
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // An exact half takes the even neighbour: 2.5 has f = 2 and stays 2, while -2.5 has f = -3,
    // which is odd, and becomes -2.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
} // namespace

int32_t RoundToInt(double v)
{
    if (std::isnan(v))
        OutOfRange(v);
    double r = RoundHalfEven(v);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        OutOfRange(v);
    return int32_t(r);
}

int64_t RoundToInt64(double v)
{
    if (std::isnan(v))
        OutOfRange(v);
    double r = RoundHalfEven(v);
    // The largest int64_t has no exact double, so the upper test excludes 2^63 itself; -2^63 is
    // exact and allowed.
    if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18)
        OutOfRange(v);
    return int64_t(r);
}

int32_t TruncToInt(double v)
{
    if (std::isnan(v))
        OutOfRange(v);
    double r = std::trunc(v);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        OutOfRange(v);
    return int32_t(r);
}

int32_t CheckedDiv(int32_t a, int32_t b)
{
    if (b == 0)
        throw ERangeError("Деление на ноль");
    // The quotient would be 2147483648, one above the largest int32_t.
    if (a == std::numeric_limits<int32_t>::min() && b == -1)
        throw ERangeError("Переполнение при делении");
    return a / b;
}

int64_t CheckedDiv64(int64_t a, int64_t b)
{
    if (b == 0)
        throw ERangeError("Деление на ноль");
    if (a == std::numeric_limits<int64_t>::min() && b == -1)
        throw ERangeError("Переполнение при делении");
    return a / b;
}

int32_t RoundClamped(double v)
{
    // NaN would pass both range comparisons below and reach the cast. Infinities need no such
    // test: they end at the limits.
    if (std::isnan(v))
        return 0;
    double r = RoundHalfEven(v);
    if (r < double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}
