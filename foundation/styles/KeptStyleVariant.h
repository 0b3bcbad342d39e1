#pragma once
// The variant a layer keeps while it draws a run of objects of one style
// code. It holds no pointer that can outlive its tree: the style file is
// held weakly, and the variant is looked up again whenever the kind, the
// code or the map scale changes, the file is another or gone, or the file's
// tree changed since (a reload by RefreshChanged, a load, an edit), which
// the file's generation tells.

#include <cstdint>
#include <memory>

class TFSItem;
class TFSSymContur;
class TFSSymbol;
class TFSSymbolLine;
class TStyleFile;

class KeptStyleVariant {
public:
    // The variant of the style of that code for the map scale, or null.
    TFSSymbol* Symbol(const std::shared_ptr<TStyleFile>& file, int32_t code, double mapScale);
    TFSSymbolLine* SymbolLine(const std::shared_ptr<TStyleFile>& file, int32_t code, double mapScale);
    TFSSymContur* SymContur(const std::shared_ptr<TStyleFile>& file, int32_t code, double mapScale);
    void Reset();

private:
    TFSItem* Lookup(const std::shared_ptr<TStyleFile>& file, uint8_t kind, int32_t code, double mapScale);

    std::weak_ptr<TStyleFile> FFile;
    uint64_t FGeneration = 0;
    uint8_t FKind = 0;
    int32_t FCode = 0;
    double FMapScale = 0;
    // Valid only while FFile lives at FGeneration.
    TFSItem* FVariant = nullptr;
};
