/*
 * Loads and saves a style element's header as an uninterpreted block preceded by its size.
 */
#include "foundation/StyleElementPlaceholder.h"

#include "foundation/TFSSymbol.h"

#include "platform/Stream.h"

StyleElementPlaceholder::StyleElementPlaceholder(TObject* owner, int32_t elementCode, uint16_t listCode,
                                                 bool withSign)
    : TObjectList(owner), FElementCode(elementCode)
{
    SetListCode(listCode);
    if (withSign)
        FSign = std::make_unique<TFSSymbol>(this);
}

StyleElementPlaceholder::~StyleElementPlaceholder() = default;

void StyleElementPlaceholder::LoadHeader(Stream& stream)
{
    FHeaderSize = stream.ReadI32();
    FHeader.clear();
    // A size of zero or less has no block after it, yet the number is kept and written back.
    if (FHeaderSize >= 1) {
        stream.Require(FHeaderSize);
        FHeader = stream.ReadBytes(size_t(FHeaderSize));
    }
    // The constructor's withSign decides this; no mark is read from the stream.
    if (FSign)
        FSign->LoadFromStream(stream);
}

void StyleElementPlaceholder::SaveHeader(Stream& stream)
{
    stream.WriteI32(FHeaderSize);
    stream.WriteBytes(FHeader);
    if (FSign)
        FSign->SaveToStream(stream);
}
