/*
 * Starts one Qt GUI application for the whole test run and offers small helpers that make and read
 * images. The environment object is registered while globals are initialised; gtest then calls
 * SetUp before the first test and TearDown after the last. The image functions keep no state and
 * visit pixels one by one.
 */
#include "tests/platform/canvas/CanvasTestSupport.h"

#include <QGuiApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The canvas needs a GUI application for fonts and the system palette; the
// other platform tests do not mind one.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
        // QGuiApplication's constructor takes the locale from the environment, so this has to
        // follow it to keep the decimal point a dot.
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { FApp.reset(); }

private:
    // QGuiApplication holds on to argc and argv by reference, so they are members declared before
    // FApp and outlive it.
    int FArgc = 1;
    char FName[16] = "platform_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const GUI_ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

QRect InkBox(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

int CountPixels(const QImage& image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                ++n;
    return n;
}

std::string Picture(const QImage& image)
{
    std::string s;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            s += p == 0xFFFFFFFF ? '.' : p == 0xFF000000 ? '#' : 'o';
        }
        s += '\n';
    }
    return s;
}
