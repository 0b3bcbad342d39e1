#pragma once
// The coordinate data's settings file (MapKrd.ini beside the executable).
// The coordinate-catalogue print reads its own section ("Koord") from it
// through the reader it installs; this file holds the angle display settings,
// which nothing changes from their defaults. The main window creates the one
// instance at start-up and owns it.

#include "foundation/survey/KrdAngles.h"
#include "platform/files/IniFile.h"

#include <functional>
#include <string>

class TKrdDataCfg : public IniFile {
public:
    explicit TKrdDataCfg(std::string fileName);

    // Hands the file to the catalogue print's settings reader; nothing while
    // no reader is installed.
    void ReadPrintSettings();

    KrdAngleFormat Angle;
    // Further display values, kept for the catalogue print.
    int Value1 = 1;
    int Value2 = 2;
    int Value3 = 2;
    std::string Text = " ";
};

// The catalogue print's settings reader; the print installs it. Empty until
// then.
std::function<void(IniFile&)>& KrdPrintSettingsReader();
