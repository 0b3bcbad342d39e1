#pragma once
// Reads a DXF file we wrote back through ezdxf (tests/checks/dxf_check.py,
// under Debian's Python) and hands back its audit errors and entities.

#include "tests/support/PythonTool.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <string>

inline QJsonObject RunDxfCheck(const std::string& fileName)
{
    const std::string script = std::string(VORLAN_CHECKS_DIR) + "/dxf_check.py";
    std::string out = RunPythonTool(script, "'" + fileName + "'");
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
    return doc.object();
}
