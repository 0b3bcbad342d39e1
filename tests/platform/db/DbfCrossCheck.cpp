/*
 * Runs outside programs on a dBASE file and returns what they read as text that tests can compare.
 * Both dump functions go through RunCommand, which collects the output and exit status of a shell
 * command. The dbfread dump is passed on as printed, while dbview is run three times, for fields,
 * record count and rows, and its answers are rearranged into the same layout. A tool that fails is
 * reported as a test failure, and whatever text was obtained is still returned.
 */
#include "tests/platform/db/DbfCrossCheck.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/wait.h>

std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    // Error output is joined to normal output, so a tool's complaint appears in the failure
    // message.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    // Reads to the end before closing; a child still writing to a closed pipe would be killed.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int raw = pclose(pipe);
    // A command ended by a signal has no exit status and counts as -1, like one that could not be
    // started.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string DbfreadDump(const std::string& fileName)
{
    int status = 0;
    std::string out = RunCommand(std::string("/usr/bin/python3 '") + VORLAN_DBF_DUMP + "' '" + fileName + "'", status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::string DbviewDump(const std::string& fileName)
{
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists("/usr/bin/dbview")) << "dbview is not installed";
    fs::path copy = fs::path(fileName).parent_path() / "dbview-copy.dbf";
    fs::copy_file(fileName, copy, fs::copy_options::overwrite_existing);
    const std::string quoted = " '" + copy.string() + "'";
    std::string result;
    int status = 0;

    // "Field Name / Type / Length / Decimal Pos" table, names as stored (-r).
    std::istringstream fields(RunCommand("/usr/bin/dbview -r -e -o" + quoted, status));
    EXPECT_EQ(status, 0);
    std::string line;
    std::getline(fields, line); // column titles
    while (std::getline(fields, line)) {
        std::istringstream words(line);
        std::string name, type, length, decimals;
        // A line without four words, such as a blank one, is no field and is passed over.
        if (words >> name >> type >> length >> decimals)
            result += "field " + name + " " + type + " " + length + " " + decimals + "\n";
    }

    std::istringstream info(RunCommand("/usr/bin/dbview -i -o" + quoted, status));
    EXPECT_EQ(status, 0);
    const std::string recs = "Number of recs:";
    while (std::getline(info, line))
        if (line.rfind(recs, 0) == 0)
            result += "records " + Trim(line.substr(recs.size())) + "\n";

    // Browse form: trimmed values, each followed by "|", in the OEM page.
    std::istringstream rows(RunCommand("/usr/bin/dbview -b -t -d '|'" + quoted, status));
    EXPECT_EQ(status, 0);
    int n = 0;
    while (std::getline(rows, line)) {
        // dbview ends each value with a bar, but the common layout only separates them: six blank
        // values arrive as six bars and leave as five.
        if (!line.empty() && line.back() == '|')
            line.pop_back();
        // The record numbers are counted here, from 1, and are not taken from dbview.
        result += std::to_string(++n) + ": " + BytesToUtf8(line, CodePage::Oem) + "\n";
    }
    fs::remove(copy);
    return result;
}
