#pragma once
// Comparing a render with a reference picture within a tolerance: font
// rasterising and antialiasing differ a little between machines.

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Pixels differing by more than `tolerance` in a channel; the diff image
// marks them red.
inline int CountDifferent(const QImage& a, const QImage& b, int tolerance, QImage& diff)
{
    diff = QImage(a.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                ++count;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    return count;
}

// Fails the test when more than `allowed` pixels of `actual` differ by more
// than `tolerance` from the reference picture `expectedFile`; the result and
// the diff are then saved in the temporary folder. With VORLAN_UPDATE_EXPECTED
// set the reference is rewritten from `actual` first.
inline void ExpectMatchesReference(const QImage& actual, const std::string& expectedFile, int tolerance, int allowed)
{
    if (std::getenv("VORLAN_UPDATE_EXPECTED"))
        actual.save(QString::fromStdString(expectedFile));
    QImage expected(QString::fromStdString(expectedFile));
    if (expected.isNull()) {
        ADD_FAILURE() << "no reference picture " << expectedFile;
        return;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    if (expected.size() != actual.size()) {
        ADD_FAILURE() << "the reference " << expectedFile << " has another size";
        return;
    }
    QImage diff;
    const int different = CountDifferent(actual, expected, tolerance, diff);
    if (different > allowed) {
        const std::filesystem::path out = std::filesystem::temp_directory_path();
        const std::string stem = std::filesystem::path(expectedFile).stem().string();
        actual.save(QString::fromStdString((out / (stem + "_result.png")).string()));
        diff.save(QString::fromStdString((out / (stem + "_result_diff.png")).string()));
        ADD_FAILURE() << different << " pixels differ from " << expectedFile << "; result and diff saved in " << out;
    }
}
