// Reading and writing a 10,000 × 10,000 picture at 1 and 24 bits, plain and
// LZW, in MB of picture data per second, beside libtiff's tiffcp copying the
// same file (which reads and writes it). Both sides run in turns, several
// rounds each, and the ratio compares their medians: on a virtual machine
// the first touch of memory the system has just taken back costs more than
// the copying, and whichever side runs first after such a moment pays for
// it, so a single pair of runs says more about the order than the code.
// tiffcp is started straight, without a shell, and reads and writes warm
// files like ours. A save flushes the file to the device before it
// replaces the old one, which tiffcp does not: the same write into a plain
// file stream, unflushed, is printed beside it. A read after the first
// finds the memory the previous picture left behind; the first read of the
// process, into memory new to it, is printed beside the median.

#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/files/FileStream.h"

#include <QImage>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int ROUNDS = 5;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QImage MakePicture(int size, bool mono)
{
    QImage image(size, size, mono ? QImage::Format_Mono : QImage::Format_RGB888);
    if (mono)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Survey-sheet-like content: flat areas crossed by lines and some noise.
    unsigned seed = 1;
    for (int y = 0; y < size; ++y) {
        uchar* row = image.scanLine(y);
        int bytes = mono ? (size + 7) / 8 : size * 3;
        for (int i = 0; i < bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            bool line = (y % 97) < 2 || (i % 211) < 3;
            uchar flat = mono ? 0xFF : static_cast<uchar>(((y / 500) * 40 + (i / 1500) * 17) & 0xFF);
            row[i] = line ? 0 : ((seed >> 16) % 50 == 0 ? static_cast<uchar>(seed >> 24) : flat);
        }
    }
    return image;
}

// Seconds tiffcp takes to copy `from` into `to`; negative when it failed.
double RunTiffcp(bool lzw, const std::string& from, const std::string& to)
{
    std::vector<std::string> args = {"tiffcp", "-c", lzw ? "lzw" : "none", from, to};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "tiffcp", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Seconds(t0);
}

}  // namespace

int main()
{
    const int size = 10000;
    const std::string folder = "/tmp";
    for (bool mono : {true, false}) {
        QImage image = MakePicture(size, mono);
        const double mb = (mono ? (size + 7) / 8 * double(size) : 3.0 * size * size) / 1e6;
        for (bool lzw : {false, true}) {
            const std::string name = folder + "/vorlan_bench_" + (mono ? "1" : "24") + (lzw ? "_lzw" : "") + ".tif";
            const std::string copy = name + ".copy.tif";
            TTIFFBitMap picture;
            picture.SetImage(image);
            picture.SetCompressed(lzw);
            std::vector<double> writes, reads, ours, theirs, ratios;
            bool failed = false;
            for (int round = 0; round < ROUNDS; ++round) {
                auto t0 = std::chrono::steady_clock::now();
                picture.SaveToFile(name);
                const double write = Seconds(t0);
                double read = 0;
                auto ourRead = [&] {
                    TTIFFBitMap back;
                    auto t1 = std::chrono::steady_clock::now();
                    back.LoadFromFile(name);
                    read = Seconds(t1);
                };
                // Turn about: every other round tiffcp goes before our read.
                double tiffcp = 0;
                if (round % 2 == 0)
                    ourRead();
                tiffcp = RunTiffcp(lzw, name, copy);
                if (round % 2 != 0)
                    ourRead();
                failed = failed || tiffcp < 0;
                writes.push_back(write);
                reads.push_back(read);
                ours.push_back(write + read);
                theirs.push_back(tiffcp);
                ratios.push_back(tiffcp / (write + read));
                std::remove(copy.c_str());
            }
            // What the flush costs, once.
            auto t0 = std::chrono::steady_clock::now();
            {
                FileStream unflushed(copy, FileMode::Create);
                picture.SaveToStream(unflushed);
            }
            const double unflushedWrite = Seconds(t0);
            std::remove(copy.c_str());
            std::remove(name.c_str());
            const double ratio = Median(theirs) / Median(ours);
            std::printf("%2d-bit %-5s write %7.1f MB/s (unflushed %7.1f)  read %7.1f MB/s (first %7.1f)  "
                        "read+write %7.1f MB/s  tiffcp %7.1f MB/s%s  ours/tiffcp speed %.2f "
                        "(rounds %.2f-%.2f, goal >= 1.00)\n",
                        mono ? 1 : 24, lzw ? "LZW" : "plain", mb / Median(writes), mb / unflushedWrite,
                        mb / Median(reads), mb / reads.front(), mb / Median(ours), mb / Median(theirs),
                        failed ? " (failed)" : "", ratio, *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    }
    return 0;
}
