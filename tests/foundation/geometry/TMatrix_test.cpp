/*
 * Exercises the matrix classes through MultiplyMatrix, using 3 by 3 transforms and point lists
 * viewed as rows of X, Y and a constant 1. Points act as row vectors on the left of the matrix, so
 * transforms compose from left to right. Access outside a matrix is tolerated, while a
 * multiplication that cannot be done raises Exception.
 */
#include "foundation/geometry/TMatrix.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/geometry/TMatrix3D.h"
#include "foundation/geometry/TMatrixKoord2D.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TDblPoint Transform(const TMatrix3D& m, TDblPoint p)
{
    TDblPoints source, target;
    source.AddDblPoint(p);
    // The view takes its row count from the bound list, so the target needs one point before the
    // product can be written into it.
    target.AddDblXY(0, 0);
    TMatrixKoord2D a, c;
    a.SetPoints(&source);
    c.SetPoints(&target);
    MultiplyMatrix(a, m, c);
    return target.GetDblPoint(0);
}

} // namespace

TEST(TMatrix, ElementaryTransforms)
{
    TMatrix3D m;
    struct Case {
        const char* Name;
        void (*Set)(TMatrix3D&);
        TDblPoint From, To;
    } cases[] = {
        {"rotation by pi/2", [](TMatrix3D& m) { m.SetRotation(M_PI / 2); }, {1, 0}, {0, 1}},
        {"translation", [](TMatrix3D& m) { m.SetTranslation(10, 20); }, {1, 2}, {11, 22}},
        {"scale", [](TMatrix3D& m) { m.SetScale(2, 3); }, {1, 2}, {2, 6}},
        {"identity", [](TMatrix3D& m) { m.SetDiagonal(1.0); }, {4, 5}, {4, 5}},
    };
    for (const Case& c : cases) {
        // Leftover sevens would spoil the result if a setter filled only some of the cells.
        m.Fill(7);
        c.Set(m);
        TDblPoint p = Transform(m, c.From);
        EXPECT_NEAR(p.X, c.To.X, 1e-12) << c.Name;
        EXPECT_NEAR(p.Y, c.To.Y, 1e-12) << c.Name;
    }
}

TEST(TMatrix, ComposedTransformAppliesLeftToRight)
{
    TMatrix3D scale, rotate, move, sr, all;
    scale.SetScale(2, 2);
    rotate.SetRotation(M_PI / 2);
    move.SetTranslation(100, 0);
    MultiplyMatrix(scale, rotate, sr);
    MultiplyMatrix(sr, move, all);
    // (1, 0) is scaled to (2, 0), turned to (0, 2), then moved to (100, 2).
    TDblPoint p = Transform(all, {1, 0});
    EXPECT_NEAR(p.X, 100, 1e-12);
    EXPECT_NEAR(p.Y, 2, 1e-12);
}

TEST(TMatrix, OutsideAccessIsIgnored)
{
    TMatrix3D m;
    m.Set(3, 0, 5);
    m.Set(0, -1, 5);
    EXPECT_EQ(m.Get(3, 0), 0);
    EXPECT_EQ(m.Get(-1, 2), 0);

    TDblPoints pts;
    pts.AddDblXY(1, 2);
    TMatrixKoord2D v;
    EXPECT_EQ(v.RowCount(), 0) << "no list bound";
    v.SetPoints(&pts);
    EXPECT_EQ(v.RowCount(), 1);
    EXPECT_EQ(v.ColCount(), 3);
    EXPECT_EQ(v.Get(0, 2), 1);
    EXPECT_EQ(v.Get(1, 0), 0);
    // The third column has no storage behind it, so this write is dropped, as is the one to row 5;
    // the 7 lands in the point's Y.
    v.Set(0, 2, 9);
    v.Set(5, 0, 9);
    v.Set(0, 1, 7);
    EXPECT_EQ(pts.GetDblPoint(0), (TDblPoint{1, 7}));
}

TEST(TMatrix, MultiplyRefusesMismatchedSizesAndAliasing)
{
    TDblPoints five, four;
    for (int i = 0; i < 5; ++i)
        five.AddDblXY(i, i);
    for (int i = 0; i < 4; ++i)
        four.AddDblXY(i, i);
    TMatrixKoord2D a, c;
    a.SetPoints(&five);
    c.SetPoints(&four);
    TMatrix3D m;
    m.SetDiagonal(1);
    // The first run puts a five-row product into four rows, the second writes over its own left
    // operand, and the third has inner sizes 3 and 5 besides sharing its result.
    for (auto run : {+[](TMatrixKoord2D& a, TMatrix3D& m, TMatrixKoord2D& c) { MultiplyMatrix(a, m, c); },
                     +[](TMatrixKoord2D& a, TMatrix3D& m, TMatrixKoord2D&) { MultiplyMatrix(a, m, a); },
                     +[](TMatrixKoord2D& a, TMatrix3D& m, TMatrixKoord2D&) { MultiplyMatrix(m, a, a); }}) {
        try {
            run(a, m, c);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Ошибка умножения матриц!");
        }
    }
    // The same view as A and C, even though the sizes fit.
    TMatrix3D sq;
    EXPECT_THROW(MultiplyMatrix(sq, m, sq), Exception);
}
