/*
 * Passes the settings file to an installable reader, kept in a function-local static that callers
 * replace through the returned reference.
 */
#include "foundation/survey/TKrdDataCfg.h"

#include <utility>

TKrdDataCfg::TKrdDataCfg(std::string fileName) : IniFile(std::move(fileName)) {}

void TKrdDataCfg::ReadPrintSettings()
{
    if (KrdPrintSettingsReader())
        KrdPrintSettingsReader()(*this);
}

std::function<void(IniFile&)>& KrdPrintSettingsReader()
{
    static std::function<void(IniFile&)> reader;
    return reader;
}
