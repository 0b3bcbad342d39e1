// Reading and writing a 10,000 × 10,000 picture at 1 and 24 bits, plain and
// LZW, in MB of picture data per second, beside libtiff's tiffcp copying the
// same file (which reads and writes it) in the same run. A save flushes the
// file to the device before it replaces the old one, which tiffcp does not:
// the same write into a plain file stream, unflushed, is printed beside it.
// The first read of a picture takes memory the process has not used yet;
// reading it again, into memory just given back, shows what the first touch
// of that memory cost.

#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/files/FileStream.h"

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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

}  // namespace

int main()
{
    const int size = 10000;
    const std::string folder = "/tmp";
    for (bool mono : {true, false}) {
        QImage image = MakePicture(size, mono);
        const double mb = (mono ? (size + 7) / 8 * double(size) : 3.0 * size * size) / 1e6;
        {
            // Reading ends in a new picture, which tiffcp never holds whole:
            // the first touch of that much new memory is part of every read
            // (on some virtual machines the larger part).
            auto t0 = std::chrono::steady_clock::now();
            QImage fresh(size, size, image.format());
            std::memset(fresh.bits(), 0, static_cast<size_t>(fresh.sizeInBytes()));
            std::printf("%2d-bit new picture memory alone %7.1f MB/s\n", mono ? 1 : 24, mb / Seconds(t0));
        }
        for (bool lzw : {false, true}) {
            const std::string name = folder + "/vorlan_bench_" + (mono ? "1" : "24") + (lzw ? "_lzw" : "") + ".tif";
            const std::string copy = name + ".copy.tif";
            TTIFFBitMap picture;
            picture.SetImage(image);
            picture.SetCompressed(lzw);
            auto t0 = std::chrono::steady_clock::now();
            {
                FileStream unflushed(copy, FileMode::Create);
                picture.SaveToStream(unflushed);
            }
            const double unflushedWrite = Seconds(t0);
            std::remove(copy.c_str());
            t0 = std::chrono::steady_clock::now();
            picture.SaveToFile(name);
            double write = Seconds(t0);
            double read = 0;
            double readAgain = 0;
            for (double* time : {&read, &readAgain}) {
                TTIFFBitMap back;
                t0 = std::chrono::steady_clock::now();
                back.LoadFromFile(name);
                *time = Seconds(t0);
            }
            const std::string command =
                std::string("tiffcp -c ") + (lzw ? "lzw" : "none") + " '" + name + "' '" + copy + "'";
            t0 = std::chrono::steady_clock::now();
            int status = std::system(command.c_str());
            double tiffcp = Seconds(t0);
            std::printf("%2d-bit %-5s write %7.1f MB/s (unflushed %7.1f)  read %7.1f MB/s (again %7.1f)  "
                        "read+write %7.1f MB/s  tiffcp %7.1f MB/s%s  ours/tiffcp speed %.2f (goal >= 1.00)\n",
                        mono ? 1 : 24, lzw ? "LZW" : "plain", mb / write, mb / unflushedWrite, mb / read,
                        mb / readAgain, mb / (read + write), mb / tiffcp, status == 0 ? "" : " (failed)",
                        tiffcp / (read + write));
            std::remove(name.c_str());
            std::remove(copy.c_str());
        }
    }
    return 0;
}
