#pragma once
// The map-copy settings: one program-wide record, read from the ini section
// "MapCopy" with the other settings and written back to that section alone
// whenever the map-copy dialog is confirmed (TVorlanCfg::SaveMapCopySettings).

#include <cstdint>
#include <string>

struct TMapCopyParam {
    int32_t PixelPerInch = 300;
    // Scale denominator of the copy when the view's own scale is not used.
    double Scale = 2000.0;
    bool ScaleCurrent = true;
    // Colour depth of bitmaps, 0 ... 6 (5 is 24 bits).
    int32_t PixelFormat = 5;
    // 0 clipboard, 1 file.
    int32_t CopyType = 0;
    // Clipboard forms: enhanced metafile, bitmap.
    bool cbEMF = true;
    bool cbBMP = false;
    // File form: 0 enhanced metafile, 1 bitmap, 2 plain metafile.
    int32_t FileFormat = 0;
    std::string FileName = "mapcopy.emf";
};

// The program-wide record. GUI thread only.
TMapCopyParam& MapCopy();
