#pragma once
// Runs a cross-check script of tests/checks under Debian's Python (the one
// whose packages the scripts import) and hands back what it printed. A
// script that cannot run or exits with a non-zero status fails the test, so
// a cross-check never passes by not running.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// `arguments` are passed to the shell as they stand: quote file names.
inline std::string RunPythonTool(const std::string& script, const std::string& arguments)
{
    std::string command = "/usr/bin/python3 '" + script + "' " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command << "\n" << out;
    return out;
}
