#pragma once
// Reads an ini file back through crudini, an outside reader, so that what
// our settings write is checked by something other than our own ini code.
// A missing crudini fails the test through RunPythonTool.

#include "tests/support/PythonTool.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using IniValues = std::map<std::string, std::map<std::string, std::string>>;

// crudini --format=lines: "[ Section ] key = value", or "[ Section ] key"
// for an empty value.
inline IniValues ParseCrudiniLines(const std::string& out)
{
    IniValues v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        size_t close = line.find(" ] ");
        if (line.rfind("[ ", 0) != 0 || close == std::string::npos) {
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
        }
        std::string rest = line.substr(close + 3);
        size_t eq = rest.find(" = ");
        std::string key = eq == std::string::npos ? rest : rest.substr(0, eq);
        v[line.substr(2, close - 2)][key] = eq == std::string::npos ? "" : rest.substr(eq + 3);
    }
    return v;
}

// Every section and key of the file as crudini reads it.
inline IniValues ReadIniWithCrudini(const std::string& fileName)
{
    return ParseCrudiniLines(RunPythonTool("/usr/bin/crudini", "--get --format=lines '" + fileName + "'"));
}
