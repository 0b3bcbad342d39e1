/*
 * Holds one link type byte and four strings and moves them to and from a stored record. The
 * setters go through SetStoredValue, and Assign uses those setters, so copying marks the target
 * modified only where a value differs. GetFieldsSize, ReadFields and WriteFields describe the same
 * layout and must change together.
 */
#include "database/tree/TMapLinkInfo.h"

#include "database/tree/StoredValue.h"

const TMObjectClass& TMapLinkInfo::StaticClass()
{
    static const TMClassImpl<TMapLinkInfo, MetaClass> cls("TMapLinkInfo", &TMObject::StaticClass());
    return cls;
}

TMapLinkInfo::TMapLinkInfo(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls) {}

void TMapLinkInfo::SetLinkType(uint8_t value)
{
    SetStoredValue(*this, FLinkType, value);
}


void TMapLinkInfo::SetField1(const std::string& value)
{
    SetStoredValue(*this, FField1, value);
}

void TMapLinkInfo::SetField2(const std::string& value)
{
    SetStoredValue(*this, FField2, value);
}

void TMapLinkInfo::SetField3(const std::string& value)
{
    SetStoredValue(*this, FField3, value);
}

void TMapLinkInfo::SetField4(const std::string& value)
{
    SetStoredValue(*this, FField4, value);
}

int32_t TMapLinkInfo::GetFieldsSize() const
{
    // The 1 is the link type byte; each string adds its own stored size, so the total follows the
    // current texts.
    return TMObject::GetFieldsSize() + 1 + StringFieldSize(FField1) + StringFieldSize(FField2) +
           StringFieldSize(FField3) + StringFieldSize(FField4);
}

bool TMapLinkInfo::ReadFields(TMBlockCursor& cursor)
{
    // Reads in the order WriteFields writes. The chain stops at the first call that returns true,
    // and the members after it keep their earlier values.
    return TMObject::ReadFields(cursor) || ReadValue(cursor, FLinkType) || ReadString(cursor, FField1) ||
           ReadString(cursor, FField2) || ReadString(cursor, FField3) || ReadString(cursor, FField4);
}

void TMapLinkInfo::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    WriteValue(cursor, FLinkType);
    WriteString(cursor, FField1);
    WriteString(cursor, FField2);
    WriteString(cursor, FField3);
    WriteString(cursor, FField4);
}

void TMapLinkInfo::Assign(TMObject* source)
{
    TMObject::Assign(source);
    // A source of another class passes on only what TMObject::Assign copies.
    if (auto* link = dynamic_cast<TMapLinkInfo*>(source)) {
        SetLinkType(link->FLinkType);
        SetField1(link->FField1);
        SetField2(link->FField2);
        SetField3(link->FField3);
        SetField4(link->FField4);
    }
}
