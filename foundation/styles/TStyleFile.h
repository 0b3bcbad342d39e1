#pragma once
// A style library file (".stm"): a root group holding the whole style tree,
// notes and a reserved value. Stream form:
//
//   uint16 0x1280
//   the root group's list
//   the notes (string list form)
//   int32 4, then Reserved (uint32)
//   int32 0: the file's own items (all styles live under Root)
//
// Lookups by code go through an index built on first use from the same
// depth-first walk as TFSGroup's Find functions (so they answer the same
// first match); every change of the tree (a load, adding or removing items,
// a changed code) drops it. Generation() changes with it, so holders of
// items of the tree can tell that they must look them up again
// (KeptStyleVariant).

#include "foundation/persistence/TObjectListF.h"
#include "foundation/persistence/TStrList.h"
#include "foundation/styles/TFSGroup.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

class TFSContur;
class TFSLine;
class TFSPoint;
class TFSSymContur;
class TFSSymbol;
class TFSSymbolLine;
class TFSText;

class TStyleFile : public TObjectListF {
public:
    static constexpr uint16_t LIST_CODE = 0x1280;

    explicit TStyleFile(TObject* owner = nullptr);
    ~TStyleFile() override;

    // Owned by the file, with the file as its owner.
    TFSGroup& Root() const { return *FRoot; }
    TStrList& Notes() { return FNotes; }
    uint32_t Reserved() const { return FReserved; }
    void SetReserved(uint32_t value);
    // The root's name becomes the first 60 characters of text.
    void SetRootName(std::string_view text);

    TFSPoint* FindPoint(int32_t code) const;
    TFSLine* FindLine(int32_t code) const;
    TFSContur* FindContur(int32_t code) const;
    TFSText* FindText(int32_t code) const;
    // The style's variant for the map scale; null without such a style.
    TFSSymbol* FindSymbol(int32_t code, double mapScale) const;
    TFSSymbolLine* FindSymbolLine(int32_t code, double mapScale) const;
    TFSSymContur* FindSymContur(int32_t code, double mapScale) const;
    // The style of exactly that class (TFSPoint, TFSLine, TFSContur,
    // TFSText) and code, through the index.
    TFSGroup* FindStyle(const std::type_info& styleClass, int32_t code) const;

    // Drops the index and moves to a new generation. Tree items call it on
    // changes; an editor that changes the tree by other means calls it too.
    void TreeChanged();
    // Unique among all style files of the program run.
    uint64_t Generation() const { return FGeneration; }

    // The root's list, the notes, then the inherited header block.
    void LoadHeader(Stream& stream) override;
    void SaveHeader(Stream& stream) override;
    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 4; }
    bool GetModified() const override;
    void ClearModified() override;

private:
    void BuildIndex() const;

    std::unique_ptr<TFSGroup> FRoot;
    TStrList FNotes;
    uint32_t FReserved = 0;
    uint64_t FGeneration;
    // Key: the style kind in the high half, the code in the low half.
    mutable std::unordered_map<uint64_t, TFSGroup*> FIndex;
    mutable bool FIndexValid = false;
};
