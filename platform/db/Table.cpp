#include "platform/db/Table.h"

#include "platform/core/CodePage.h"

int Table::FieldIndex(const std::string& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (AnsiSameText(Field(i).Name, name))
            return i;
    return -1;
}

int Table::Next()
{
    int count = RecordCount();
    if (FRecNo >= count) {
        FEof = true;
        return FRecNo;
    }
    int reached = GotoRecord(FRecNo + 1);
    FEof = reached <= 0;
    return reached;
}

int Table::Prior()
{
    if (FRecNo <= 1) {
        FBof = true;
        return FRecNo;
    }
    int reached = GotoRecord(FRecNo - 1);
    FBof = reached <= 0;
    return reached;
}

std::string Table::FieldTextByName(const std::string& name)
{
    int i = FieldIndex(name);
    return i < 0 ? std::string() : FieldText(i);
}

void Table::SetFieldTextByName(const std::string& name, const std::string& text)
{
    int i = FieldIndex(name);
    if (i >= 0)
        SetFieldText(i, text);
}
