#pragma once
// Small descendants of the stream object and stream lists, shared by the
// tests of the newer persistence family.

#include "foundation/persistence/StreamUtils.h"
#include "foundation/persistence/TObjectList.h"
#include "foundation/persistence/TRecordList.h"
#include "foundation/persistence/TStreamObject.h"
#include "platform/files/Stream.h"

#include <string>

// Fields in block order: int32 Number, string Name, double Value.
class TSampleObj : public TStreamObject {
public:
    explicit TSampleObj(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    int32_t Number = -1;
    std::string Name = "none";
    double Value = 0.5;
    int UnpackCalls = 0;
    int LoadExtraCalls = 0;
    // Set to make the declared size wrong.
    int32_t SizeError = 0;

    int32_t FieldsSize() const override { return 4 + StrSize(Name) + 8 + SizeError; }
    void PackFields() override
    {
        PutValue(Number);
        PutStr(Name);
        PutValue(Value);
    }
    void UnpackFields() override
    {
        ++UnpackCalls;
        if (GetValue(Number))
            return;
        if (GetStr(Name))
            return;
        if (GetValue(Value))
            return;
    }
    void LoadExtra(Stream&) override { ++LoadExtraCalls; }
};

// An object without fields.
class TEmptyObj : public TStreamObject {
public:
    int UnpackCalls = 0;
    int LoadExtraCalls = 0;
    void UnpackFields() override { ++UnpackCalls; }
    void LoadExtra(Stream&) override { ++LoadExtraCalls; }
};

struct TSampleRec {
    int16_t A = 0;
    int32_t B = 0;
    bool operator==(const TSampleRec&) const = default;
};

// List code 0x1234; header: string Title, int32 Flags; records of 6 bytes.
class TSampleRecs : public TRecordList<TSampleRec> {
public:
    static constexpr uint16_t CODE = 0x1234;
    explicit TSampleRecs(TObject* owner = nullptr) : TRecordList(owner) { SetListCode(CODE); }

    std::string Title = "T";
    int32_t Flags = 0;

    int32_t HeaderSize() const override { return StrSize(Title) + 4; }
    void PackHeader() override
    {
        PutStr(Title);
        PutValue(Flags);
    }
    void UnpackHeader() override
    {
        if (GetStr(Title))
            return;
        GetValue(Flags);
    }
    int RecordSize() const override { return 6; }
    void WriteRecord(Stream& s, int i) override
    {
        s.WriteI16(Items(i).A);
        s.WriteI32(Items(i).B);
    }
    void ReadRecord(Stream& s, int i) override
    {
        Items(i).A = s.ReadI16();
        Items(i).B = s.ReadI32();
    }
};

// Code mode 1, list code 0xF0A0: code 1 makes a TSampleObj, 0x1234 a
// TSampleRecs, 0xF0A0 a nested TSampleGroup.
class TSampleGroup : public TObjectList {
public:
    static constexpr uint16_t CODE = 0xF0A0;
    explicit TSampleGroup(TObject* owner = nullptr) : TObjectList(owner)
    {
        SetListCode(CODE);
        FCodeMode = 1;
    }
    int32_t ItemClassCode(const TObject& item) const override
    {
        if (dynamic_cast<const TSampleObj*>(&item))
            return 1;
        if (auto* recs = dynamic_cast<const TSampleRecs*>(&item))
            return recs->ListCode();
        return TObjectList::ItemClassCode(item);
    }
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override
    {
        switch (code) {
        case 1:
            return std::make_unique<TSampleObj>(owner);
        case TSampleRecs::CODE:
            return std::make_unique<TSampleRecs>(owner);
        case CODE:
            return std::make_unique<TSampleGroup>(owner);
        default:
            return nullptr;
        }
    }
};
