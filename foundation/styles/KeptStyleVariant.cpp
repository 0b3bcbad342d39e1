/*
 * Remembers the last variant found and answers repeated requests without searching the style file.
 * The three typed methods differ only in the kind they pass to Lookup, which compares the whole
 * key, searches on a mismatch and stores the new key with the result.
 */
#include "foundation/styles/KeptStyleVariant.h"

#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"

TFSSymbol* KeptStyleVariant::Symbol(const std::shared_ptr<TStyleFile>& file, int32_t code, double mapScale)
{
    // The cast holds because the kind is part of the key: a variant found as another kind is never
    // returned here.
    return static_cast<TFSSymbol*>(Lookup(file, TFSItem::KIND_POINT, code, mapScale));
}

TFSSymbolLine* KeptStyleVariant::SymbolLine(const std::shared_ptr<TStyleFile>& file, int32_t code,
                                            double mapScale)
{
    return static_cast<TFSSymbolLine*>(Lookup(file, TFSItem::KIND_LINE, code, mapScale));
}

TFSSymContur* KeptStyleVariant::SymContur(const std::shared_ptr<TStyleFile>& file, int32_t code, double mapScale)
{
    return static_cast<TFSSymContur*>(Lookup(file, TFSItem::KIND_CONTUR, code, mapScale));
}

void KeptStyleVariant::Reset()
{
    // Dropping the file is enough to force a new search, since an empty weak pointer cannot equal
    // the file passed in.
    FFile.reset();
    FVariant = nullptr;
    FKind = 0;
}

TFSItem* KeptStyleVariant::Lookup(const std::shared_ptr<TStyleFile>& file, uint8_t kind, int32_t code,
                                  double mapScale)
{
    if (!file) {
        Reset();
        return nullptr;
    }
    // Locking the weak pointer also rules out a new file that happens to lie at the address of a
    // freed one. The scale is compared exactly, so the smallest change searches again.
    bool same = FKind == kind && FCode == code && FMapScale == mapScale && FFile.lock() == file &&
                FGeneration == file->Generation();
    // A null result is kept as well, so a missing style is not searched for with every object.
    if (same)
        return FVariant;
    switch (kind) {
    case TFSItem::KIND_POINT:
        FVariant = file->FindSymbol(code, mapScale);
        break;
    case TFSItem::KIND_LINE:
        FVariant = file->FindSymbolLine(code, mapScale);
        break;
    default:
        FVariant = file->FindSymContur(code, mapScale);
        break;
    }
    // The key is written only after the search; if that throws, the old key and variant still
    // belong together.
    FFile = file;
    FGeneration = file->Generation();
    FKind = kind;
    FCode = code;
    FMapScale = mapScale;
    return FVariant;
}
