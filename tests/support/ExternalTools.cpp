#include "tests/support/ExternalTools.h"

#include "platform/core/CodePage.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// Runs the program; false with `error` filled when it cannot start, fails or
// times out. ImageMagick's compare exits with 1 when the images differ: the
// figure on its error output is the result then.
bool Run(const std::string& program, const std::vector<std::string>& args, std::string& output,
         std::string& error)
{
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(10000)) {
        error = "cannot run " + program;
        return false;
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        error = program + " did not finish";
        return false;
    }
    if (process.exitCode() != 0 && !(program == "compare" && process.exitCode() == 1)) {
        error = program + " failed: " + process.readAllStandardError().toStdString();
        return false;
    }
    output = process.readAllStandardOutput().toStdString();
    error = process.readAllStandardError().toStdString();
    return true;
}

} // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& error)
{
    std::string output;
    return Run(program, args, output, error);
}

bool RunProgramOutput(const std::string& program, const std::vector<std::string>& args, std::string& output,
                      std::string& error)
{
    return Run(program, args, output, error);
}

QImage RenderSvg(const std::string& svgFile, int width, int height, std::string& error, bool textIsCp1251)
{
    // Rendered at the size the converter declares (it may leave out the
    // last row and column), then placed on a white picture of the size
    // asked for, so that nothing is rescaled.
    // The WMF converter writes inline images with xlink:href but does not
    // declare the namespace, which the renderer refuses: declare it.
    // It also copies the text bytes of the metafile as they are (CP1251).
    std::string svg = ReadFileBytes(svgFile);
    if (textIsCp1251)
        svg = BytesToUtf8(svg, CodePage::Ansi);
    if (svg.find("xmlns:xlink") == std::string::npos) {
        const size_t tag = svg.find("<svg");
        if (tag != std::string::npos)
            svg.insert(tag + 4, " xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    }
    WriteFileBytes(svgFile, svg);
    const std::string png = svgFile + ".png";
    if (!RunProgram("rsvg-convert", {"-b", "white", "-o", png, svgFile}, error))
        return {};
    const QImage rendered(QString::fromStdString(png));
    if (rendered.isNull()) {
        error = "no picture from " + svgFile;
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return image;
}

long long DifferingFiles(const std::string& a, const std::string& b, int fuzzPercent, std::string& error)
{
    if (!RunProgram("compare", {"-metric", "AE", "-fuzz", std::to_string(fuzzPercent) + "%", a, b, "null:"}, error))
        return -1;
    try {
        return static_cast<long long>(std::stod(error));
    } catch (...) {
        error = "unreadable figure from compare: " + error;
        return -1;
    }
}

long long DifferingPixels(const QImage& a, const QImage& b, int fuzzPercent, const std::string& folder,
                          std::string& error)
{
    const std::string fa = folder + "/a.png", fb = folder + "/b.png";
    if (!a.save(QString::fromStdString(fa)) || !b.save(QString::fromStdString(fb))) {
        error = "cannot save the pictures";
        return -1;
    }
    return DifferingFiles(fa, fb, fuzzPercent, error);
}

std::string IdentifyBitmap(const std::string& fileName)
{
    std::string output, error;
    if (!Run("identify",
             {"-units", "PixelsPerCentimeter", "-format", "%w %h %[fx:resolution.x] %[fx:resolution.y]", fileName},
             output, error))
        return error;
    int w = 0, h = 0;
    double x = 0, y = 0;
    if (std::sscanf(output.c_str(), "%d %d %lf %lf", &w, &h, &x, &y) != 4)
        return output + error;
    return std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(std::lround(x * 100)) + " " +
           std::to_string(std::lround(y * 100));
}
