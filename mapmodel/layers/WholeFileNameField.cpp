/*
 * Passes the file name through its fixed field, resetting the field only when the name differs.
 */
#include "mapmodel/layers/WholeFileNameField.h"

std::string WholeFileNameField::Read(Stream& stream)
{
    FField.Read(stream);
    return FField.Text();
}

void WholeFileNameField::Write(Stream& stream, const std::string& fileName)
{
    if (FField.Text() != fileName)
        FField.SetText(fileName);
    FField.Write(stream);
}
