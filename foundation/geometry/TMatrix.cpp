/*
 * Fills and multiplies matrices purely through the virtual element and size calls, so stored
 * matrices and point list views work alike.
 */
#include "foundation/geometry/TMatrix.h"

#include "platform/core/Exception.h"

#include <algorithm>

void TMatrix::Fill(double value)
{
    for (int i = 0; i < RowCount(); ++i)
        for (int j = 0; j < ColCount(); ++j)
            Set(i, j, value);
}

void TMatrix::SetDiagonal(double value)
{
    Clear();
    // The shorter side ends the diagonal: a 5 x 3 matrix gets three entries.
    for (int i = 0; i < std::min(RowCount(), ColCount()); ++i)
        Set(i, i, value);
}

TMatrix& MultiplyMatrix(const TMatrix& a, const TMatrix& b, TMatrix& c)
{
    // An n x 3 point view times a 3 x 3 transform needs an n x 3 result.
    if (a.ColCount() != b.RowCount() || a.RowCount() != c.RowCount() || b.ColCount() != c.ColCount() ||
        &c == &a)
        throw Exception("Ошибка умножения матриц!");
    for (int i = 0; i < a.RowCount(); ++i)
        for (int j = 0; j < b.ColCount(); ++j) {
            double sum = 0;
            for (int k = 0; k < a.ColCount(); ++k)
                sum += a.Get(i, k) * b.Get(k, j);
            c.Set(i, j, sum);
        }
    return c;
}
