#pragma once
// The public tools that read our pictures back independently: any program
// run without a shell, SVG rendered by rsvg-convert, pictures compared by
// ImageMagick. A tool that is missing or fails is an error for the caller
// to report, so that a cross-check never passes by not running.

#include <QImage>

#include <string>
#include <vector>

// Runs a program with arguments (no shell); false with `error` filled when
// it cannot start, fails or times out. On success `error` holds what the
// program wrote to its error output (compare's figure).
bool RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& error);
// The same, keeping what the program wrote to its standard output.
bool RunProgramOutput(const std::string& program, const std::vector<std::string>& args, std::string& output,
                      std::string& error);

// The converted SVG rendered by rsvg-convert at the given size over white.
// `textIsCp1251`: the converter left the text in the metafile's code page.
QImage RenderSvg(const std::string& svgFile, int width, int height, std::string& error, bool textIsCp1251 = false);

// Pixels that differ beyond the fuzz (ImageMagick compare -metric AE), of
// two picture files as ImageMagick reads them, or of two pictures saved as
// PNG into `folder`; -1 with `error` filled when the comparison could not
// run.
long long DifferingFiles(const std::string& a, const std::string& b, int fuzzPercent, std::string& error);
long long DifferingPixels(const QImage& a, const QImage& b, int fuzzPercent, const std::string& folder,
                          std::string& error);

// "w h x y" as ImageMagick's identify reads a bitmap file: its size and its
// resolution in pixels per metre; what identify said when it could not.
std::string IdentifyBitmap(const std::string& fileName);
